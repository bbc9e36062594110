#pragma once

#include "engine/core/EnumInfo.h"
#include "engine/core/Math.h"

namespace bistro {

/// Where a touch is in its life, as a view of the touches reports it.
enum class TouchPhase {
    Began,      ///< the finger went down since the view was last refreshed
    Moved,      ///< the finger is down and moved since the last refresh
    Stationary, ///< the finger is down and did not move
    Ended,      ///< the finger was lifted; the touch leaves the view at the next refresh
    Canceled,   ///< the platform took the finger away (focus lost); it leaves the view at the next refresh
};
BISTRO_ENUM(TouchPhase, Began, Moved, Stationary, Ended, Canceled)

/// One finger as game code reads it.
struct Touch {
    /// The platform's id of the finger; stable while the finger is down.
    int fingerId = -1;
    /// Screen pixels from the bottom-left corner.
    Vec2 position;
    /// The change of position since the view last showed this finger (zero for Began).
    Vec2 deltaPosition;
    /// Where the touch is in its life, as this view shows it.
    TouchPhase phase = TouchPhase::Canceled;
};

/// One finger event as a source delivered it (the interface dispatch reads these in order).
struct TouchEvent {
    /// A finger went down, moved, lifted, or was taken away by the platform.
    enum class Kind { Down, Move, Up, Cancel };
    /// What happened to the finger.
    Kind kind = Kind::Down;
    int fingerId = -1;
    /// Screen pixels from the bottom-left corner; for Up and Cancel, where the finger left the screen.
    Vec2 position;
};

} // namespace bistro
