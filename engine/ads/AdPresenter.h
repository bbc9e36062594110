#pragma once

#include <functional>
#include <string>

#include "engine/ads/AdTypes.h"
#include "engine/core/Math.h"

namespace bistro {

/// One full-screen advertisement handed to a presenter. The presenter calls the callbacks on the main thread, from
/// its Show or Update; onClosed once, last.
struct AdShowing {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitId;
    /// The player tapped the advertisement.
    std::function<void()> onClicked;
    /// Rewarded only: the player has watched long enough to earn the reward.
    std::function<void()> onReward;
    /// The advertisement has left the screen.
    std::function<void()> onClosed;
};

/// What a presenter needs to draw a banner or rectangle view.
struct AdViewState {
    AdViewPosition position = AdViewPosition::BottomCenter;
    Color background = Color::Clear();
    /// Loaded content to show.
    bool loaded = false;
    /// Asked to show (the last of show and hide).
    bool visible = false;
};

/// Puts advertisements on the screen for the simulated network: a full-screen one until it is closed, and the
/// views. The headless default is ScriptedAdPresenter; the windowed runner supplies one that draws an overlay.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;

    /// Puts a full-screen advertisement up; the network never shows two at once. `realTime` is the real clock now.
    virtual void Show(AdShowing showing, double realTime) = 0;
    /// Once per frame in the platform-event step, with the real clock.
    virtual void Update(double /*realTime*/) {}
    /// A banner or rectangle view changed (created, loaded, shown, hidden or recoloured).
    virtual void UpdateView(AdFormat /*format*/, const std::string& /*adUnitId*/, const AdViewState& /*view*/) {}
};

} // namespace bistro
