#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace bistro {
class Component;
class GameObject;
class World;
} // namespace bistro

namespace bistro::testing {

/// A 3D thing a tap acts on now: a kitchen or sink tool, or a table's dirty utensils.
struct LiveTool {
    /// The component that reads the tap.
    const Component* tool = nullptr;
    /// The object its ray must hit.
    GameObject* object = nullptr;
    /// A screen point, in pixels from the bottom left, whose ray through the main camera hits that object first.
    Vec2 point;
};

/// The 3D tap targets as a finger meets them between two frames: every active tool that still takes a tap (the
/// components named "Tap..." and the dirty utensils), whose collider the main camera sees unhidden on the screen.
class LiveTools {
public:
    /// Every live tool, in hierarchy order.
    static std::vector<LiveTool> Find(World& world);
};

} // namespace bistro::testing
