#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace bistro {

class Pour;

/// The recipe of one drink, on the object its menu entry carries. The order tracker switches it on when a station
/// view of the order opens, and off when the view closes. Its cup tool advances it one step; its pour button fills
/// the glass, and two seconds of real time after the glass is full the drink is reported ready and the drink view
/// closes.
class Drink : public Component {
public:
    /// The step list: entry i's object shows step i, its text is step i's instruction.
    struct DrinkSteps {
        /// Step objects, one per step, on while their step is current.
        std::vector<Ref<GameObject>> stepData;
        /// Step instructions, one per step.
        std::vector<std::string> stepDetail;
        static void Reflect(Reflector<DrinkSteps>& r);
    };

    /// The drink's menu id (unread).
    int drinkID = 0;
    /// The current step.
    int currentStepNo = 0;
    /// Number of steps; with none, switching the drink on shows nothing.
    int totalSteps = 0;
    /// The step list.
    DrinkSteps currentFoodStep;
    /// The drink station's zone.
    Ref<Pour> pourScript;
    /// The pour effect.
    Ref<ParticleSystem> drinkParticle;
    /// The glass fill: shown from the pour to the disable step; its local y scale is how full the glass is.
    Ref<Transform> inGlassDrink;
    /// The fill's local y scale once poured.
    float inGlassPourAmount = 1.0f;
    /// The pour button; the scene binds its click to PourDrink.
    Ref<Button> pourButton;

    /// Shows step 0 and its text on the drink's step label, and logs that text.
    void OnEnable() override;
    /// Rewinds: the current step's object off, the counter to 0, the glass fill hidden and emptied, the pour button
    /// usable; a fill or a ready wait still running is cancelled, so no finish lands on a closed station.
    void OnDisable() override;

    /// The pour button's click: the button locks, the effect plays, the glass fills over 1.2 s, and 2 s of real time
    /// later the drink finishes.
    void PourDrink();

    static void Reflect(Reflector<Drink>& r);

private:
    /// The drink's finish: cameras off, pour step off, HUD back, the drink reported ready, the view closed.
    void AfterDrinkReady();

    /// The glass fill's tween while it runs.
    Tweener fillTween_;
    /// The real-time wait between the full glass and the finish.
    Tweener readyCall_;
};

} // namespace bistro
