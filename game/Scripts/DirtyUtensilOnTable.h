#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace bistro {

/// A table's dirty utensils, left after a served customer has gone. A tap on them clears them, earns the scene's
/// tip and opens the review panel, whose button collects the review.
class DirtyUtensilOnTable : public Component {
public:
    /// Takes the scene's main camera.
    void Start() override;
    /// When the first touch has just begun, tests whether it lands on these utensils.
    void FixedUpdate() override;

private:
    /// Casts the tap's ray through the main camera (100 units, default layers); a hit on these utensils adds the
    /// tip to the order total and to the money, opens the review panel and clears the utensils and the notification.
    void CheckTap(Vec3 screenPosition);

    /// The scene's main camera, taken at start (run-time).
    Ref<Camera> mainCam;
};

} // namespace bistro
