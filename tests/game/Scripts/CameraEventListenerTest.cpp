#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

/// The camera lines logged so far, in order.
std::vector<std::string> CameraLines(TestGame& game) {
    std::vector<std::string> out;
    for (const std::string& line : game.logs().Texts()) {
        if (line.rfind("Camera ", 0) == 0) {
            out.push_back(line);
        }
    }
    return out;
}

using CameraLog = GameplayRigFixture;

TEST_F(CameraLog, EachSwitchOfTheLiveCameraIsLoggedWithTheCamerasName) {
    ASSERT_TRUE(loaded);
    // The menu camera was live from the scene load until Play switched it off.
    EXPECT_EQ(CameraLines(game),
              (std::vector<std::string>{"Camera Activated: CM_MainMenu", "Camera Deactivated: CM_MainMenu"}));

    game.logs().Clear();
    GameObject& cooking = *game.Find("Kitchen/CookStation/CM_Cooking");
    cooking.SetActive(true);
    game.Step(kDt);
    cooking.SetActive(false);
    game.Step(kDt);
    EXPECT_EQ(CameraLines(game),
              (std::vector<std::string>{"Camera Activated: CM_Cooking", "Camera Deactivated: CM_Cooking"}));
}

} // namespace
} // namespace bistro::testing
