#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace bistro {
class World;
}

namespace bistro::testing {

/// The screen point (pixels, bottom-left origin) at the centre of the interface object at `path`, or empty when there
/// is no such object or it lies under no canvas.
std::optional<Vec2> WidgetCentre(World& world, std::string_view path);

/// Presses the widget at `path` ("UI/Canvas/PlayButton") as a finger would: a touch down and up at the centre of its
/// rectangle, through the scripted input source, so the real hit testing and click dispatch run in the next frame
/// (step it yourself). Fails the test, naming the path, and injects nothing when the object is missing or inactive,
/// lies under no screen canvas, has no widget that takes touches (a Selectable on it or above it), or when its
/// centre is covered by something else that would take the touch. A non-interactable widget is still pressed (the
/// dispatch swallows the touch). Returns whether the touch was injected.
bool PressWidget(World& world, std::string_view path);

/// Taps a screen point: a touch down and up, hit-tested and dispatched in the next frame, and seen by game code as a
/// raw touch (Began in the next frame, Ended in the one after).
void TapScreen(World& world, Vec2 screenPoint);

} // namespace bistro::testing
