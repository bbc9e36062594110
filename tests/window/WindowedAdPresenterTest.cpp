// The on-screen advertisement in a real window on offscreen GL: the simulated network shows through the windowed
// presenter, and the player's mouse, pushed through SDL's event queue, closes it. The game is stopped (time scale 0)
// throughout, as it may be when an advertisement comes up over a pause menu.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads/AdService.h"
#include "engine/ads/AdSystem.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/app/EngineModules.h"
#include "engine/app/WindowedAdPresenter.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "tests/support/UiDriver.h"
#include "tests/window/GameWindow.h"

namespace bistro::testing {
namespace {

using ::testing::ElementsAre;

/// A game widget under the overlay: counts the clicks that reach it.
class ClickCounter final : public Component {
public:
    int clicks = 0;
    void Clicked() { ++clicks; }
};

const MethodInfo& CounterMethod() {
    static const bool registered = [] {
        TypeOf<ClickCounter>().AddMethod("Clicked", &ClickCounter::Clicked);
        return true;
    }();
    (void)registered;
    return *TypeOf<ClickCounter>().FindMethod("Clicked");
}

class WindowedAdPresenterTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        RegisterEngineModules();
        std::string error;
        window = Window::Open("test", kWindowWidth, kWindowHeight, error);
        ASSERT_TRUE(window) << error;

        AdSettings settings;
        settings.loadLatency = 0.0;
        network = std::make_unique<SimulatedAdNetwork>(settings);
        AdService::Install(network.get());
        world->System<AdSystem>();
        world->time.timeScale = 0.0f;
        BuildGameButton();
        loop = std::make_unique<WindowedLoop>(*window, *world);
        network->SetPresenter(std::make_unique<WindowedAdPresenter>(*world, 5.0));
        presenter = static_cast<WindowedAdPresenter*>(&network->presenter());

        for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
            FullScreenAdEvents& events = network->FullScreenEvents(format);
            events.displayed.Add([this](const std::string& id, const AdInfo&) { log.push_back("displayed " + id); });
            events.clicked.Add([this](const std::string& id, const AdInfo&) { log.push_back("clicked " + id); });
            events.hidden.Add([this](const std::string& id, const AdInfo&) { log.push_back("hidden " + id); });
        }
        network->rewardedEvents.rewardReceived.Add(
            [this](const std::string& id, const AdReward&, const AdInfo&) { log.push_back("reward " + id); });
        network->Initialize();
        Frames(1);
    }
    void TearDown() override {
        network->SetPresenter(nullptr);
        loop.reset();
        world.reset();
        AdService::Install(nullptr);
    }

    /// A game canvas whose one button covers the whole screen, so any press the overlay lets through clicks it.
    void BuildGameButton() {
        GameObject& canvas = world->CreateObject("GameCanvas");
        canvas.AddComponent<Canvas>();
        GameObject& button = world->CreateObject("Cover", &canvas.transform());
        button.AddComponent<Image>();
        counter = &button.AddComponent<ClickCounter>();
        button.AddComponent<Button>().onClick.Add(*counter, CounterMethod());
        world->Spawn(canvas);
    }

    void Frames(int n, double realDelta = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) {
            loop->RunFrame(realDelta);
            loop->Swap();
        }
    }

    /// A left click at a screen point (bottom-left origin), down and up over two frames as a player's would come.
    void Click(Vec2 point) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            PushMouse(*window, type, point);
            Frames(1);
        }
    }

    Vec2 Centre(const char* path) {
        const std::optional<Vec2> centre = WidgetCentre(*world, path);
        EXPECT_TRUE(centre) << path;
        return centre.value_or(Vec2{});
    }

    std::unique_ptr<Window> window;
    std::unique_ptr<World> world = std::make_unique<World>();
    std::unique_ptr<SimulatedAdNetwork> network;
    std::unique_ptr<WindowedLoop> loop;
    WindowedAdPresenter* presenter = nullptr;
    ClickCounter* counter = nullptr;
    std::vector<std::string> log;
};

TEST_F(WindowedAdPresenterTest, TheCloseButtonEndsAnInterstitialAndNothingBeneathIsPressed) {
    network->LoadInterstitial("inter");
    Frames(1);
    ASSERT_TRUE(network->IsInterstitialReady("inter"));
    network->ShowInterstitial("inter");
    Frames(1);
    ASSERT_TRUE(presenter->showing());
    GameObject* overlay = presenter->overlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeInHierarchy());
    EXPECT_TRUE(overlay->persistent());

    // Presses off the buttons land on the backdrop; one on the creative is a tap on the advertisement.
    Click({10, 10});
    Click(Centre(WindowedAdPresenter::kCreativePath));
    EXPECT_TRUE(presenter->showing());
    Click(Centre(WindowedAdPresenter::kClosePath));
    Frames(1);

    EXPECT_FALSE(presenter->showing());
    EXPECT_EQ(presenter->overlay(), nullptr);
    EXPECT_EQ(world->Find(WindowedAdPresenter::kRootName), nullptr);
    EXPECT_FALSE(network->showing());
    EXPECT_THAT(log, ElementsAre("displayed inter", "clicked inter", "hidden inter"));
    EXPECT_EQ(counter->clicks, 0);

    // With the overlay gone the game's widgets take presses again.
    Click({10, 10});
    EXPECT_EQ(counter->clicks, 1);
}

TEST_F(WindowedAdPresenterTest, ARewardedAdvertisementCountsDownOnTheRealClockBeforeItsRewardAndItsClose) {
    network->LoadRewarded("rew");
    Frames(1);
    network->ShowRewarded("rew");
    Frames(1);
    ASSERT_TRUE(presenter->showing());
    const Vec2 close = Centre(WindowedAdPresenter::kClosePath);

    Click(close);          // too early: the button does not work yet
    Frames(12, 1.0 / 3.0); // four seconds in
    EXPECT_TRUE(presenter->showing());
    EXPECT_THAT(log, ElementsAre("displayed rew"));

    Frames(4, 1.0 / 3.0);
    EXPECT_THAT(log, ElementsAre("displayed rew", "reward rew"));
    EXPECT_TRUE(presenter->showing());
    Click(close);
    Frames(1);
    EXPECT_FALSE(presenter->showing());
    EXPECT_THAT(log, ElementsAre("displayed rew", "reward rew", "hidden rew"));
    EXPECT_EQ(counter->clicks, 0);
}

TEST_F(WindowedAdPresenterTest, AnOverlayDestroyedByOthersEndsTheShowing) {
    network->LoadInterstitial("inter");
    Frames(1);
    network->ShowInterstitial("inter");
    Frames(1);
    ASSERT_NE(presenter->overlay(), nullptr);
    world->Destroy(*presenter->overlay());
    Frames(2);
    EXPECT_FALSE(network->showing());
    EXPECT_THAT(log, ElementsAre("displayed inter", "hidden inter"));
}

} // namespace
} // namespace bistro::testing
