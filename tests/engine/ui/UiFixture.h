#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {

/// The game side of the bindings: every handler writes a line.
class Clicks : public Component {
public:
    std::vector<std::string> lines;

    void Click(int which) { lines.push_back("click " + std::to_string(which)); }
    void OnVolume() { lines.push_back("volume"); }
    void OnVolumeValue(float v) { lines.push_back("volume " + std::to_string(static_cast<int>(v * 100 + 0.5f))); }
    void OnToggle(bool on) { lines.push_back(on ? "on" : "off"); }

    static void Reflect(Reflector<Clicks>& r) {
        r.Method("Click", &Clicks::Click)
            .Method("OnVolume", &Clicks::OnVolume)
            .Method("OnVolumeValue", &Clicks::OnVolumeValue)
            .Method("OnToggle", &Clicks::OnToggle);
    }
};

/// A hold control (an on-screen run button): records its pointer hooks.
class HoldPad : public Selectable {
public:
    std::vector<std::string> lines;

    void OnPointerDown(const PointerEvent& e) override { lines.push_back("down " + std::to_string(e.fingerId)); }
    void OnDrag(const PointerEvent& e) override {
        lines.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)));
    }
    void OnPointerUp(const PointerEvent& e) override { lines.push_back(e.canceled ? "released" : "up"); }
    void OnPointerClick(const PointerEvent&) override { lines.push_back("click"); }

    static void Reflect(Reflector<HoldPad>& r) { r.Inherit<Selectable>(); }
};

/// A RectTransform as scene JSON: anchored at the parent's centre unless anchors are given.
inline std::string Rt(float x, float y, float w, float h, const std::string& extra = "") {
    return R"({"type": "RectTransform", "anchoredPosition": [)" + std::to_string(x) + ", " + std::to_string(y) +
           R"(], "sizeDelta": [)" + std::to_string(w) + ", " + std::to_string(h) + "]" +
           (extra.empty() ? "" : ", " + extra) + "}";
}

/// A button object: its rectangle, an image and a Button bound to Clicks.Click(which).
inline std::string ButtonJson(const std::string& name, float x, float y, float w, float h, int which,
                              const std::string& buttonExtra = "", const std::string& objectExtra = "") {
    return R"({"name": ")" + name + "\", " + objectExtra + R"("components": [)" + Rt(x, y, w, h) +
           R"(, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Game:Clicks", "method": "Click", "arg": )" +
           std::to_string(which) + "}]" + (buttonExtra.empty() ? "" : ", " + buttonExtra) + "}]}";
}

class UiTest : public SceneFixture {
protected:
    UiTest() {
        RegisterInputModule();
        RegisterUiModule();
        Types::Register<Clicks>();
        Types::Register<HoldPad>();
        Screen::SetSize(1280, 720);
    }
    ~UiTest() override { Screen::SetSize(1280, 720); }

    Rect ScreenRect(const std::string& path) {
        std::optional<Rect> r = Get<RectTransform>(path).ScreenRect();
        if (!r) {
            ADD_FAILURE() << path << " is under no canvas";
            return {};
        }
        return *r;
    }
    std::vector<std::string>& Clicked() { return Get<Clicks>("Game").lines; }
    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            world.Frame(dt);
        }
    }

    ScriptedInput& input = world.System<ScriptedInput>();
};

/// A screen point at 1280x720 from reference units measured from the screen centre (1920x1080 reference).
inline Vec2 P(float x, float y) { return Vec2{960 + x, 540 + y} * (720.0f / 1080.0f); }

/// The interface most dispatch tests share (reference units from the screen centre):
///   Top (sorting order 10, an earlier root): TopButton x 250..350, y -50..50 (9)
///   UI: Nested (a canvas of sorting order 5, first child) with NestedButton x -225..-175, y 25..75 (7),
///       Behind x -100..100, y -325..-275 (5), ButtonA x -400..400, y -100..100 (1) with Label x 100..200,
///       ButtonB x -450..-250 (2), Disabled x -50..50, y 30..130 (3, not interactable), Popup [off] x -150..-50 (4),
///       Panel (an image, no button) x -200..200, y -350..-250 over Behind,
///       FadeCanvas (nested, sorting order 100) with FadeOverlay: full screen, no raycast target
///   World: a world-space canvas with a button at its origin (6)
inline std::string DispatchScene() {
    return R"({"objects": [
        {"name": "Game", "components": [{"type": "Clicks"}]},
        {"name": "Top", "components": [{"type": "Canvas", "sortingOrder": 10}], "children": [)" +
           ButtonJson("TopButton", 300, 0, 100, 100, 9) + R"(]},
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Nested", "components": [{"type": "Canvas", "sortingOrder": 5}], "children": [)" +
           ButtonJson("NestedButton", -200, 50, 50, 50, 7) + "]}," + ButtonJson("Behind", 0, -300, 200, 50, 5) + "," +
           R"({"name": "ButtonA", "components": [)" + Rt(0, 0, 800, 200) +
           R"(, {"type": "Image"}, {"type": "Button", "onClick": [{"target": "Game:Clicks", "method": "Click", "arg": 1}]}],
              "children": [{"name": "Label", "components": [)" +
           Rt(150, 0, 100, 50) + R"(, {"type": "Text", "text": "Play"}]}]},)" +
           ButtonJson("ButtonB", -350, 0, 200, 200, 2) + "," +
           ButtonJson("Disabled", 0, 80, 100, 100, 3, R"("interactable": false)") + "," +
           ButtonJson("Popup", -100, 0, 100, 100, 4, "", R"("active": false, )") + "," +
           R"({"name": "Panel", "components": [)" + Rt(0, -300, 400, 100) + R"(, {"type": "Image"}]},
            {"name": "FadeCanvas", "components": [{"type": "Canvas", "sortingOrder": 100}], "children": [
                {"name": "FadeOverlay", "components": [)" +
           Rt(0, 0, 0, 0, R"("anchorMin": [0, 0], "anchorMax": [1, 1])") +
           R"(, {"type": "Image", "color": [0, 0, 0, 1], "raycastTarget": false}]}]}]},
        {"name": "World", "components": [{"type": "Canvas", "renderMode": "WorldSpace"}], "children": [)" +
           ButtonJson("WorldButton", 0, 0, 4000, 4000, 6) + R"(]}
    ]})";
}

inline void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-2f) {
    EXPECT_NEAR(actual.min.x, expected.min.x, tolerance);
    EXPECT_NEAR(actual.min.y, expected.min.y, tolerance);
    EXPECT_NEAR(actual.size.x, expected.size.x, tolerance);
    EXPECT_NEAR(actual.size.y, expected.size.y, tolerance);
}

} // namespace bistro::testing
