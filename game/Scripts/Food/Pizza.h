#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/Scripts/Food/Food.h"

namespace bistro {

/// The pizza: rolled, topped three times and baked, each step by its own tool (TapPizza); this recipe holds the
/// baking data: the oven's path, its door and the camera on the baked pizza.
class Pizza : public Food {
public:
    /// The camera object on the baked pizza: on from the mushrooms' step advance until the pizza is ready.
    Ref<GameObject> pizzaBakedCamera;
    /// The ready pizza's path into the oven, in order (at least one point).
    std::vector<Ref<Transform>> pizzaWayPoints;
    /// Seconds along the path.
    float duration = 5.0f;
    /// The curve through the waypoints.
    PathType pathType = PathType::CatmullRom;
    /// How the pizza is oriented along the path.
    PathMode pathMode = PathMode::Full3D;
    /// The path tween's ease.
    Ease easeType = Ease::Linear;
    /// The oven door, closed once the pizza is inside and opened again when the ready pizza resets.
    Ref<Transform> ovenDoor;

    /// Work panel on, step 0 and its text shown.
    void OnEnable() override;
    /// The current step's object off, the counter to 0, work panel off.
    void OnDisable() override;

    static void Reflect(Reflector<Pizza>& r);
};

} // namespace bistro
