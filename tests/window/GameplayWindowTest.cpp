// The real Gameplay scene in this process, in a window on offscreen GL, driven through SDL's event queue as a
// player's mouse would drive it.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/CameraProbe.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "tests/support/UiDriver.h"
#include "tests/window/GameWindow.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

void PushKey(Uint32 type, SDL_Scancode code) {
    SDL_Event event{};
    event.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = code;
    event.key.keysym.sym = SDL_GetKeyFromScancode(code);
    SDL_PushEvent(&event);
}

/// The Gameplay scene of a returning player (no opening cutscene) in a window, at 60 frames a second.
class GameplayWindowTest : public GameWindowTest {
protected:
    /// Past the splash to the main menu, then Play pressed with the mouse: the first-person view of the kitchen.
    void Play() {
        Frames(240); // past the 3 s splash: the returning player's main menu
        GameObject* menu = world().Find("UI/MainMenuPanel");
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->activeInHierarchy());
        Click(WidgetCentre(world(), "UI/MainMenuPanel/PlayButton"), /*holdFrames*/ 2);
        Frames(57);
        EXPECT_FALSE(menu->activeInHierarchy());
    }
};

TEST_F(GameplayWindowTest, PressingPlayThroughTheEventQueueHidesTheMainMenu) {
    Play();
    // One more frame, read back before it is shown: the first-person view of the kitchen.
    Shoot("play.png");
}

// Esc (a phone's back key arrives as the same key) presses the pause button while playing, then closes the pause
// panel it opened.
TEST_F(GameplayWindowTest, EscapePausesAndResumes) {
    Play();
    GameObject* pause = world().Find("UI/PausePanel");
    GameObject* gameplay = world().Find("UI/GameplayPanel");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(gameplay, nullptr);
    ASSERT_TRUE(gameplay->activeInHierarchy());
    for (const SDL_Scancode key : {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_AC_BACK}) {
        PushKey(SDL_KEYDOWN, key);
        Frames(2);
        PushKey(SDL_KEYUP, key);
        Frames(30);
        EXPECT_TRUE(pause->activeInHierarchy()) << SDL_GetScancodeName(key);
        EXPECT_FALSE(gameplay->activeInHierarchy());
        PushKey(SDL_KEYDOWN, key);
        Frames(2);
        PushKey(SDL_KEYUP, key);
        Frames(30);
        EXPECT_FALSE(pause->activeInHierarchy()) << SDL_GetScancodeName(key);
        EXPECT_TRUE(gameplay->activeInHierarchy());
    }
}

// 60 frames a second over 50 physics steps: the view camera rides on the player's interpolated body, so while the
// player walks at a constant speed it moves about the same distance in every frame drawn.
TEST_F(GameplayWindowTest, TheViewMovesEvenlyWhileWalking) {
    Play();
    GameObject* camera = world().Find("Player/MainCamera");
    ASSERT_NE(camera, nullptr);
    std::vector<Vec3> drawn;
    loop->drawnHandlers.push_back([&] { drawn.push_back(camera->transform().position()); });
    // Forward, toward the kitchen door (it opens before the player reaches it).
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_W);
    Frames(45);
    PushKey(SDL_KEYUP, SDL_SCANCODE_W);
    Frames(1);
    ASSERT_EQ(drawn.size(), 46u);
    // The stand-in stick eases in over about twenty frames; from then on the player walks at a constant speed.
    std::vector<float> steps;
    for (size_t i = 22; i < 45; ++i) {
        steps.push_back(Scale(drawn[i] - drawn[i - 1], {1, 0, 1}).Length());
    }
    float mean = 0.0f;
    for (const float step : steps) {
        mean += step / static_cast<float>(steps.size());
    }
    EXPECT_NEAR(mean, 5.0f / 60.0f, 0.005f); // the walking speed, 5 m/s
    for (size_t i = 0; i < steps.size(); ++i) {
        EXPECT_NEAR(steps[i], mean, 0.1f * mean) << "frame " << i + 22;
    }
}

// Backing into the kitchen's north wall: the view camera sits 0.5 m behind the body's centre and the capsule's
// radius is 0.4, so without its probe the camera ends up inside the wall and the wall's inside faces fill the
// screen. With the probe every frame still shows the kitchen.
TEST_F(GameplayWindowTest, BackingIntoAWallNeverFillsTheViewWithTheWall) {
    Play();
    GameObject* player = world().Find("Player");
    GameObject* camera = world().Find("Player/MainCamera");
    ASSERT_NE(player, nullptr);
    ASSERT_NE(camera, nullptr);
    CameraProbe* probe = camera->GetComponent<CameraProbe>();
    ASSERT_NE(probe, nullptr);
    // The middle of the view, clear of the on-screen controls and the top bars.
    const Region middle{"middle", 170, 60, 300, 140};
    // The share of the middle's pixels within a few steps of its mean colour, and that mean, for each frame of a
    // walk backwards from 2 m in front of the wall, facing away from it.
    const auto backUp = [&](std::vector<std::vector<double>>& means) {
        player->transform().SetPosition({-23.0f, 4.24f, 17.2f});
        camera->GetComponent<FirstPersonLook>()->LookAngles({180.0f, 0.0f});
        Frames(10);
        std::vector<double> flat;
        PushKey(SDL_KEYDOWN, SDL_SCANCODE_S);
        for (int i = 0; i < 50; ++i) {
            std::string error;
            loop->RunFrame(1.0 / 60.0);
            ASSERT_TRUE(window->SaveScreenshot(data / "frame.png", error)) << error;
            loop->Swap();
            const Image image = Image::Load(data / "frame.png");
            const std::vector<double> mean = MeanColor(image, middle);
            int near = 0;
            for (int y = middle.y; y < middle.y + middle.height; ++y) {
                for (int x = middle.x; x < middle.x + middle.width; ++x) {
                    const uint8_t* p = image.At(x, y);
                    near +=
                        std::abs(p[0] - mean[0]) < 8 && std::abs(p[1] - mean[1]) < 8 && std::abs(p[2] - mean[2]) < 8;
                }
            }
            if (near > 0.95 * middle.width * middle.height) {
                means.push_back(mean);
            }
        }
        PushKey(SDL_KEYUP, SDL_SCANCODE_S);
        Frames(2);
        EXPECT_GT(player->transform().position().z, 19.1f); // against the wall: the capsule stops at 19.2
    };
    // The fault first, so the measure is known to see it: without the probe the wall fills the view.
    probe->SetEnabled(false);
    std::vector<std::vector<double>> filled;
    backUp(filled);
    ASSERT_FALSE(filled.empty());
    probe->SetEnabled(true);
    std::vector<std::vector<double>> withProbe;
    backUp(withProbe);
    EXPECT_TRUE(withProbe.empty()) << withProbe.size() << " frames filled with one colour";
}

} // namespace
} // namespace bistro::testing
