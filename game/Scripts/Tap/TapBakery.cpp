/*
 * Slides a pastry to the marker on a tap and finishes the food when it arrives. FixedUpdate hands
 * a tap from PollTap to CheckTap, which starts the slide, and the slide's completion calls
 * ToggleStepData; without a pastry or marker that call comes at once. OnDisable clears the tap
 * mark and runs the kept slide backwards.
 */
#include "game/Scripts/Tap/TapBakery.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "game/Scripts/Food/Bakery.h"

namespace bistro {
namespace {

// Once-only warning slot, past the field table's.
constexpr unsigned kNoticeNothingToMove = 46;

} // namespace

void TapBakery::Reflect(Reflector<TapBakery>& r) {
    r.Inherit<Tap>();
    BISTRO_FIELDS(r, currentBakery, moveableBakery);
    r.Check([](const TapBakery& tool, ValidationReport& report) {
        CheckSet(tool, tool.currentBakery, report, "the tap finishes no food");
        CheckSet(tool, tool.moveDirection, report, "the pastry has nowhere to go");
        if (tool.moveableBakery.empty() || !tool.moveableBakery[0]) {
            report.Error("moveableBakery has no first entry; the tap finishes the food without moving a pastry");
        }
    });
}

void TapBakery::Awake() { RememberPose(); }

void TapBakery::Start() { TakeMainCamera(); }

void TapBakery::FixedUpdate() {
    if (PollTap()) {
        CheckTap();
    }
}

void TapBakery::CheckTap() {
    const size_t index = static_cast<size_t>(selectRandomCroissant);
    // With an empty list the test is 0 < 0, so item stays null and the branch below finishes the
    // food.
    Transform* item = index < moveableBakery.size() ? moveableBakery[index].Get() : nullptr;
    if (item == nullptr || !moveDirection) {
        // Nothing to slide: the food is finished at once, so the player is never left in the view.
        if (FirstNotice(kNoticeNothingToMove)) {
            Log::Warning("TapBakery '" + gameObject().name() +
                         "': no pastry or target to move; the food is finished without the slide");
        }
        if (Present(*this, tapItemOutline)) {
            tapItemOutline->SetEnabled(false);
        }
        ToggleStepData();
        return;
    }
    // With auto-kill off an ended slide stays alive, so the one from an earlier tap is killed
    // before the handle takes the new one.
    bakeryTween.Kill();
    // The marker's local position becomes the pastry's own, so the pastry lands on the marker when
    // both have the same parent.
    bakeryTween = Tween::LocalMove(this, *item, moveDirection->localPosition(), moveDuration)
                      .SetEase(Ease::OutBack)
                      .SetAutoKill(false)
                      .OnComplete([this] { ToggleStepData(); });
    if (Present(*this, tapItemOutline)) {
        tapItemOutline->SetEnabled(false);
    }
}

void TapBakery::ToggleStepData() {
    if (Present(*this, currentBakery, "the tap finishes no food")) {
        currentBakery->FinishFood(nullptr, "Croissant ready");
    }
}

void TapBakery::OnDisable() {
    isTapped = false;
    // This also holds for a slide that has ended, since it is kept; before the first slide there
    // is nothing to play back.
    if (bakeryTween.IsActive()) {
        bakeryTween.PlayBackwards();
    }
}

} // namespace bistro
