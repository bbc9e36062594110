#pragma once

#include "engine/core/Ref.h"
#include "engine/data/Reflect.h"
#include "engine/tween/Tween.h"
#include "game/Scripts/Tap/Tap.h"

namespace bistro {

class Pizza;

/// One of the pizza station's tools, by its type: the rolling pin rolls the dough, a bowl tips its topping onto it
/// (each then returns and advances the recipe; the mushrooms also bring the baked-pizza camera), and the ready
/// pizza travels its path into the oven, the door closes, and two seconds later the food is finished.
class TapPizza : public Tap {
public:
    /// The recipe this tool serves.
    Ref<Pizza> currentPizza;

    /// Remembers the local pose.
    void Awake() override;
    /// Takes the main camera.
    void Start() override;
    /// Polls touch 0 for a tap on this tool.
    void FixedUpdate() override;
    /// Clears the tap; the ready pizza stops on its way and goes back to its board, and the oven door opens.
    void OnDisable() override;

    /// The tap animation's completion: the tool's work (rolling, tipping, closing the oven), its effect on.
    void CustomFuncAfterReachingTarget();
    /// The work's completion: the tool returns (rolling pin and bowls) or waits (ready pizza), its effect off.
    void AfterMainWork();

    static void Reflect(Reflector<TapPizza>& r);

private:
    /// The tap animation of the tool's type.
    void CheckTap();
    /// The step advance of the rolling pin and the bowls, or the ready pizza's food finish.
    void ToggleStepData();
    /// A topping bowl's type.
    bool IsBowl() const;

    /// The ready pizza's way into the oven while it runs.
    Tweener pathTween_;
    /// The oven door's closing while it runs.
    Tweener doorTween_;
};

} // namespace bistro
