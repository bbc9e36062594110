/*
 * Finds the 3D objects a tap would act on at this moment by walking the active hierarchy down from
 * the world's roots. For an object with a component that takes taps, up to five points of its
 * collider's box are projected to the screen and a ray is cast back through them. The object is
 * listed with the first point whose ray meets it before anything else. Whatever is off screen,
 * hidden or beyond the component's reach drops out.
 */
#include "tests/soak/LiveTools.h"

#include <array>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "game/Scripts/DirtyUtensilOnTable.h"
#include "game/Scripts/Tap/Tap.h"

namespace bistro::testing {
namespace {

// The utensils cast their ray this far; the tools without limit.
constexpr float kUtensilReach = 100.0f;

/// Whether `component` reads taps now, and how far its ray reaches.
bool TakesTaps(const Component& component, float& reach) {
    if (!component.isActiveAndEnabled()) {
        return false;
    }
    reach = Physics::Infinity;
    if (dynamic_cast<const DirtyUtensilOnTable*>(&component)) {
        reach = kUtensilReach;
        return true;
    }
    if (const auto* tool = dynamic_cast<const Tap*>(&component)) {
        // A tool that has already been tapped is busy and takes no further tap.
        return !tool->isTapped;
    }
    // The drink's cup and the sink's tools follow the same tap pattern without sharing the base.
    return component.Type().name.rfind("Tap", 0) == 0;
}

const Collider* FirstCollider(const GameObject& object) {
    for (const auto& c : object.components()) {
        if (const auto* collider = dynamic_cast<const Collider*>(c.get()); collider && collider->isActiveAndEnabled()) {
            return collider;
        }
    }
    return nullptr;
}

/// A screen point on the collider whose ray hits it first: its centre, or else points around it.
bool VisiblePoint(const Camera& camera, const GameObject& object, const Collider& collider, float reach, Vec2& out) {
    const Bounds box = collider.bounds();
    // Half the extents keeps the points well inside the box: with an extent of 0.4 the offset is
    // 0.2, so a point rarely falls past a rounded shape's edge.
    const Vec3 e = box.extents * 0.5f;
    const std::array<Vec3, 5> offsets{Vec3{}, Vec3{e.x, 0, e.z}, Vec3{-e.x, 0, -e.z}, Vec3{e.x, e.y, -e.z},
                                      Vec3{-e.x, -e.y, e.z}};
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    for (const Vec3& offset : offsets) {
        const Vec3 screen = camera.WorldToScreenPoint(box.center + offset);
        // The z of a screen point is its depth, so this drops points behind the near plane as well
        // as those within one pixel of the screen's border.
        if (screen.z <= camera.nearClipPlane || screen.x < 1.0f || screen.y < 1.0f || screen.x >= w - 1.0f ||
            screen.y >= h - 1.0f) {
            continue;
        }
        RaycastHit hit;
        // The comparison is by object, so a hit on another collider of the same object counts too.
        if (Physics::Raycast(camera.ScreenPointToRay(Vec3{screen.x, screen.y, 0.0f}), hit, reach) && hit.collider &&
            &hit.collider->gameObject() == &object) {
            out = Vec2{screen.x, screen.y};
            return true;
        }
    }
    return false;
}

void Collect(const Camera& camera, GameObject& object, std::vector<LiveTool>& out) {
    // An inactive object hides its whole subtree, so the walk stops here.
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        float reach = 0.0f;
        if (!TakesTaps(*component, reach)) {
            continue;
        }
        const Collider* collider = FirstCollider(object);
        Vec2 point;
        if (collider && VisiblePoint(camera, object, *collider, reach, point)) {
            out.push_back({component.get(), &object, point});
            // One entry per object is enough, even if several of its components read taps.
            break;
        }
    }
    for (Transform* child : object.transform().children()) {
        Collect(camera, child->gameObject(), out);
    }
}

} // namespace

std::vector<LiveTool> LiveTools::Find(World& world) {
    std::vector<LiveTool> tools;
    const Camera* camera = Camera::main();
    if (!camera) {
        return tools;
    }
    for (GameObject* root : world.Roots()) {
        Collect(*camera, *root, tools);
    }
    return tools;
}

} // namespace bistro::testing
