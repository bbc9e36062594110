#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/Scripts/Tap/Tap.h"

namespace bistro {

class Egg;

/// One of the egg station's three tools, by its type: the knob turns and the burner goes red (then the recipe
/// advances), the pan slides onto the burner (then the recipe advances), or the carton sends an egg jumping into the
/// pan, where it cracks, cooks for 5 s of real time and finishes the food. Closing the station plays every tool's
/// animation backwards and puts the egg's parts back in their places.
class TapEgg : public Tap {
public:
    /// The recipe whose parts the tools animate.
    Ref<Egg> eggScript;

    /// Remembers the local pose.
    void Awake() override;
    /// Takes the main camera.
    void Start() override;
    /// Polls touch 0 for a tap on this tool.
    void FixedUpdate() override;
    /// Clears the tap, cancels an egg still cracking or cooking, and resets the station's parts.
    void OnDisable() override;

    static void Reflect(Reflector<TapEgg>& r);

private:
    /// The action of the tool's type.
    void CheckTap();
    /// The knob: turns, then the burner goes red; the recipe advances when both are done.
    void SwitchOnTheStove();
    /// The pan: slides to its marker; the recipe advances when it is there.
    void PlaceThePan();
    /// The carton: the egg appears and jumps to its marker.
    void AnimateTheEgg();
    /// The landed egg's shell opens.
    void RunTheAnimationOfTappedObject();
    /// The content drops into the pan.
    void CookTheEggIngredient();
    /// The shell goes, the fried egg grows in, and the cooking wait starts.
    void FinallyCookedEgg();
    /// The egg's step advance: no fade, no text.
    void ActivateTheNextStep();
    /// The egg's food finish, with the recipe's camera off.
    void ReadyToServeEgg();
    /// Kills the tweens of the crack and the cooking wait, so a closed station gets no finish.
    void StopCooking();

    /// The knob's sequence, kept past its end for the reset.
    Tweener stoveTween;
    /// The pan's sequence, kept past its end for the reset.
    Tweener panTween;
    /// The egg's jump, kept past its end for the reset.
    Tweener eggTween;
    /// Seconds the egg cooks, on the real clock.
    float eggPreparingTime = 5.0f;
    /// The crack, the content's drop and the fried egg's growth while they run.
    std::vector<Tweener> cookingTweens_;
    /// The cooking wait while it runs.
    Tweener cookingCall_;
};

} // namespace bistro
