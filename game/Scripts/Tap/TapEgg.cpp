/*
 * Runs the egg station's three tools, with tapItemType choosing the action on a tap. The knob and
 * the pan each play one sequence whose completion advances the recipe. The carton starts a longer
 * chain: jump, shell, content, fried egg, wait, finish, where each step is started by the one
 * before. The tools share the parts held by the Egg, so OnDisable first stops the carton's chain
 * and then puts the parts back. The three main sequences are kept after they end so that they can
 * be played backwards.
 */
#include "game/Scripts/Tap/TapEgg.h"

#include "engine/core/Log.h"
#include "engine/data/Present.h"
#include "engine/data/Validation.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialTweens.h"
#include "game/Scripts/Food/Egg.h"

namespace bistro {
namespace {

constexpr Vec3 kKnobOn{0.0f, 0.0f, 90.0f};
constexpr float kKnobSeconds = 0.5f;
constexpr Color kBurnerOn{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBurnerOff{0.5f, 0.5f, 0.5f, 1.0f};
constexpr float kBurnerSeconds = 1.0f;
constexpr float kJumpPower = 0.3f;
constexpr float kJumpSeconds = 0.3f;
constexpr float kShellTurnSeconds = 0.3f;
constexpr float kPartMoveSeconds = 0.1f;
// Local offsets under the egg, like the rest places further down: the shell halves move apart by
// 0.1 s tweens while they turn 45 degrees in opposite directions.
constexpr Vec3 kRightShellOpen{0.063f, 0.15f, -0.0012f};
constexpr Vec3 kLeftShellOpen{0.028f, -0.025f, -0.0012f};
constexpr Vec3 kRightShellTurn{0.0f, 0.0f, 45.0f};
constexpr Vec3 kLeftShellTurn{0.0f, 0.0f, -45.0f};
constexpr Vec3 kContentCooked{0.732f, 0.028f, 0.003f};
constexpr Vec3 kFriedEggScale{0.099f, 0.099f, 0.099f};
constexpr float kFriedEggSeconds = 0.01f;
// The rest places are fixed here and not read from the scene, so they have to be changed together
// with the egg's model; otherwise the parts return to the wrong places after the first visit.
constexpr Vec3 kRightShellRest{0.0f, -0.0165f, -0.0013f};
constexpr Vec3 kLeftShellRest{0.0f, 0.0103f, -0.0013f};
constexpr Vec3 kContentRest{-0.00058f, 0.0285f, 0.0026f};
// Once-only warning slot, past the field table's.
constexpr unsigned kNoticeMissingPart = 46;

// Takes null, so callers can pass the result of Get() for a part that is not set.
void SetActive(Transform* part, bool on) {
    if (part != nullptr) {
        part->gameObject().SetActive(on);
    }
}

} // namespace

void TapEgg::Reflect(Reflector<TapEgg>& r) {
    r.Inherit<Tap>();
    BISTRO_FIELDS(r, eggScript);
    r.Check([](const TapEgg& tool, ValidationReport& report) {
        CheckSet(tool, tool.eggScript, report, "the tool animates no egg");
        // The knob turns in place and needs no marker; the pan moves to it and the egg jumps to
        // it.
        const bool needsMarker =
            tool.tapItemType == TapFoodItemType::eggPan || tool.tapItemType == TapFoodItemType::eggCarton;
        if (needsMarker) {
            CheckSet(tool, tool.moveDirection, report, "the tool has nowhere to send its part");
        }
        if (tool.tapItemType == TapFoodItemType::eggCarton) {
            CheckSet(tool, tool.foodToolParticle, report, "the cooked egg is not shown");
        }
    });
}

void TapEgg::Awake() { RememberPose(); }

void TapEgg::Start() { TakeMainCamera(); }

void TapEgg::FixedUpdate() {
    if (PollTap()) {
        CheckTap();
    }
}

void TapEgg::CheckTap() {
    switch (tapItemType) {
    case TapFoodItemType::eggCarton:
        AnimateTheEgg();
        break;
    case TapFoodItemType::eggPan:
        PlaceThePan();
        break;
    case TapFoodItemType::stoveSwitch:
        SwitchOnTheStove();
        break;
    // A tool of another type does nothing, yet PollTap has already marked it tapped, so its later
    // touches are ignored too.
    default:
        break;
    }
}

void TapEgg::SwitchOnTheStove() {
    Egg* egg = Present(*this, eggScript, "the knob does nothing") ? eggScript.Get() : nullptr;
    if (egg == nullptr) {
        return;
    }
    // Without the knob the sequence is not built, so the recipe does not advance either; a missing
    // burner only shortens it.
    if (!Present(*egg, egg->stoveSwitch, "the knob does not turn")) {
        return;
    }
    // Appended tweens run one after another: the knob takes 0.5 s and the colour 1 s, so the
    // recipe advances 1.5 s after the tap, or after 0.5 s without a burner.
    TweenSequence sequence = Tween::Sequence(this);
    sequence.Append(Tween::LocalRotate(this, *egg->stoveSwitch, kKnobOn, kKnobSeconds));
    if (Present(*egg, egg->stoveBurner, "the burner does not glow")) {
        // OnDisable asks for the material with the same arguments when it sets the burner back to
        // grey.
        sequence.Append(
            MaterialTweens::Color(this, *Material::Instance(*this, egg->stoveBurner), kBurnerOn, kBurnerSeconds));
    }
    // The sequence of an earlier tap is still alive because auto-kill is off, so it is killed
    // before its handle is replaced.
    stoveTween.Kill();
    stoveTween = sequence.SetAutoKill(false).OnComplete([this] { ActivateTheNextStep(); });
}

void TapEgg::PlaceThePan() {
    if (!Present(*this, moveDirection, "the pan stays where it is")) {
        return;
    }
    TweenSequence sequence = Tween::Sequence(this);
    // The pan takes the marker's local position, so both need the same parent for it to land
    // there.
    sequence.Append(Tween::LocalMove(this, transform(), moveDirection->localPosition(), moveDuration));
    panTween.Kill();
    panTween = sequence.SetAutoKill(false).OnComplete([this] { ActivateTheNextStep(); });
}

void TapEgg::AnimateTheEgg() {
    Egg* egg = Present(*this, eggScript, "the carton does nothing") ? eggScript.Get() : nullptr;
    if (egg == nullptr || !Present(*egg, egg->animatedEgg, "no egg jumps") ||
        !Present(*this, moveDirection, "no egg jumps")) {
        return;
    }
    // The egg is switched on before the jump starts, so the player sees the whole flight.
    egg->animatedEgg->gameObject().SetActive(true);
    TweenSequence sequence = Tween::Sequence(this);
    // The jump aims at a world position, so the egg and the marker may have different parents,
    // unlike the pan and its marker. From here to the finish the chain takes 0.3 + 0.1 + 0.1 +
    // 0.01 + 5 = 5.51 s when all parts are set.
    sequence.Append(Tween::Jump(this, *egg->animatedEgg, moveDirection->position(), kJumpPower, 1, kJumpSeconds));
    eggTween.Kill();
    eggTween = sequence.SetAutoKill(false).OnComplete([this] { RunTheAnimationOfTappedObject(); });
}

void TapEgg::RunTheAnimationOfTappedObject() {
    Egg* egg = eggScript.Get();
    if (egg == nullptr) {
        return;
    }
    // Handles from an earlier run are dropped, so the list holds just the tweens that StopCooking
    // may have to kill for this egg.
    cookingTweens_.clear();
    // The right half is only for show: nothing waits for it, and without it the egg cooks as
    // usual.
    if (egg->eggRightSide) {
        cookingTweens_.push_back(Tween::LocalRotate(this, *egg->eggRightSide, kRightShellTurn, kShellTurnSeconds));
        cookingTweens_.push_back(Tween::LocalMove(this, *egg->eggRightSide, kRightShellOpen, kPartMoveSeconds));
    }
    if (egg->eggLeftSide) {
        cookingTweens_.push_back(Tween::LocalRotate(this, *egg->eggLeftSide, kLeftShellTurn, kShellTurnSeconds));
        // The chain goes on from this 0.1 s move and not from the 0.3 s turn, so the content
        // starts to drop while the halves are still turning.
        cookingTweens_.push_back(
            Tween::LocalMove(this, *egg->eggLeftSide, kLeftShellOpen, kPartMoveSeconds).OnComplete([this] {
                CookTheEggIngredient();
            }));
    } else {
        if (FirstNotice(kNoticeMissingPart)) {
            Log::Warning("TapEgg '" + gameObject().name() + "': the egg has no left shell; it cooks without cracking");
        }
        // Without a left half no completion would carry the chain on, so the next step is called
        // directly.
        CookTheEggIngredient();
    }
}

void TapEgg::CookTheEggIngredient() {
    Egg* egg = eggScript.Get();
    if (egg != nullptr && egg->eggIngredient) {
        cookingTweens_.push_back(
            Tween::LocalMove(this, *egg->eggIngredient, kContentCooked, kPartMoveSeconds).OnComplete([this] {
                FinallyCookedEgg();
            }));
    } else {
        // With no content to move the chain goes straight on, so the food can still be finished.
        FinallyCookedEgg();
    }
}

void TapEgg::FinallyCookedEgg() {
    if (Egg* egg = eggScript.Get()) {
        // The halves are hidden here, and OnDisable shows them again for the next egg.
        SetActive(egg->eggRightSide.Get(), false);
        SetActive(egg->eggLeftSide.Get(), false);
    }
    // Both branches below start the wait through this one function, so a missing fried egg changes
    // what is seen but not whether the food gets finished.
    auto startCooking = [this] {
        // An earlier wait is killed first, so two of them can never finish the food twice.
        cookingCall_.Kill();
        cookingCall_ = Tween::DelayedCall(
            this, eggPreparingTime, [this] { ReadyToServeEgg(); }, true);
    };
    if (Present(*this, foodToolParticle, "the cooked egg is not shown")) {
        foodToolParticle->SetActive(true);
        // This tween is in the list as well, because its completion starts the wait; killing it on
        // closing keeps the wait from starting.
        cookingTweens_.push_back(
            Tween::LocalScale(this, foodToolParticle->transform(), kFriedEggScale, kFriedEggSeconds)
                .OnComplete(startCooking));
    } else {
        startCooking();
    }
}

void TapEgg::ActivateTheNextStep() {
    if (Egg* egg = eggScript.Get()) {
        egg->AdvanceQuietly();
    }
}

void TapEgg::ReadyToServeEgg() {
    if (Egg* egg = eggScript.Get()) {
        egg->FinishFood(&egg->cookCamera, {});
    }
}

void TapEgg::StopCooking() {
    for (Tweener& tween : cookingTweens_) {
        tween.Kill();
    }
    // The list is emptied after the kills, so a second call finds nothing left to stop.
    cookingTweens_.clear();
    cookingCall_.Kill();
}

void TapEgg::OnDisable() {
    isTapped = false;
    // This comes before the reset below, as a crack tween still running would pull the same parts
    // away from their rest places.
    StopCooking();
    Egg* egg = eggScript.Get();
    if (egg == nullptr) {
        return;
    }
    // Only the carton moves the shell and the content, so only it sends them back; the turns go to
    // zero, the closed pose of both halves.
    if (tapItemType == TapFoodItemType::eggCarton) {
        if (foodToolParticle) {
            foodToolParticle->SetActive(false);
        }
        if (Transform* right = egg->eggRightSide.Get()) {
            Tween::LocalRotate(this, *right, Vec3::Zero(), kShellTurnSeconds);
            Tween::LocalMove(this, *right, kRightShellRest, kPartMoveSeconds);
        }
        if (Transform* left = egg->eggLeftSide.Get()) {
            Tween::LocalRotate(this, *left, Vec3::Zero(), kShellTurnSeconds);
            Tween::LocalMove(this, *left, kLeftShellRest, kPartMoveSeconds);
        }
        if (Transform* content = egg->eggIngredient.Get()) {
            Tween::LocalMove(this, *content, kContentRest, kPartMoveSeconds);
        }
    }
    if (tapItemType == TapFoodItemType::stoveSwitch) {
        if (stoveTween.IsActive()) {
            stoveTween.PlayBackwards();
        }
        // The backwards colour, when there is one, writes over this grey as it plays.
        if (egg->stoveBurner) {
            // The grey is set directly, so the burner ends up off even when no sequence was ever
            // started.
            Material::Instance(*this, egg->stoveBurner)->color = kBurnerOff;
        }
    }
    panTween.PlayBackwards();
    // All three tools do this on closing, and showing a half that is already shown changes
    // nothing.
    SetActive(egg->eggRightSide.Get(), true);
    SetActive(egg->eggLeftSide.Get(), true);
    // The jump is undone last, after the shell is visible again, so the egg goes back whole.
    eggTween.PlayBackwards();
}

} // namespace bistro
