/*
 * Holds at most one advertisement and runs its callbacks: an update at the deadline set by Show,
 * or a direct Close, ends it, reward first.
 */
#include "engine/ads/ScriptedAdPresenter.h"

#include <utility>

namespace bistro {

void ScriptedAdPresenter::Show(AdShowing showing, double realTime) {
    current_ = std::move(showing);
    closesAt_ = realTime + showSeconds_;
}

void ScriptedAdPresenter::Update(double realTime) {
    // The slack absorbs rounding in the clock: a showing due at 5.0 already closes at
    // 4.9999999995.
    if (current_ && realTime + 1e-9 >= closesAt_) {
        Close(grantReward_);
    }
}

void ScriptedAdPresenter::Click() {
    if (current_ && current_->onClicked) {
        current_->onClicked();
    }
}

void ScriptedAdPresenter::Close(bool rewarded) {
    if (!current_) {
        return;
    }
    // Taken out first: the callbacks may put the next advertisement up.
    AdShowing closing = std::move(*current_);
    current_.reset();
    if (rewarded && closing.format == AdFormat::Rewarded && closing.onReward) {
        closing.onReward();
    }
    if (closing.onClosed) {
        closing.onClosed();
    }
}

} // namespace bistro
