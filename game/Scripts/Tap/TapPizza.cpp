/*
 * Takes a pizza tool from tap to recipe step through a chain of tweens and timers, each link
 * started by the end of the one before. CheckTap brings the tool to its target,
 * CustomFuncAfterReachingTarget starts the work, AfterMainWork sends the tool home or lets the
 * pizza bake, and ToggleStepData moves the recipe on. Every link branches on tapItemType again, so
 * a new tool type needs a case in each. The chain can outlast the station view, so OnDisable stops
 * the pizza's tweens and ToggleStepData does nothing on a disabled tool.
 */
#include "game/Scripts/Tap/TapPizza.h"

#include <vector>

#include "engine/core/Log.h"
#include "engine/core/TextForm.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/tween/TweenPath.h"
#include "game/Scripts/Food/Pizza.h"
#include "game/Scripts/Triggers/StationView.h"

namespace bistro {
namespace {

constexpr float kBowlJumpPower = 0.3f;
constexpr float kBowlJumpSeconds = 1.2f;
constexpr Vec3 kBowlTipped{-45.0f, -90.0f, 90.0f};
constexpr float kBowlWorkSeconds = 1.0f;
constexpr Vec3 kPinRolling{0.0f, 0.0f, 0.0f};
constexpr float kRollReach = 0.2f;
constexpr int kRollLoops = 5;
constexpr Vec3 kOvenClosed{-90.0f, 0.0f, 0.0f};
constexpr Vec3 kOvenOpen{-90.0f, 0.0f, 90.0f};
constexpr float kOvenSeconds = 0.5f;
constexpr float kBakeSeconds = 2.0f;
// A local position under the pizza's parent; OnDisable uses it instead of the pose remembered in
// Awake.
constexpr Vec3 kPizzaOnBoard{0.0f, 0.006f, 0.0f};
constexpr float kPizzaBackSeconds = 0.1f;
constexpr int kPathResolution = 10;
constexpr float kPathLookAhead = 0.1f;
// Once-only warning slot, past the field table's.
constexpr unsigned kNoticeNoPath = 46;

} // namespace

void TapPizza::Reflect(Reflector<TapPizza>& r) {
    r.Inherit<Tap>();
    BISTRO_FIELDS(r, currentPizza);
    // Invoke names AfterMainWork and ToggleStepData by string, so renaming either one must change
    // those strings too.
    BISTRO_METHODS(r, CustomFuncAfterReachingTarget, AfterMainWork, ToggleStepData);
    r.Check([](const TapPizza& tool, ValidationReport& report) {
        CheckSet(tool, tool.currentPizza, report, "the tool serves no pizza");
        // The ready pizza follows its recipe's waypoints and never reads moveDirection, so it may
        // lack one.
        if (tool.tapItemType != TapFoodItemType::readyPizza) {
            CheckSet(tool, tool.moveDirection, report, "the tool has nowhere to go");
        }
    });
}

void TapPizza::Awake() { RememberPose(); }

void TapPizza::Start() { TakeMainCamera(); }

void TapPizza::FixedUpdate() {
    if (PollTap()) {
        CheckTap();
    }
}

// The three bowls share one animation; only the mushroom bowl is told apart later, in
// ToggleStepData's callback.
bool TapPizza::IsBowl() const {
    return tapItemType == TapFoodItemType::oliveBowl || tapItemType == TapFoodItemType::pepperoniBowl ||
           tapItemType == TapFoodItemType::mushroomBowl;
}

// Types other than the bowls, the ready pizza and the rolling pin match no branch, so a tap on
// them starts nothing here.
void TapPizza::CheckTap() {
    if (IsBowl()) {
        if (!Present(*this, moveDirection, "the bowl stays where it is")) {
            return;
        }
        // The target's local position becomes the tool's own local position, so the two line up
        // only under parents with the same frame. The jump's end, not the tilt's, leads on to the
        // next link.
        Tween::LocalJump(this, transform(), moveDirection->localPosition(), kBowlJumpPower, 1, kBowlJumpSeconds)
            .SetEase(Ease::OutBack)
            .OnComplete([this] { CustomFuncAfterReachingTarget(); });
        Tween::Rotate(this, transform(), kBowlTipped, moveDuration * 0.5f);
    } else if (tapItemType == TapFoodItemType::readyPizza) {
        Pizza* pizza = Present(*this, currentPizza, "the pizza does not bake") ? currentPizza.Get() : nullptr;
        if (pizza == nullptr) {
            return;
        }
        std::vector<Vec3> points;
        // Empty waypoint slots are skipped, so four slots with one empty give a path of three
        // points. World positions are copied at the tap; waypoints moved later do not bend a
        // running path.
        for (const Ref<Transform>& point : pizza->pizzaWayPoints) {
            if (point) {
                points.push_back(point->position());
            }
        }
        if (points.empty()) {
            // No way into the oven: the pizza is taken as arrived, so the recipe still ends.
            if (FirstNotice(kNoticeNoPath)) {
                Log::Warning("TapPizza '" + gameObject().name() +
                             "': the pizza has no waypoints; it is baked where it stands");
            }
            CustomFuncAfterReachingTarget();
            return;
        }
        PathOptions options;
        options.type = pizza->pathType;
        options.mode = pizza->pathMode;
        options.resolution = kPathResolution;
        options.lookAhead = kPathLookAhead;
        // A path still running from an earlier tap is dropped first, so two paths do not pull the
        // pizza at once.
        pathTween_.Kill();
        pathTween_ = Tween::Path(this, transform(), std::move(points), pizza->duration, options)
                         .SetEase(pizza->easeType)
                         .OnComplete([this] { CustomFuncAfterReachingTarget(); });
    } else if (tapItemType == TapFoodItemType::rollingPin) {
        if (!Present(*this, moveDirection, "the rolling pin stays where it is")) {
            return;
        }
        Tween::LocalMove(this, transform(), moveDirection->localPosition(), moveDuration)
            .SetEase(Ease::OutBack)
            .OnComplete([this] { CustomFuncAfterReachingTarget(); });
        Tween::Rotate(this, transform(), kPinRolling, moveDuration * 0.5f);
        if (Present(*this, tapItemOutline)) {
            tapItemOutline->SetEnabled(false);
        }
    }
}

void TapPizza::CustomFuncAfterReachingTarget() {
    if (IsBowl()) {
        Invoke("AfterMainWork", kBowlWorkSeconds);
    } else if (tapItemType == TapFoodItemType::readyPizza) {
        Pizza* pizza = currentPizza.Get();
        // The door is the pizza's field, so the pizza is passed as the owner in the warning.
        // Without a door the bake wait starts at once instead of after the 0.5 s closing.
        if (pizza != nullptr && Present(*pizza, pizza->ovenDoor, "the oven stays open")) {
            doorTween_.Kill();
            doorTween_ = Tween::LocalRotate(this, *pizza->ovenDoor, kOvenClosed, kOvenSeconds).OnComplete([this] {
                AfterMainWork();
            });
        } else {
            AfterMainWork();
        }
    } else if (tapItemType == TapFoodItemType::rollingPin && moveDirection) {
        // Rolls along local z between the reached point and 0.2 beyond it: a target at z 1.0 gives
        // strokes between 1.0 and 1.2, each lasting moveDuration.
        Tween::LocalMove(this, transform(), moveDirection->localPosition() + Vec3{0.0f, 0.0f, kRollReach}, moveDuration)
            .SetEase(Ease::InOutSine)
            .SetLoops(kRollLoops, LoopType::Yoyo)
            .OnComplete([this] { AfterMainWork(); });
    }
    StationView::Switch(*this, foodToolParticle, true);
}

void TapPizza::AfterMainWork() {
    if (IsBowl() || tapItemType == TapFoodItemType::rollingPin) {
        // Both tweens start together, but the recipe advance hangs on the rotation, which takes
        // half as long. With moveDuration 1 s the step advances at 0.5 s while the tool is still
        // on its way home until 1 s.
        Tween::LocalMove(this, transform(), initialLocalPosition, moveDuration);
        // The remembered local pose turns back as a world rotation; the tools' parent is kept unrotated for it.
        Tween::Rotate(this, transform(), initialLocalRotation.ToEuler(), moveDuration * 0.5f).OnComplete([this] {
            ToggleStepData();
        });
    } else if (tapItemType == TapFoodItemType::readyPizza) {
        // With an oven door the food finishes 2.5 s after the pizza arrives: 0.5 s of closing,
        // then this 2 s wait.
        Invoke("ToggleStepData", kBakeSeconds);
    }
    StationView::Switch(*this, foodToolParticle, false);
}

void TapPizza::ToggleStepData() {
    // A tool's chain that ends after its station closed must not move the rewound recipe.
    if (!isActiveAndEnabled()) {
        return;
    }
    Pizza* pizza = Present(*this, currentPizza, "the recipe does not move on") ? currentPizza.Get() : nullptr;
    if (pizza == nullptr) {
        return;
    }
    if (tapItemType == TapFoodItemType::readyPizza) {
        pizza->FinishFood(&pizza->pizzaBakedCamera, "Pizza ready will be here");
        return;
    }
    // Step and type are copied before the advance, so the callback logs the step this tool worked
    // on even if currentStepNo has changed by then. It captures the pizza and not the tool, so it
    // reads nothing from this object.
    const int step = pizza->currentStepNo;
    const TapFoodItemType type = tapItemType;
    pizza->AdvanceWithLabel([pizza, step, type] {
        Log::Info(ToText(step) + " " + ToText(type));
        if (type == TapFoodItemType::mushroomBowl) {
            StationView::Switch(*pizza, pizza->pizzaBakedCamera, true);
        }
    });
}

void TapPizza::OnDisable() {
    isTapped = false;
    // The pin and the bowls keep their running tweens; the enabled check in ToggleStepData stops a
    // late one from advancing the recipe.
    if (tapItemType != TapFoodItemType::readyPizza) {
        return;
    }
    // A pizza stopped on its way (the station closed) must not bake later in a closed oven.
    pathTween_.Kill();
    // The closing tween must go before the opening one starts, or both would turn the same door.
    doorTween_.Kill();
    if (Pizza* pizza = currentPizza.Get(); pizza != nullptr && pizza->ovenDoor) {
        Tween::LocalRotate(this, *pizza->ovenDoor, kOvenOpen, kOvenSeconds);
    }
    Tween::LocalMove(this, transform(), kPizzaOnBoard, kPizzaBackSeconds);
}

} // namespace bistro
