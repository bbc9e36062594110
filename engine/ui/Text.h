#pragma once

#include <string>

#include "engine/core/EnumInfo.h"
#include "engine/data/Reflect.h"
#include "engine/ui/Graphic.h"

namespace bistro {

/// Where text sits in its rectangle.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
BISTRO_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft,
            LowerCenter, LowerRight)

/// A label: its text drawn in its colour at fontSize reference units, placed in its rectangle by alignment. Game code
/// writes `text` directly (labels, counters, step details).
class Text final : public Graphic {
public:
    /// The label as shown, verbatim.
    std::string text;
    /// Glyph height in reference units (scaled with the canvas).
    int fontSize = 14;
    /// Where the text sits in the rectangle.
    TextAnchor alignment = TextAnchor::UpperLeft;

    static void Reflect(Reflector<Text>& r);
};

} // namespace bistro
