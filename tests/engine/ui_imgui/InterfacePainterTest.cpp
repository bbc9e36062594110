/*
 * Loads small interface scenes written as JSON, paints them without a window and checks the
 * vertices that come out. PainterTest turns the world into an ImGui draw list, and BoxOf, FirstOf
 * and AreaOf then find an element in that list by its exact vertex colour, so elements measured
 * this way need a colour of their own within their scene. Each Paint begins a new ImGui frame and
 * refills the same list, so boxes and colours are copied out before the next call. The fill shapes
 * are also tested without a world, by asking the painter for its triangles in a unit square.
 */
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui_imgui/PainterFixture.h"

namespace bistro::testing {
namespace {

/// An image object as scene JSON: its rectangle (centre-anchored unless anchors are given) and its colour.
std::string ImageObject(const std::string& name, float x, float y, float w, float h, const std::string& colour,
                        const std::string& extra = "", const std::string& rectExtra = "") {
    // The two extras land in different components: rectExtra inside the RectTransform, extra
    // inside the Image. Both are pasted straight after a value, so a non-empty one must begin with
    // a comma.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(w) + ", " +
           std::to_string(h) + "]" + rectExtra + R"(}, {"type": "Image", "color": )" + colour + extra + "}]}";
}

TEST_F(PainterTest, ScreenCanvasesLayOutFromTheBottomLeftAndScaleWithTheWindowHeight) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [)" +
         ImageObject("Centre", 0, 0, 300, 150, "[1, 0, 0, 1]") + "," +
         ImageObject("Corner", 0, 0, 300, 150, "[0, 1, 0, 1]", "",
                     R"(, "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0])") +
         "]}]}");
    // 1280x720 draws 2/3 of a reference unit per pixel; ImGui counts y from the top.
    ExpectBox(BoxOf(Paint(), Col(1, 0, 0)), 540, 310, 740, 410);
    // 300x150 units become 200x100 pixels at 720 high. With anchors and pivot at the parent's
    // bottom-left, the box touches the left edge and ends at y 720, the bottom row in ImGui's
    // downward y.
    ExpectBox(BoxOf(Paint(), Col(0, 1, 0)), 0, 620, 200, 720);
    // At 1080 high one unit is one pixel, so the centred box is 960 ± 150 by 540 ± 75.
    SetScreen(1920, 1080);
    ExpectBox(BoxOf(Paint(), Col(1, 0, 0)), 810, 465, 1110, 615);
    ExpectBox(BoxOf(Paint(), Col(0, 1, 0)), 0, 930, 300, 1080);
    SetScreen(800, 800); // a taller window: the height still decides the scale
    // The scale is 800 / 1080, so the half width is 150 * 800 / 1080 = 1000 / 9 pixels and the
    // half height 75 * 800 / 1080 = 500 / 9. Scaling by width would give 800 / 1920 and a much
    // smaller box.
    ExpectBox(BoxOf(Paint(), Col(1, 0, 0)), 400 - 1000.0f / 9, 400 - 500.0f / 9, 400 + 1000.0f / 9, 400 + 500.0f / 9);
}

TEST_F(PainterTest, CanvasesDrawBySortingOrderThenHierarchyAndHiddenPartsDrawNothing) {
    // All the images share one rectangle, so only the draw order tells them apart. Red comes first
    // in the file but has the highest sorting order. The four images that must vanish each test
    // another reason: zero alpha, a disabled Image, an inactive parent and a disabled canvas.
    Load(R"({"objects": [
        {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [)" +
         ImageObject("Red", 0, 0, 100, 100, "[1, 0, 0, 1]") + R"(]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Nested", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
         ImageObject("Yellow", 0, 0, 100, 100, "[1, 1, 0, 1]") + "]}," +
         ImageObject("Green", 0, 0, 100, 100, "[0, 1, 0, 1]") + "," +
         ImageObject("Blue", 0, 0, 100, 100, "[0, 0, 1, 1]") + "," +
         ImageObject("Invisible", 0, 0, 100, 100, "[1, 1, 1, 0]") + "," +
         ImageObject("Disabled", 0, 0, 100, 100, "[0, 1, 1, 1]", R"(, "enabled": false)") + "," +
         R"({"name": "Off", "active": false, "children": [)" + ImageObject("Magenta", 0, 0, 100, 100, "[1, 0, 1, 1]") +
         R"(]},
            {"name": "Hidden", "components": [{"type": "Canvas", "enabled": false}], "children": [)" +
         ImageObject("Grey", 0, 0, 100, 100, "[0.5, 0.5, 0.5, 1]") + R"(]}
        ]}]})");
    const ImDrawList& list = Paint();
    // Vertices are appended as things are drawn, so a lower first index means drawn earlier and
    // therefore further below.
    const int green = FirstOf(list, Col(0, 1, 0));
    const int blue = FirstOf(list, Col(0, 0, 1));
    const int yellow = FirstOf(list, Col(1, 1, 0));
    const int red = FirstOf(list, Col(1, 0, 0));
    // FirstOf gives -1 for a missing colour. With green known to be present, the strictly rising
    // chain below also proves that blue, yellow and red were drawn.
    ASSERT_GE(green, 0);
    EXPECT_LT(green, blue) << "a later sibling draws on top";
    EXPECT_LT(blue, yellow) << "a nested canvas keeps its own sorting order";
    EXPECT_LT(yellow, red) << "a higher sorting order draws last whatever the hierarchy";
    // Four vertices for each of green, blue, yellow and red. A hidden image that still emitted a
    // quad, even a fully transparent one, would raise the count.
    EXPECT_EQ(list.VtxBuffer.Size, 16) << "four quads and nothing of the hidden parts";
}

// One fill setting and what it should produce. Points and area are in a unit square with y
// upwards: (0, 0) is the bottom-left corner and an area of 1 is the whole image.
struct FillCase {
    const char* name;
    FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    float area;
    std::vector<Vec2> inside;
    std::vector<Vec2> outside;
};

// Tells whether a point lies in at least one triangle of a flat list, three points to a triangle.
// The point is inside when it is on the same side of all three edges, so either winding works.
bool Covers(const std::vector<Vec2>& triangles, Vec2 p) {
    // Comparing i + 2 with the size avoids subtracting from an unsigned size, which would wrap
    // round on an empty list.
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const Vec2 a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        auto side = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
        const float d1 = side(a, b), d2 = side(b, c), d3 = side(c, a);
        const bool neg = d1 < 0 || d2 < 0 || d3 < 0;
        const bool pos = d1 > 0 || d2 > 0 || d3 > 0;
        // A zero means the point is on an edge's line and counts for neither sign, so points on
        // the border are covered. The sample points of the cases keep clear of the fill's edges
        // for that reason.
        if (!(neg && pos)) {
            return true;
        }
    }
    return false;
}

TEST(InterfacePainterFill, FilledImagesCoverTheShareAndSideTheirMethodSays) {
    using F = FillMethod;
    // The meaning of the origin depends on the method: 0 is left for horizontal, bottom for
    // vertical, radial 360 and radial 180, and the bottom-left corner for radial 90. For example,
    // radial 360 from the bottom, clockwise, at 0.75 sweeps bottom-left, top-left, then top-right,
    // which leaves only the quarter around (0.8, 0.2).
    const std::vector<FillCase> cases = {
        {"horizontal from the left", F::Horizontal, 0, true, 0.25f, 0.25f, {{0.1f, 0.5f}}, {{0.3f, 0.5f}}},
        {"horizontal from the right", F::Horizontal, 1, true, 0.25f, 0.25f, {{0.9f, 0.5f}}, {{0.7f, 0.5f}}},
        {"vertical from the bottom", F::Vertical, 0, true, 0.5f, 0.5f, {{0.5f, 0.4f}}, {{0.5f, 0.6f}}},
        {"vertical from the top", F::Vertical, 1, true, 0.25f, 0.25f, {{0.5f, 0.9f}}, {{0.5f, 0.7f}}},
        {"radial 360 from the bottom, clockwise", F::Radial360, 0, true, 0.5f, 0.5f, {{0.2f, 0.5f}}, {{0.8f, 0.5f}}},
        {"radial 360 from the bottom, anticlockwise",
         F::Radial360,
         0,
         false,
         0.5f,
         0.5f,
         {{0.8f, 0.5f}},
         {{0.2f, 0.5f}}},
        {"radial 360 from the top, clockwise",
         F::Radial360,
         2,
         true,
         0.25f,
         0.25f,
         {{0.7f, 0.7f}},
         {{0.3f, 0.7f}, {0.7f, 0.3f}}},
        {"radial 360 three quarters",
         F::Radial360,
         0,
         true,
         0.75f,
         0.75f,
         {{0.2f, 0.2f}, {0.8f, 0.8f}},
         {{0.8f, 0.2f}}},
        {"radial 180 on the bottom edge, clockwise", F::Radial180, 0, true, 0.5f, 0.5f, {{0.2f, 0.5f}}, {{0.8f, 0.5f}}},
        {"radial 90 in the bottom-left corner, clockwise",
         F::Radial90,
         0,
         true,
         0.5f,
         0.5f,
         {{0.2f, 0.8f}},
         {{0.8f, 0.2f}}},
        {"radial 90 in the top-right corner, anticlockwise",
         F::Radial90,
         2,
         false,
         0.5f,
         0.5f,
         {{0.2f, 0.8f}},
         {{0.8f, 0.2f}}},
        {"nothing at 0", F::Radial360, 0, true, 0.0f, 0.0f, {}, {{0.5f, 0.5f}}},
        {"everything at 1", F::Radial90, 1, true, 1.0f, 1.0f, {{0.01f, 0.01f}, {0.99f, 0.99f}}, {}},
    };
    for (const FillCase& c : cases) {
        Image image;
        image.imageType = ImageType::Filled;
        image.fillMethod = c.method;
        image.fillOrigin = c.origin;
        image.fillClockwise = c.clockwise;
        image.SetFillAmount(c.amount);
        const std::vector<Vec2> triangles = InterfacePainter::FillTriangles(image);
        // The area loop below reads i + 1 and i + 2 unchecked, so an incomplete triangle has to
        // end the test here.
        ASSERT_EQ(triangles.size() % 3, 0u) << c.name;
        float area = 0.0f;
        for (size_t i = 0; i < triangles.size(); i += 3) {
            const Vec2 a = triangles[i], b = triangles[i + 1], t = triangles[i + 2];
            // Half the absolute cross product of two edges is the triangle's area whatever its
            // winding. Overlapping triangles are counted twice, so the sum also exposes overlaps
            // that the sample points cannot see.
            area += std::abs((b.x - a.x) * (t.y - a.y) - (t.x - a.x) * (b.y - a.y)) * 0.5f;
        }
        EXPECT_NEAR(area, c.area, 1e-4f) << c.name;
        for (Vec2 p : c.inside) {
            EXPECT_TRUE(Covers(triangles, p)) << c.name << " should cover " << p.x << "," << p.y;
        }
        for (Vec2 p : c.outside) {
            EXPECT_FALSE(Covers(triangles, p)) << c.name << " should leave " << p.x << "," << p.y;
        }
    }
}

TEST_F(PainterTest, AFilledImageDrawsOnlyItsShareOfItsRectangle) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [)" +
         ImageObject("Bar", 0, 0, 600, 30, "[1, 0, 0, 1]",
                     R"(, "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25)") +
         "," +
         ImageObject("Clock", 0, 300, 300, 300, "[0, 1, 0, 1]",
                     R"(, "imageType": "Filled", "fillMethod": "Radial360", "fillAmount": 0.5)") +
         "]}]}");
    // The full bar is 400x20 pixels, x 440..840. A quarter of it is 100 pixels, which ends at 540.
    ExpectBox(BoxOf(Paint(), Col(1, 0, 0)), 440, 350, 540, 370);
    // The clock is 200x200 pixels. A box shows only the outer limits of a radial fill, so the
    // triangle area is measured instead.
    EXPECT_NEAR(AreaOf(Paint(), Col(0, 1, 0)), 200.0f * 200.0f * 0.5f, 1.0f);
    // No world frame runs in between: the next paint must pick up the new amount directly from the
    // component.
    world.Find("UI/Bar")->GetComponent<Image>()->SetFillAmount(1.0f);
    ExpectBox(BoxOf(Paint(), Col(1, 0, 0)), 440, 350, 840, 370);
}

TEST_F(PainterTest, ButtonsShowHoverPressAndAGreyedLookWhenNotInteractable) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Button", "components": [{"type": "RectTransform", "sizeDelta": [300, 150]},
            {"type": "Image", "color": [0.2, 0.4, 0.6, 1]}, {"type": "Button"}],
         "children": [{"name": "Label", "components": [
            {"type": "Text", "text": "Play", "fontSize": 40, "color": [1, 1, 1, 1], "raycastTarget": false}]}]}
        ]}]})");
    // Returns the colour by value, so the results of several paints can be compared after the list
    // has been refilled.
    auto look = [&](std::optional<Vec2> pointer = std::nullopt) {
        const ImDrawList& list = Paint(pointer);
        return ImGui::ColorConvertU32ToFloat4(list.VtxBuffer[0].col); // the button's image draws first
    };
    const ImVec4 normal = look();
    EXPECT_NEAR(normal.x, 0.2f, 0.01f);
    EXPECT_NEAR(normal.z, 0.6f, 0.01f);

    // The button covers x 540..740, y 310..410, so this point is over it. Hover comes from the
    // pointer handed to Paint, with no input event or world frame.
    const ImVec4 hovered = look(Vec2{640, 360});
    EXPECT_GT(hovered.x + hovered.y + hovered.z, normal.x + normal.y + normal.z + 0.05f) << "a dark button lightens";
    const ImVec4 away = look(Vec2{10, 10});
    EXPECT_NEAR(away.x, normal.x, 0.01f);

    ScriptedInput& input = world.System<ScriptedInput>();
    // A press, unlike hover, goes through the input system and needs a world frame to reach the
    // button before it is painted.
    input.Down(0, Vec2{640, 360});
    world.Frame(1.0 / 60.0);
    const ImVec4 pressed = look(Vec2{640, 360});
    EXPECT_LT(pressed.x, normal.x);
    EXPECT_LT(pressed.z, normal.z - 0.1f);
    // The press is released and processed first, so the greyed look below is not mixed with a
    // pressed one.
    input.Up(0);
    world.Frame(1.0 / 60.0);

    world.Find("UI/Button")->GetComponent<Button>()->interactable = false;
    // The pointer is still over the button, so this also checks that the greyed look wins over
    // hover.
    const ImDrawList& list = Paint(Vec2{640, 360});
    const ImVec4 greyed = ImGui::ColorConvertU32ToFloat4(list.VtxBuffer[0].col);
    EXPECT_NEAR(greyed.w, 0.5f, 0.01f);
    // The gap between blue and red measures how colourful the button is. It starts at 0.6 - 0.2 =
    // 0.4 and must fall below 0.2.
    EXPECT_LT(greyed.z - greyed.x, (normal.z - normal.x) * 0.5f) << "the colour fades toward grey";
    // The child label draws after its parent's image, so the last vertex in the list belongs to
    // the text.
    const ImVec4 label = ImGui::ColorConvertU32ToFloat4(list.VtxBuffer[list.VtxBuffer.Size - 1].col);
    EXPECT_NEAR(label.w, 0.5f, 0.01f) << "the label fades with its button";
}

TEST_F(PainterTest, TextsSitInTheirRectangleByAlignmentAndWrapToItsWidth) {
    const std::string rect = R"({"type": "RectTransform", "sizeDelta": [600, 300]})";
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "Canvas"}], "children": [
        {"name": "Centre", "components": [)" +
         rect +
         R"(, {"type": "Text", "text": "Play", "fontSize": 60, "alignment": "MiddleCenter", "color": [1, 0, 0, 1]}]},
        {"name": "Corner", "components": [)" +
         rect +
         R"(, {"type": "Text", "text": "Play", "fontSize": 60, "alignment": "LowerRight", "color": [0, 1, 0, 1]}]},
        {"name": "Long", "components": [)" +
         rect +
         R"(, {"type": "Text", "text": "Serve the order at the table — then wait…", "fontSize": 60,
              "color": [0, 0, 1, 1]}]}
        ]}]})");
    // The rectangle spans x 440..840, y 260..460 in ImGui coordinates; glyphs are 40 pixels high.
    const ImDrawList& list = Paint();
    // The box surrounds the glyphs, not the line of text, so the vertical tolerances here are
    // wider than the horizontal ones.
    const Box centre = BoxOf(list, Col(1, 0, 0));
    ASSERT_FALSE(centre.empty());
    EXPECT_NEAR((centre.minX + centre.maxX) / 2, 640.0f, 3.0f);
    EXPECT_NEAR((centre.minY + centre.maxY) / 2, 360.0f, 8.0f);
    EXPECT_LT(centre.height(), 41.0f);

    const Box corner = BoxOf(list, Col(0, 1, 0));
    EXPECT_NEAR(corner.maxX, 840.0f, 4.0f);
    EXPECT_NEAR(corner.maxY, 460.0f, 12.0f);
    // Text 40 pixels high resting on the bottom edge at 460 starts near 420, while centred text
    // would start near 340.
    EXPECT_GT(corner.minY, 400.0f);

    const Box wrapped = BoxOf(list, Col(0, 0, 1));
    EXPECT_GE(wrapped.minX, 439.0f);
    EXPECT_LE(wrapped.maxX, 841.0f);
    EXPECT_GT(wrapped.height(), 55.0f) << "the long line breaks: one line of glyphs is under 41 pixels high";
    // No alignment is given for this text, so this also pins the default to the top of the
    // rectangle.
    EXPECT_NEAR(wrapped.minY, 260.0f, 12.0f);
}

TEST_F(PainterTest, WorldSpaceCanvasesAreProjectedThroughTheMainCameraUnderTheScreenCanvases) {
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [)" +
         ImageObject("Overlay", 0, 0, 300, 300, "[1, 0, 0, 1]") + R"(]},
        {"name": "Bar", "position": [0, 0, 10], "components": [
            {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [2, 1]}],
         "children": [{"name": "Back", "components": [{"type": "Image", "color": [0, 1, 0, 1]}]}]}
    ]})");
    const ImDrawList& list = Paint();
    // The bar is hidden behind the 200x200 pixel overlay on screen, but its vertices are still in
    // the list and can be measured.
    const Box bar = BoxOf(list, Col(0, 1, 0));
    ASSERT_FALSE(bar.empty());
    // 10 m away under a 60 degree field of view, 720 pixels span 11.55 m.
    const float pixelsPerMetre = 720.0f / (2.0f * 10.0f * std::tan(30.0f * Mathf::Deg2Rad));
    EXPECT_NEAR((bar.minX + bar.maxX) / 2, 640.0f, 0.5f);
    EXPECT_NEAR((bar.minY + bar.maxY) / 2, 360.0f, 0.5f);
    // About 62.4 pixels per metre make the 2x1 m bar roughly 125x62 pixels. The image has no
    // RectTransform in the scene, yet it has to fill its parent's rectangle.
    EXPECT_NEAR(bar.width(), 2.0f * pixelsPerMetre, 0.5f);
    EXPECT_NEAR(bar.height(), pixelsPerMetre, 0.5f);
    EXPECT_LT(FirstOf(list, Col(0, 1, 0)), FirstOf(list, Col(1, 0, 0))) << "the world lies under the overlay";

    // A Box that met no matching vertex keeps its inverted starting limits, which is what empty()
    // reports.
    world.Find("Bar")->transform().SetPosition(Vec3{0, 0, -10});
    EXPECT_TRUE(BoxOf(Paint(), Col(0, 1, 0)).empty()) << "nothing is drawn behind the camera";
}

// A bar turned inside its world-space canvas (as the customers' bars turn to the camera) draws turned: a quarter fill
// from the left edge shows on the right once the bar is turned half round, and a quarter turn about y leaves an edge.
TEST_F(PainterTest, ObjectsTurnedInsideAWorldSpaceCanvasDrawTurnedAboutTheirPivot) {
    Load(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
        {"name": "Bars", "position": [0, 0, 10], "components": [
            {"type": "Canvas", "renderMode": "WorldSpace"}, {"type": "RectTransform", "sizeDelta": [4, 1]}],
         "children": [{"name": "Bar", "components": [{"type": "RectTransform", "sizeDelta": [4, 1]}], "children": [)" +
         ImageObject("Fill", 0, 0, 4, 1, "[1, 0, 0, 1]",
                     R"(, "imageType": "Filled", "fillMethod": "Horizontal", "fillAmount": 0.25)") +
         "]}]}]}");
    // The fill is the left metre of a 4 m bar centred on the view, from -2 m to -1 m, so it spans
    // about x 515..578.
    const Box flat = BoxOf(Paint(), Col(1, 0, 0));
    ASSERT_FALSE(flat.empty());
    EXPECT_LT(flat.maxX, 640.0f - 1.0f) << "unturned, the fill grows from the left";

    world.Find("Bars/Bar")->transform().SetLocalRotation(Quat::Euler({0.0f, 180.0f, 0.0f}));
    const Box turned = BoxOf(Paint(), Col(1, 0, 0));
    ASSERT_FALSE(turned.empty());
    EXPECT_GT(turned.minX, 640.0f + 1.0f) << "turned half round about its centre, it grows from the right";
    // A half turn mirrors the fill about the pivot at x 640, to about 702..765. Its outer edge
    // must be as far from the centre as before, which a turn about the fill's own centre would not
    // give.
    EXPECT_NEAR(turned.maxX - 640.0f, 640.0f - flat.minX, 0.5f);

    // The rotation is set, not added, so this is a quarter turn from the unturned pose. The bar
    // then lies along the camera's line of sight and all its corners project close to x 640.
    world.Find("Bars/Bar")->transform().SetLocalRotation(Quat::Euler({0.0f, 90.0f, 0.0f}));
    EXPECT_LT(BoxOf(Paint(), Col(1, 0, 0)).width(), 1.0f) << "edge on, the bar is a sliver";
}

} // namespace
} // namespace bistro::testing
