#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/data/Reflect.h"

namespace bistro {

class Canvas;
class GameObject;

/// An axis-aligned rectangle: its bottom-left corner and its size (a mirrored scale can make the size negative).
struct Rect {
    /// The bottom-left corner (for a positive size).
    Vec2 min;
    /// Width and height.
    Vec2 size;

    /// The corner opposite `min`.
    Vec2 max() const { return min + size; }
    Vec2 center() const { return min + size * 0.5f; }
    /// The point lies inside or on the border (whatever the sign of the size).
    bool Contains(Vec2 point) const;
};

/// The layout of an interface object beside its Transform: where its rectangle sits in its parent's rectangle.
/// The anchors are fractions of the parent's rectangle; the size is the anchors' span plus sizeDelta; the pivot (a
/// fraction of the object's own rectangle) sits at the anchors' pivot-weighted point plus anchoredPosition. Units are
/// the root canvas's reference units; the object's local scale (x, y) scales it about its pivot. The Transform's own
/// position and rotation play no part in the layout. An object under a canvas without a RectTransform fills its
/// parent's rectangle.
class RectTransform final : public Component {
public:
    /// Lower-left anchor, as a fraction of the parent's rectangle.
    Vec2 anchorMin{0.5f, 0.5f};
    /// Upper-right anchor, as a fraction of the parent's rectangle.
    Vec2 anchorMax{0.5f, 0.5f};
    /// The point of the object's own rectangle the anchored position places, as a fraction of its size.
    Vec2 pivot{0.5f, 0.5f};
    /// The pivot's offset from the anchors' reference point, in reference units.
    Vec2 anchoredPosition{};
    /// The size beyond the anchors' span, in reference units (the whole size when both anchors coincide).
    Vec2 sizeDelta{100.0f, 100.0f};

    /// The rectangle in screen pixels (bottom-left origin) under a screen-space canvas; in the canvas plane's units
    /// under a world-space canvas; empty when the object is under no canvas.
    std::optional<Rect> ScreenRect() const;

    static void Reflect(Reflector<RectTransform>& r);
};

/// Where an interface object lies in its root canvas's space: screen pixels for a screen-space canvas, the canvas
/// plane (its Transform's local x and y) for a world-space one.
struct UiPlacement {
    /// The bottom-left corner of the object's rectangle.
    Vec2 origin;
    /// Root-space units per reference unit of this object (the canvas scale times the local scales on the way).
    Vec2 unit{1.0f, 1.0f};
    /// The rectangle's size in the object's own reference units.
    Vec2 localSize;

    /// The rectangle in root space.
    Rect rect() const { return Rect{origin, Vec2{localSize.x * unit.x, localSize.y * unit.y}}; }
};

/// Rectangle layout of the interface, computed from the parent chain on each call.
namespace UiLayout {

/// The root canvas's own placement: a screen-space canvas covers the screen at its scale factor; a world-space
/// canvas spans its RectTransform's size (else its reference resolution) around its pivot on its plane.
UiPlacement PlaceRootCanvas(const Canvas& canvas);
/// A child's placement inside its parent's placement (the parent's, unchanged, when it has no RectTransform).
UiPlacement PlaceChild(const UiPlacement& parent, const GameObject& child);
/// The placement of any object under a canvas (through the outermost canvas above it), or empty when it has none.
std::optional<UiPlacement> Place(const GameObject& object);
/// The outermost canvas on the object or above it, or null.
Canvas* RootCanvasOf(const GameObject& object);

} // namespace UiLayout

} // namespace bistro
