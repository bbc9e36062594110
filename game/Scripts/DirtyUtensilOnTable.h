#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Camera.h"

namespace bistro {

/// A table's dirty utensils, tapped to clear them. Declared so the tables can carry it; the tap comes with the
/// after-meal service.
class DirtyUtensilOnTable : public Component {
private:
    /// The scene's main camera, taken at start (run-time).
    Ref<Camera> mainCam;
};

} // namespace bistro
