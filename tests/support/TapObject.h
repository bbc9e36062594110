#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace bistro {
class World;
}

namespace bistro::testing {

/// Where the main camera (Camera::main) sees the object at `path`: the centre of its collider's bounds (its first
/// enabled collider), else its position, in screen pixels from the bottom left. Fails the test, naming the path and
/// the reason, and returns nothing when the object is missing or inactive, there is no main camera, or the point
/// lies behind the camera or off the screen.
std::optional<Vec2> ObjectScreenPoint(World& world, std::string_view path);

/// Taps the object at `path` through the main camera as a finger would: a touch down and up at ObjectScreenPoint
/// through the scripted input source, seen by game code as a raw touch (Began in the next frame, Ended in the one
/// after; step the frames yourself). Injects nothing when ObjectScreenPoint fails. Returns whether it tapped.
bool TapObject(World& world, std::string_view path);

} // namespace bistro::testing
