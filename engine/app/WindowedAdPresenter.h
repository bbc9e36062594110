#pragma once

#include <optional>

#include "engine/ads/AdPresenter.h"
#include "engine/core/Ref.h"

namespace bistro {

class Button;
class GameObject;
class Text;
class World;

/// The windowed game's presenter: a full-screen advertisement is an overlay canvas made in the world for the showing
/// and destroyed when it ends. It draws over every other canvas and catches every touch, so nothing of the game
/// beneath can be pressed while it is up; it lives across scene loads. The overlay holds a title, a tappable
/// placeholder creative (a tap reports a click) and a close button; a rewarded advertisement counts down on the
/// real clock, grants its reward when the count reaches zero, and only then lets the close button work. Everything
/// runs on real time and on the interface step, so it works at time scale 0. The callbacks of the showing run from
/// Show or Update only (the close button's press is acted on at the next update).
class WindowedAdPresenter : public AdPresenter {
public:
    /// Object names below the overlay's root, for tests and tools.
    static constexpr const char* kRootName = "AdOverlay";
    static constexpr const char* kClosePath = "AdOverlay/CloseButton";
    static constexpr const char* kCreativePath = "AdOverlay/Creative";
    static constexpr const char* kTitlePath = "AdOverlay/Title";
    static constexpr const char* kCountdownPath = "AdOverlay/Countdown";
    /// The overlay's canvas order: above any canvas the game makes.
    static constexpr int kSortingOrder = 30000;

    /// Shows advertisements in `world`, which must outlive every showing (the presenter never touches the world
    /// after the overlay is gone). A rewarded advertisement earns its reward after `rewardSeconds` of real time.
    explicit WindowedAdPresenter(World& world, double rewardSeconds = 5.0);
    /// Removes an overlay still up, if its world still holds it; the showing's callbacks are not called.
    ~WindowedAdPresenter() override;
    WindowedAdPresenter(const WindowedAdPresenter&) = delete;
    WindowedAdPresenter& operator=(const WindowedAdPresenter&) = delete;

    /// Builds and spawns the overlay for `showing`; a showing still up is closed first.
    void Show(AdShowing showing, double realTime) override;
    /// Reports taps, runs the countdown, grants the reward when it is due, and ends the showing once the close
    /// button was pressed or the overlay was destroyed by someone else.
    void Update(double realTime) override;

    /// True while a showing is up (until the update that ends it).
    bool showing() const { return current_.has_value(); }
    /// The overlay's root object while it exists, else null.
    GameObject* overlay() const;
    /// Real seconds from a rewarded showing's start to its reward.
    double rewardSeconds() const { return rewardSeconds_; }

private:
    struct Current {
        AdShowing showing;
        double rewardAt = 0.0;
        bool rewarded = false;
    };

    void Build();
    void RefreshCountdown(double realTime);
    void End();

    World& world_;
    double rewardSeconds_;
    std::optional<Current> current_;
    Ref<GameObject> overlay_;
    Ref<Text> countdown_;
    Ref<Button> close_;
};

} // namespace bistro
