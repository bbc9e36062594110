#pragma once

#include <optional>
#include <vector>

#include "engine/core/Math.h"

struct ImDrawList;

namespace bistro {

class Image;
class UiFonts;
class World;

/// Draws the world's interface into an ImGui draw list; nothing here reads ImGui's input, hit testing and clicks stay
/// with the interface dispatch. Needs a current ImGui context (its fonts) but no window or GL context.
///
/// What is drawn: every active, enabled canvas's tree of active, enabled Images and Texts. Screen-space canvases
/// draw in increasing sortingOrder (a nested canvas keeps its own), then in hierarchy order (later on top), over the
/// world-space canvases, which draw farthest first through their camera (Canvas::worldCamera, else the main camera)
/// and are skipped while any corner lies behind it. Images fill their rectangle in their colour, or the part their
/// fill amount and method say (radial fills as a fan about their centre, corner or edge). Texts are set in the
/// nearest face of the fonts at fontSize scaled with the canvas, wrapped to the rectangle's width and placed by
/// their alignment. Widgets tint the graphic that shows their state (a Button's targetGraphic, else the graphic on
/// the widget's object): lighter while hovered, darker while pressed, grey and half transparent while not
/// interactable (a Button's labels fade with it).
class InterfacePainter {
public:
    InterfacePainter() = delete;

    /// Paints into `drawList`. `pointer` is where the mouse is, in screen pixels (bottom-left origin), for the hover
    /// look (none: nothing hovers); `pixelsPerUnit` is the framebuffer scale (screen pixels per ImGui unit).
    static void Paint(World& world, ImDrawList& drawList, const UiFonts& fonts, std::optional<Vec2> pointer,
                      Vec2 pixelsPerUnit = Vec2::One());
    /// The shown part of an image as triangles (three points each) in its rectangle's unit square, x right and y up:
    /// the whole square for a Simple image, nothing for a fill amount of 0.
    static std::vector<Vec2> FillTriangles(const Image& image);
};

} // namespace bistro
