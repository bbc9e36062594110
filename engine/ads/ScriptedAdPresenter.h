#pragma once

#include <optional>

#include "engine/ads/AdPresenter.h"

namespace bistro {

/// The presenter without a screen: a full-screen advertisement stays up for a set time of real time and then
/// closes by itself, a rewarded one granting its reward just before it closes when told to. Tests may also click or
/// close the advertisement themselves.
class ScriptedAdPresenter : public AdPresenter {
public:
    /// Closes each advertisement `showSeconds` of real time after it went up (0: at the next update).
    explicit ScriptedAdPresenter(double showSeconds = 5.0, bool grantReward = true)
        : showSeconds_(showSeconds), grantReward_(grantReward) {}

    void Show(AdShowing showing, double realTime) override;
    /// Closes the advertisement once its time is up.
    void Update(double realTime) override;

    /// How long an advertisement stays up, in real seconds (applies to the next showing).
    void SetShowSeconds(double seconds) { showSeconds_ = seconds; }
    double showSeconds() const { return showSeconds_; }
    /// Whether a rewarded advertisement that runs its full time grants its reward.
    void SetGrantReward(bool grant) { grantReward_ = grant; }
    bool grantReward() const { return grantReward_; }

    /// True while an advertisement is up.
    bool showing() const { return current_.has_value(); }
    /// The advertisement up, or null.
    const AdShowing* current() const { return current_ ? &*current_ : nullptr; }
    /// Taps the advertisement up, if any.
    void Click();
    /// Closes the advertisement up now, granting a rewarded one's reward first when `rewarded`.
    void Close(bool rewarded);

private:
    double showSeconds_;
    bool grantReward_;
    std::optional<AdShowing> current_;
    double closesAt_ = 0.0;
};

} // namespace bistro
