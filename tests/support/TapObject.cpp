/*
 * Turns an object's path into a point on the screen and sends a touch there. Each check that fails
 * reports its own reason and yields an empty optional, which stops the tap before any input is
 * injected.
 */
#include "tests/support/TapObject.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

std::optional<Vec2> ObjectScreenPoint(World& world, std::string_view path) {
    GameObject* object = world.Find(path);
    if (!object) {
        ADD_FAILURE() << "cannot tap '" << path << "': no such object";
        return std::nullopt;
    }
    if (!object->activeInHierarchy()) {
        ADD_FAILURE() << "cannot tap '" << path << "': the object is inactive";
        return std::nullopt;
    }
    const Camera* camera = Camera::main();
    if (!camera) {
        ADD_FAILURE() << "cannot tap '" << path << "': there is no main camera";
        return std::nullopt;
    }
    Vec3 target = object->transform().position();
    for (const auto& c : object->components()) {
        if (auto* collider = dynamic_cast<const Collider*>(c.get());
            collider && collider->IsAlive() && collider->enabled()) {
            // The first match in component order wins; without one, the transform position set
            // above stands.
            target = collider->bounds().center;
            break;
        }
    }
    const Vec3 screen = camera->WorldToScreenPoint(target);
    // Depth is tested before x and y, because a point behind the camera can still project to
    // coordinates inside the screen.
    if (screen.z <= camera->nearClipPlane) {
        ADD_FAILURE() << "cannot tap '" << path << "': it is behind the main camera";
        return std::nullopt;
    }
    // The range is half open: on a screen 1280 wide, x = 1279.5 passes and x = 1280 fails.
    if (screen.x < 0.0f || screen.y < 0.0f || screen.x >= static_cast<float>(Screen::width()) ||
        screen.y >= static_cast<float>(Screen::height())) {
        ADD_FAILURE() << "cannot tap '" << path << "': it is off the screen at (" << screen.x << ", " << screen.y
                      << ")";
        return std::nullopt;
    }
    return Vec2{screen.x, screen.y};
}

bool TapObject(World& world, std::string_view path) {
    const std::optional<Vec2> point = ObjectScreenPoint(world, path);
    if (!point) {
        return false;
    }
    // The point is fixed now, so the tap does not follow an object that moves before the next
    // frame.
    TapScreen(world, *point);
    return true;
}

} // namespace bistro::testing
