#include "engine/ui/imgui/InterfacePainter.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/imgui/UiFonts.h"

namespace bistro {
namespace {

/// A turned object inside a world-space canvas: its local rotation about its pivot, in the root's space.
struct Turn {
    Vec3 pivot;
    Quat rotation;
};

/// One graphic to draw, with what decides its place in the drawing order.
struct Piece {
    const Graphic* graphic;
    UiPlacement placement;
    const Canvas* root;
    int order;               ///< sorting order of the nearest canvas
    size_t visit;            ///< hierarchy order
    float depth;             ///< world-space pieces: distance in front of the camera
    std::vector<Turn> turns; ///< world-space pieces: the turned objects from the root down to the graphic's own
};

/// The point a turned object rotates about: its rectangle's pivot, or the centre of the rectangle it passes on.
Vec3 PivotOf(const GameObject& object, const UiPlacement& placement) {
    const Rect rect = placement.rect();
    Vec2 at = rect.center();
    if (const RectTransform* rt = object.GetComponent<RectTransform>()) {
        at = Vec2{rect.min.x + rect.size.x * rt->pivot.x, rect.min.y + rect.size.y * rt->pivot.y};
    }
    return Vec3{at.x, at.y, 0.0f};
}

class Collector {
public:
    std::vector<Piece> pieces;

    void Visit(const GameObject& object, const std::optional<UiPlacement>& parent, const Canvas* root, int order,
               const std::vector<Turn>& outerTurns = {}) {
        if (!object.activeInHierarchy()) {
            return;
        }
        std::optional<UiPlacement> placement = parent;
        const std::vector<Turn>* turns = &outerTurns;
        if (const Canvas* canvas = object.GetComponent<Canvas>()) {
            if (!canvas->enabled()) {
                return;
            }
            if (!parent) {
                root = canvas;
                placement = UiLayout::PlaceRootCanvas(*canvas);
            } else {
                placement = UiLayout::PlaceChild(*parent, object);
            }
            order = canvas->sortingOrder;
        } else if (parent) {
            placement = UiLayout::PlaceChild(*parent, object);
        }
        // Inside a world-space canvas an object's own rotation turns its part of the plane (a bar turned to face
        // the camera); screen canvases stay flat.
        std::vector<Turn> withThis;
        if (parent && placement && root && root->renderMode == RenderMode::WorldSpace &&
            !(object.transform().localRotation() == Quat::Identity())) {
            withThis = outerTurns;
            withThis.push_back(Turn{PivotOf(object, *placement), object.transform().localRotation()});
            turns = &withThis;
        }
        if (placement) {
            for (const auto& c : object.components()) {
                auto* graphic = dynamic_cast<const Graphic*>(c.get());
                if (graphic && graphic->isActiveAndEnabled()) {
                    pieces.push_back(Piece{graphic, *placement, root, order, visit_++, 0.0f, *turns});
                }
            }
        }
        for (const Transform* child : object.transform().children()) {
            Visit(child->gameObject(), placement, root, order, *turns);
        }
    }

private:
    size_t visit_ = 0;
};

/// Root-space points to ImGui coordinates: screen pixels flipped to a top-left origin, or a world-space canvas's
/// plane projected through its camera.
struct Mapper {
    const Canvas* root = nullptr;
    const Camera* camera = nullptr;           ///< world-space canvases only
    const std::vector<Turn>* turns = nullptr; ///< world-space canvases only
    float screenHeight = 0.0f;
    Vec2 pixelsPerUnit{1.0f, 1.0f};

    /// A root-space point of a world-space canvas in the world, turned by the objects on the way, innermost first.
    static Vec3 ToWorld(const Canvas& root, const std::vector<Turn>& turns, Vec2 p) {
        Vec3 q{p.x, p.y, 0.0f};
        for (auto turn = turns.rbegin(); turn != turns.rend(); ++turn) {
            q = turn->pivot + turn->rotation * (q - turn->pivot);
        }
        return root.transform().TransformPoint(q);
    }

    std::optional<ImVec2> Map(Vec2 p) const {
        Vec2 screen = p;
        if (camera) {
            const Vec3 world = ToWorld(*root, *turns, p);
            const Vec3 s = camera->WorldToScreenPoint(world);
            if (s.z <= camera->nearClipPlane) {
                return std::nullopt;
            }
            screen = Vec2{s.x, s.y};
        }
        return ImVec2(screen.x / pixelsPerUnit.x, (screenHeight - screen.y) / pixelsPerUnit.y);
    }
};

ImU32 ToImColor(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color Highlighted(Color c) {
    // Light widgets darken a little and dark ones lighten, so hovering shows on white buttons too.
    const float toward = Luma(c) > 0.6f ? 0.0f : 1.0f;
    // Each channel goes 12 % of the way to the target, so white becomes 0.88 and black 0.12; alpha
    // stays.
    c.r += (toward - c.r) * 0.12f;
    c.g += (toward - c.g) * 0.12f;
    c.b += (toward - c.b) * 0.12f;
    return c;
}

Color Pressed(Color c) { return Color{c.r * 0.7f, c.g * 0.7f, c.b * 0.7f, c.a}; }

Color Greyed(Color c) {
    // Keeps 30 % of the dimmed colour over a grey of the same brightness: pure red ends near
    // (0.41, 0.17, 0.17) at half its alpha.
    const float grey = Luma(c) * 0.8f;
    return Color{grey + (c.r * 0.8f - grey) * 0.3f, grey + (c.g * 0.8f - grey) * 0.3f,
                 grey + (c.b * 0.8f - grey) * 0.3f, c.a * 0.5f};
}

// Climbs from the graphic's own object to the top, so the nearest enabled widget wins; a disabled
// one is passed over and the search goes on above it.
const Selectable* OwnerOf(const Graphic& graphic) {
    for (const GameObject* o = &graphic.gameObject(); o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* s = dynamic_cast<const Selectable*>(c.get());
            if (s && s->IsAlive() && s->enabled()) {
                return s;
            }
        }
    }
    return nullptr;
}

// Once a button names a target graphic, only that one shows its state, even if another graphic
// sits on the button's own object.
bool ShowsStateOf(const Selectable& owner, const Graphic& graphic) {
    if (auto* button = dynamic_cast<const Button*>(&owner); button && button->targetGraphic) {
        return button->targetGraphic.Get() == &graphic;
    }
    return &graphic.gameObject() == &owner.gameObject();
}

// The states are tested by rank: not interactable first, then pressed, then hovered.
Color LookOf(const Graphic& graphic, const Selectable* hovered) {
    const Selectable* owner = OwnerOf(graphic);
    if (!owner) {
        return graphic.color;
    }
    const bool target = ShowsStateOf(*owner, graphic);
    if (!owner->interactable) {
        // Texts below a button fade with it although they are not its target; other images below
        // it keep their colour.
        const bool label = dynamic_cast<const Text*>(&graphic) && dynamic_cast<const Button*>(owner);
        return target || label ? Greyed(graphic.color) : graphic.color;
    }
    if (!target) {
        return graphic.color;
    }
    if (owner->pressed()) {
        return Pressed(graphic.color);
    }
    return owner == hovered ? Highlighted(graphic.color) : graphic.color;
}

Vec2 RootPoint(const Rect& rect, Vec2 uv) {
    return Vec2{rect.min.x + uv.x * rect.size.x, rect.min.y + uv.y * rect.size.y};
}

void PaintImage(ImDrawList& list, const Image& image, const Rect& rect, const Mapper& map, ImU32 colour) {
    const std::vector<Vec2> triangles = InterfacePainter::FillTriangles(image);
    std::vector<ImVec2> points;
    points.reserve(triangles.size());
    for (Vec2 uv : triangles) {
        // All points are mapped before anything is drawn, so an image partly behind the camera is
        // left out rather than drawn torn.
        std::optional<ImVec2> p = map.Map(RootPoint(rect, uv));
        if (!p) {
            return;
        }
        points.push_back(*p);
    }
    if (image.imageType == ImageType::Simple || image.fillAmount() >= 1.0f) {
        if (points.size() == 6) { // the whole square, as one quad
            // FillTriangles lists a full square as two triangles whose points 3 and 4 repeat 0 and
            // 2, so 0, 1, 2 and 5 are its four corners. Changing the order there breaks this.
            list.AddQuadFilled(points[0], points[1], points[2], points[5], colour);
        }
        return;
    }
    for (size_t i = 0; i + 2 < points.size(); i += 3) {
        list.AddTriangleFilled(points[i], points[i + 1], points[i + 2], colour);
    }
}

void PaintText(ImDrawList& list, const Text& text, const UiPlacement& placement, const Mapper& map,
               const UiFonts& fonts, ImU32 colour) {
    if (text.text.empty() || text.fontSize <= 0) {
        return;
    }
    const Rect rect = placement.rect();
    std::optional<ImVec2> corners[4] = {map.Map(RootPoint(rect, {0, 0})), map.Map(RootPoint(rect, {1, 0})),
                                        map.Map(RootPoint(rect, {1, 1})), map.Map(RootPoint(rect, {0, 1}))};
    // Text is set upright in the bounding box of the four mapped corners, also on a tilted
    // world-space canvas. The y axis points down here, so lo is the top left.
    ImVec2 lo(FLT_MAX, FLT_MAX);
    ImVec2 hi(-FLT_MAX, -FLT_MAX);
    for (const auto& c : corners) {
        if (!c) {
            return;
        }
        lo = ImVec2(std::min(lo.x, c->x), std::min(lo.y, c->y));
        hi = ImVec2(std::max(hi.x, c->x), std::max(hi.y, c->y));
    }
    // ImGui units per reference unit of the text: the rectangle's drawn height over its height in reference units
    // (world-space canvases shrink with distance); a flat rectangle falls back to the canvas scale.
    float unit = placement.unit.y / map.pixelsPerUnit.y;
    if (map.camera && std::abs(placement.localSize.y) > 1e-4f) {
        unit = (hi.y - lo.y) / std::abs(placement.localSize.y);
    }
    // For example, a rectangle 100 reference units high that is drawn 50 ImGui units high gives a
    // unit of 0.5, and a font size of 20 is set at 10.
    const float size = text.fontSize * unit;
    // The face is chosen by real pixels: size 20 at 2 pixels per unit asks for 40, which selects
    // the 64 face when the family is loaded. The scale below is then 20 / 64.
    ImFont* font = fonts.Pick(size * map.pixelsPerUnit.y);
    if (!font || size < 1.0f) {
        return;
    }
    const float scale = size / font->FontSize;
    const float width = hi.x - lo.x;
    // Zero turns wrapping off, for rectangles one unit wide or less.
    const float wrap = width > 1.0f ? width : 0.0f;

    struct Line {
        const char* begin;
        const char* end;
    };
    std::vector<Line> lines;
    const char* s = text.text.data();
    const char* end = s + text.text.size();
    // The test includes the end itself, so a text that ends in a newline gets an empty last line,
    // which counts in the height.
    while (s <= end) {
        const char* eol = std::find(s, end, '\n');
        const char* at = s;
        // The body runs at least once, so a blank line still yields an entry and keeps its row.
        do {
            const char* cut = wrap > 0.0f ? font->CalcWordWrapPositionA(scale, at, eol, wrap) : eol;
            if (cut == at && at < eol) {
                // Without this step the cut would stay at the same place and the loop would not
                // end.
                ++cut; // a word wider than the rectangle still shows
            }
            lines.push_back(Line{at, cut});
            at = cut;
            // Blanks at a wrap are swallowed so the next line starts with a word; blanks at the
            // start of a paragraph stay.
            while (at < eol && (*at == ' ' || *at == '\t')) {
                ++at;
            }
        } while (at < eol);
        s = eol + 1;
    }

    const float total = size * static_cast<float>(lines.size());
    const int anchor = static_cast<int>(text.alignment);
    // The alignment values must run row by row from the upper left: 5 gives row 1 and column 2,
    // the middle right.
    const int row = anchor / 3;    // 0 upper, 1 middle, 2 lower
    const int column = anchor % 3; // 0 left, 1 centre, 2 right
    // Three lines of size 20 in a box from 0 to 100 start at 0, 20 or 40. A block taller than the
    // box overflows both ways when centred, and upwards when set low.
    float y = row == 0 ? lo.y : (row == 1 ? (lo.y + hi.y - total) * 0.5f : hi.y - total);
    for (const Line& line : lines) {
        const float w = font->CalcTextSizeA(size, FLT_MAX, 0.0f, line.begin, line.end).x;
        const float x = column == 0 ? lo.x : (column == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w);
        list.AddText(font, size, ImVec2(x, y), colour, line.begin, line.end);
        y += size;
    }
}

/// The point where a ray from `p` in the unit square, at `degrees` (counter-clockwise from +x), leaves it.
Vec2 Exit(Vec2 p, float degrees) {
    const float a = degrees * Mathf::Deg2Rad;
    Vec2 d{std::cos(a), std::sin(a)};
    // The cosine of 90 degrees can come out as a tiny negative number. From the corner (0, 0)
    // straight up, the ray would then meet the left edge at distance 0 and end at its start.
    if (std::abs(d.x) < 1e-6f) {
        d.x = 0.0f;
    }
    if (std::abs(d.y) < 1e-6f) {
        d.y = 0.0f;
    }
    // Only the edges the ray heads for are tried, and the nearest wins: from the centre at -90
    // degrees, t is 0.5 and the exit is (0.5, 0).
    float t = FLT_MAX;
    if (d.x > 0.0f) {
        t = std::min(t, (1.0f - p.x) / d.x);
    } else if (d.x < 0.0f) {
        t = std::min(t, -p.x / d.x);
    }
    if (d.y > 0.0f) {
        t = std::min(t, (1.0f - p.y) / d.y);
    } else if (d.y < 0.0f) {
        t = std::min(t, -p.y / d.y);
    }
    return t == FLT_MAX ? p : p + d * t;
}

} // namespace

std::vector<Vec2> InterfacePainter::FillTriangles(const Image& image) {
    const float amount = image.imageType == ImageType::Simple ? 1.0f : image.fillAmount();
    auto quad = [](Vec2 a, Vec2 b) {
        return std::vector<Vec2>{{a.x, a.y}, {b.x, a.y}, {b.x, b.y}, {a.x, a.y}, {b.x, b.y}, {a.x, b.y}};
    };
    if (amount <= 0.0f) {
        return {};
    }
    if (amount >= 1.0f) {
        return quad({0, 0}, {1, 1});
    }
    const int origin = image.fillOrigin;
    switch (image.fillMethod) {
    case FillMethod::Horizontal:
        // Origin 1 fills from the right, other values from the left: an amount of 0.25 with origin
        // 1 covers x from 0.75 to 1.
        return origin == 1 ? quad({1.0f - amount, 0}, {1, 1}) : quad({0, 0}, {amount, 1});
    case FillMethod::Vertical:
        return origin == 1 ? quad({0, 1.0f - amount}, {1, 1}) : quad({0, 0}, {1, amount});
    default:
        break;
    }

    // A radial fill sweeps from a start direction about a pivot: the centre (360), the middle of the origin side
    // (180) or the origin corner (90); sides and corners are counted bottom, left, top, right.
    const int side = Mathf::Clamp(origin, 0, 3);
    static const float sideOut[4] = {-90.0f, 180.0f, 90.0f, 0.0f}; // outward direction of each side
    static const Vec2 sideMid[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const Vec2 corner[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};    // bottom-left, top-left, top-right, bottom-right
    static const float cornerIn[4] = {45.0f, -45.0f, -135.0f, 135.0f}; // toward the square from each corner
    const float turn = image.fillClockwise ? -1.0f : 1.0f;
    Vec2 pivot;
    float start = 0.0f;
    float sweep = 0.0f;
    switch (image.fillMethod) {
    case FillMethod::Radial90:
        pivot = corner[side];
        // Starts 45 degrees off the diagonal, along an edge: bottom-left clockwise starts at 90
        // (up) and sweeps to 0 (right).
        start = cornerIn[side] - turn * 45.0f;
        sweep = 90.0f;
        break;
    case FillMethod::Radial180:
        pivot = sideMid[side];
        // Starts along the origin side: bottom clockwise starts at 180 (left) and sweeps over the
        // top to 0.
        start = sideOut[side] + 180.0f - turn * 90.0f;
        sweep = 180.0f;
        break;
    default:
        pivot = {0.5f, 0.5f};
        start = sideOut[side];
        sweep = 360.0f;
        break;
    }
    const float reach = sweep * amount;

    // The boundary of the swept region: where the start ray leaves the square, the corners it sweeps past in order,
    // and where the end ray leaves it.
    struct Stop {
        // Degrees from the start ray in the direction of the sweep, so one increasing order serves
        // both directions.
        float offset;
        Vec2 point;
    };
    std::vector<Stop> stops{{0.0f, Exit(pivot, start)}};
    for (Vec2 c : corner) {
        const Vec2 d = c - pivot;
        // The pivot's own corner has no direction from itself.
        if (d.SqrLength() < 1e-8f) {
            continue;
        }
        const float angle = std::atan2(d.y, d.x) * Mathf::Rad2Deg;
        // The small shift keeps a corner on the start ray near 0 when rounding makes it slightly
        // negative; otherwise it would wrap to almost 360. A half 360 fill, clockwise from the
        // bottom, starts at -90 with reach 180: the left corners get 45 and 135 and are kept, the
        // right ones get 225 and 315 and are dropped.
        const float offset = Mathf::Repeat((angle - start) * turn + 1e-3f, 360.0f) - 1e-3f;
        if (offset > 0.0f && offset < reach) {
            stops.push_back(Stop{offset, c});
        }
    }
    std::sort(stops.begin(), stops.end(), [](const Stop& a, const Stop& b) { return a.offset < b.offset; });
    // Added after the sort, as every kept corner lies before the reach.
    stops.push_back(Stop{reach, Exit(pivot, start + turn * reach)});

    std::vector<Vec2> triangles;
    for (size_t i = 0; i + 1 < stops.size(); ++i) {
        triangles.insert(triangles.end(), {pivot, stops[i].point, stops[i + 1].point});
    }
    return triangles;
}

void InterfacePainter::Paint(World& world, ImDrawList& drawList, const UiFonts& fonts, std::optional<Vec2> pointer,
                             Vec2 pixelsPerUnit) {
    Collector collector;
    for (const GameObject* root : world.Roots()) {
        collector.Visit(*root, std::nullopt, nullptr, 0);
    }
    std::vector<Piece>& pieces = collector.pieces;

    // World-space pieces: their camera and depth; those in front of no camera are dropped.
    auto cameraOf = [](const Canvas& root) -> const Camera* {
        const Camera* camera = root.worldCamera ? root.worldCamera.Get() : Camera::main();
        return camera && camera->isActiveAndEnabled() ? camera : nullptr;
    };
    std::erase_if(pieces, [&](Piece& p) {
        if (p.root->renderMode != RenderMode::WorldSpace) {
            return false;
        }
        const Camera* camera = cameraOf(*p.root);
        if (!camera) {
            return true;
        }
        const Vec2 centre = p.placement.rect().center();
        p.depth = camera->WorldToScreenPoint(Mapper::ToWorld(*p.root, p.turns, centre)).z;
        return false;
    });
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        const bool aWorld = a.root->renderMode == RenderMode::WorldSpace;
        const bool bWorld = b.root->renderMode == RenderMode::WorldSpace;
        if (aWorld != bWorld) {
            return aWorld; // the world lies under every overlay
        }
        if (aWorld && a.root != b.root && a.depth != b.depth) {
            return a.depth > b.depth;
        }
        if (a.order != b.order) {
            return a.order < b.order;
        }
        return a.visit < b.visit;
    });

    const Selectable* hovered = nullptr;
    if (pointer) {
        if (UiSystem* ui = world.FindSystem<UiSystem>()) {
            hovered = ui->HitTest(*pointer).handler;
        }
    }

    // Plain triangles: interface rectangles are axis-aligned, and an anti-aliased fringe would show seams in fans.
    const ImDrawListFlags flags = drawList.Flags;
    drawList.Flags &= ~ImDrawListFlags_AntiAliasedFill;
    Mapper map;
    map.screenHeight = static_cast<float>(Screen::height());
    map.pixelsPerUnit = pixelsPerUnit;
    for (const Piece& piece : pieces) {
        map.root = piece.root;
        map.camera = piece.root->renderMode == RenderMode::WorldSpace ? cameraOf(*piece.root) : nullptr;
        map.turns = &piece.turns;
        const Color look = LookOf(*piece.graphic, hovered);
        if (look.a <= 0.0f) {
            continue;
        }
        const ImU32 colour = ToImColor(look);
        if (auto* image = dynamic_cast<const Image*>(piece.graphic)) {
            PaintImage(drawList, *image, piece.placement.rect(), map, colour);
        } else if (auto* text = dynamic_cast<const Text*>(piece.graphic)) {
            PaintText(drawList, *text, piece.placement, map, fonts, colour);
        }
    }
    drawList.Flags = flags;
}

} // namespace bistro
