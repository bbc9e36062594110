/*
 * Checks the screen rectangles computed from anchors, pivot, size and scale against values worked
 * out by hand. One scene covers the usual ways to place a rectangle, and the tests then change the
 * screen size or the canvas's matching and ask for the rectangles again. A rectangle is given as
 * its lower-left corner and its size, with y pointing up. World-space canvases are measured in
 * their own units, not in pixels.
 */
#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace bistro::testing {
namespace {

class LayoutTest : public UiTest {
protected:
    // Rt takes a position, a size and optional extra fields. Where the anchors are apart, the size
    // is added to the anchored span, so -40 means 40 less than the parent.
    LayoutTest() {
        Load(R"({"objects": [
            {"name": "UI", "components": [{"type": "Canvas"}], "children": [
                {"name": "Centered", "components": [)" +
             Rt(0, -100, 400, 120) + R"(], "children": [
                    {"name": "Corner", "components": [)" +
             Rt(10, 10, 50, 50, R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0])") + R"(]},
                    {"name": "Group", "children": [
                        {"name": "Fill", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0, 0], "anchorMax": [1, 1])") + R"(]}]}]},
                {"name": "Stretch", "components": [)" +
             Rt(0, 0, -40, -40, R"("anchorMin": [0, 0], "anchorMax": [1, 1])") + R"(]},
                {"name": "TopRight", "components": [)" +
             Rt(-10, -10, 200, 50, R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1])") + R"(]},
                {"name": "Bar", "components": [)" +
             Rt(0, -20, -200, 30, R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1])") + R"(]},
                {"name": "Scaled", "scale": [2, 2, 1], "components": [)" +
             Rt(0, 0, 100, 100) + R"(], "children": [
                    {"name": "Inner", "components": [)" +
             Rt(0, 0, 10, 10, R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1])") + R"(]}]}]},
            {"name": "Bars", "components": [{"type": "Canvas", "renderMode": "WorldSpace"},
                                            {"type": "RectTransform", "sizeDelta": [2, 0.5]}], "children": [
                {"name": "Fill", "components": [)" +
             Rt(0, 0, 0, 0, R"("anchorMin": [0, 0], "anchorMax": [0.5, 1])") + R"(]}]},
            {"name": "Loose", "components": [)" +
             Rt(0, 0, 10, 10) + R"(]}
        ]})");
    }
};

struct Expected {
    const char* path;
    Rect atReference; ///< at 1920x1080, where a reference unit is a pixel
};

// Worked out from a screen centre of (960, 540). Centered is 100 below it, so its corner is at 960
// - 200 = 760 and 440 - 60 = 380. Inner ends at the top-right corner of Scaled, (1060, 640), and
// its 10 units are doubled to 20.
const std::vector<Expected> kLayout = {
    {"UI/Centered", {{760, 380}, {400, 120}}},            // pivot at the centre, offset down
    {"UI/Centered/Corner", {{770, 390}, {50, 50}}},       // bottom-left of its parent, inset
    {"UI/Centered/Group/Fill", {{760, 380}, {400, 120}}}, // an object without a rect passes its parent's through
    {"UI/Stretch", {{20, 20}, {1880, 1040}}},             // anchors apart: the size follows the parent
    {"UI/TopRight", {{1710, 1020}, {200, 50}}},           // pinned to the top-right corner by anchors and pivot
    {"UI/Bar", {{100, 1030}, {1720, 30}}},                // stretched across the top
    {"UI/Scaled", {{860, 440}, {200, 200}}},              // a local scale grows it about its pivot
    {"UI/Scaled/Inner", {{1040, 620}, {20, 20}}},         // and everything inside it
};

TEST_F(LayoutTest, RectanglesFollowAnchorsPivotAndSizeAndScaleWithTheScreenHeight) {
    // Both screens are 16:9, so the canvas measures 1920 by 1080 units on either and one table
    // serves both. At 720 high the scale is 2/3, which makes the 400 wide rectangle about 266.67
    // pixels.
    for (auto [width, height] : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        Screen::SetSize(width, height);
        const float scale = static_cast<float>(height) / 1080.0f;
        EXPECT_NEAR(Get<Canvas>("UI").scaleFactor(), scale, 1e-6f);
        for (const Expected& e : kLayout) {
            SCOPED_TRACE(std::string(e.path) + " at " + std::to_string(width) + "x" + std::to_string(height));
            ExpectRect(ScreenRect(e.path), Rect{e.atReference.min * scale, e.atReference.size * scale});
        }
    }
}

TEST_F(LayoutTest, AWiderScreenWidensTheCanvasAtTheSameScale) {
    Screen::SetSize(2560, 1080);
    EXPECT_FLOAT_EQ(Get<Canvas>("UI").scaleFactor(), 1.0f);
    // The centre moves to 1280, so the left edge is 1280 - 200 = 1080, while the size stays the
    // same.
    ExpectRect(ScreenRect("UI/Centered"), {{1080, 380}, {400, 120}});
    ExpectRect(ScreenRect("UI/TopRight"), {{2350, 1020}, {200, 50}});
    ExpectRect(ScreenRect("UI/Stretch"), {{20, 20}, {2520, 1040}});

    // Matching the width instead: a 1280-wide screen scales by 2/3 and the canvas grows taller.
    Screen::SetSize(1280, 1024);
    Get<Canvas>("UI").matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(Get<Canvas>("UI").scaleFactor(), 2.0f / 3.0f, 1e-6f);
    // The canvas is now 1024 / (2/3) = 1536 units high. The centre is at 512 pixels, the offset of
    // -100 becomes -66.667, and half the height is 40, which gives 405.333.
    ExpectRect(ScreenRect("UI/Centered"), {{506.667f, 405.333f}, {266.667f, 80}});
}

TEST_F(LayoutTest, WorldCanvasesLayOutOnTheirPlaneAndLooseObjectsHaveNoRectangle) {
    ExpectRect(ScreenRect("Bars"), {{-1, -0.25f}, {2, 0.5f}});
    // Anchors from 0 to 0.5 on x cover the left half of a canvas 2 wide, so the fill is 1 wide,
    // like a bar that is half full.
    ExpectRect(ScreenRect("Bars/Fill"), {{-1, -0.25f}, {1, 0.5f}});
    EXPECT_FLOAT_EQ(Get<Canvas>("Bars").scaleFactor(), 1.0f);
    // It has a RectTransform but no canvas above it, so there is nothing to lay it out against and
    // the result is empty.
    EXPECT_FALSE(Get<RectTransform>("Loose").ScreenRect().has_value());
}

} // namespace
} // namespace bistro::testing
