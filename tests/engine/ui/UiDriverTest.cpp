/*
 * Checks the helpers that let tests press interface objects by path, against the shared dispatch
 * scene. A press is only queued, so its click lands in the Clicks component's lines once a later
 * frame dispatches it. A press that cannot work must raise a test failure saying why, return false
 * and leave no touch behind.
 */
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "tests/engine/ui/UiFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

class UiDriverTest : public UiTest {
protected:
    UiDriverTest() { Load(DispatchScene()); }
};

TEST_F(UiDriverTest, PressWidgetClicksThroughTheRealDispatchInTheNextFrame) {
    EXPECT_TRUE(PressWidget(world, "UI/ButtonB"));
    EXPECT_TRUE(Clicked().empty());
    Frames(1);
    EXPECT_EQ(Clicked(), (Lines{"click 2"}));

    // A label presses the button it belongs to; a non-interactable button is pressed and swallows the touch.
    EXPECT_TRUE(PressWidget(world, "UI/ButtonA/Label"));
    // Disabled's centre lies over ButtonA, so a touch falling through it would add a second "click
    // 1" below.
    EXPECT_TRUE(PressWidget(world, "UI/Disabled"));
    EXPECT_TRUE(PressWidget(world, "Top/TopButton"));
    Frames(2);
    EXPECT_EQ(Clicked(), (Lines{"click 2", "click 1", "click 9"}));
    EXPECT_EQ(WidgetCentre(world, "UI/ButtonA"), P(0, 0));
}

TEST_F(UiDriverTest, PressWidgetFailsClearlyAndInjectsNothingWhenNothingCanBePressed) {
    struct Case {
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {"UI/Nope", "no object at 'UI/Nope'"},
        {"UI/Popup", "'UI/Popup' is inactive"},
        {"UI/Panel", "nothing clickable at 'UI/Panel'"},
        {"UI/Behind", "is covered by 'UI/Panel'"},
        {"World/WorldButton", "'World/WorldButton' lies under no screen canvas"},
        {"Game", "'Game' lies under no screen canvas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Starts true so that the check below proves the call returned false; the macro catches
        // the expected failure and matches part of its message.
        bool pressed = true;
        EXPECT_NONFATAL_FAILURE(pressed = PressWidget(world, c.path), c.message);
        EXPECT_FALSE(pressed);
    }
    Frames(2);
    EXPECT_TRUE(Clicked().empty());
    EXPECT_TRUE(world.System<InputSystem>().FrameTouches().empty());
}

} // namespace
} // namespace bistro::testing
