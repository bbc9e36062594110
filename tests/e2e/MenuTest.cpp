#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TextForm.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "game/Scripts/ApplovinAdManager.h"
#include "game/Scripts/AudioManager.h"
#include "game/Scripts/Data.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {
namespace {

constexpr const char* kMenu = "UI/MainMenuPanel";
constexpr const char* kPlay = "UI/MainMenuPanel/PlayButton";
constexpr const char* kPause = "UI/GameplayPanel/PauseButton";

/// The shipped "Gameplay" scene on a later run (the opening cutscene seen), its menus driven through the real
/// widgets: each press is a finger down and up on the widget's centre, hit-tested and clicked in the next frame.
class ShippedMenus : public ::testing::Test {
protected:
    ShippedMenus() { Data::FirstTimePlayCutscene(1); }

    bool Open() {
        if (!game.LoadScene("Gameplay")) {
            return false;
        }
        game.Step();
        return true;
    }
    /// Presses each widget in turn, one frame each.
    void Press(const std::vector<const char*>& paths) {
        for (const char* path : paths) {
            EXPECT_TRUE(PressWidget(game.world(), path)) << path;
            game.Step();
        }
    }
    bool On(const char* path) {
        GameObject* object = game.Find(path);
        return object && object->activeInHierarchy();
    }
    AudioSource& click() { return *game.Get<AudioSource>("AudioManager/ButtonSound"); }
    float timeScale() { return game.world().time.timeScale; }

    /// Every live object below the roots that carries a T.
    template <class T> int CountLive() {
        int count = 0;
        std::vector<GameObject*> open = game.world().Roots();
        while (!open.empty()) {
            GameObject* object = open.back();
            open.pop_back();
            if (object->IsAlive() && object->GetComponent<T>()) {
                ++count;
            }
            for (Transform* child : object->transform().children()) {
                open.push_back(&child->gameObject());
            }
        }
        return count;
    }

    TestGame game;
};

// Each row starts on a fresh load of the scene at the main menu, presses its buttons in order, and checks the panels
// the last press leaves on and off, the time scale and the button sound of that last press.
TEST_F(ShippedMenus, EachMenuButtonSwitchesItsPanelsAndPlaysTheClick) {
    struct Row {
        const char* name;
        std::vector<const char*> presses;
        std::vector<const char*> on;
        std::vector<const char*> off;
        float timeScale;
    };
    const std::vector<Row> rows = {
        {"play", {kPlay}, {"UI/GameplayPanel", "Player"}, {kMenu, "Cameras/CM_MainMenu"}, 1},
        {"pause", {kPlay, kPause}, {"UI/PausePanel"}, {"UI/GameplayPanel"}, 0},
        {"resume", {kPlay, kPause, "UI/PausePanel/ResumeButton"}, {"UI/GameplayPanel"}, {"UI/PausePanel"}, 1},
        {"home",
         {kPlay, kPause, "UI/PausePanel/HomeButton"},
         {kMenu, "Cameras/CM_MainMenu", "Player"},
         {"UI/PausePanel", "UI/GameplayPanel"},
         1},
        {"settings", {"UI/MainMenuPanel/SettingsButton"}, {"UI/SettingPanel"}, {kMenu}, 1},
        {"settings closed",
         {"UI/MainMenuPanel/SettingsButton", "UI/SettingPanel/CloseButton"},
         {kMenu},
         {"UI/SettingPanel"},
         1},
        {"daily reward", {"UI/MainMenuPanel/DailyRewardButton"}, {"UI/DailyRewardPanel"}, {kMenu}, 1},
        {"daily reward closed",
         {"UI/MainMenuPanel/DailyRewardButton", "UI/DailyRewardPanel/CloseButton"},
         {kMenu},
         {"UI/DailyRewardPanel"},
         1},
        {"exit", {"UI/MainMenuPanel/ExitButton"}, {"UI/ExitPanel"}, {kMenu}, 1},
        {"exit declined", {"UI/MainMenuPanel/ExitButton", "UI/ExitPanel/NoButton"}, {kMenu}, {"UI/ExitPanel"}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A scene load keeps the time scale, as the engine it stands in for does: a paused row must not leak.
        game.world().time.timeScale = 1.0f;
        ASSERT_TRUE(Open());
        std::vector<const char*> before(row.presses.begin(), row.presses.end() - 1);
        Press(before);
        click().Stop();
        Press({row.presses.back()});
        EXPECT_TRUE(click().isPlaying()) << "the button sound";
        for (const char* path : row.on) {
            EXPECT_TRUE(On(path)) << path << " should be on";
        }
        for (const char* path : row.off) {
            EXPECT_FALSE(On(path)) << path << " should be off";
        }
        EXPECT_EQ(timeScale(), row.timeScale);
        EXPECT_FALSE(game.world().QuitRequested());
    }
}

TEST_F(ShippedMenus, ExitConfirmedAsksTheProgramToQuit) {
    ASSERT_TRUE(Open());
    Press({"UI/MainMenuPanel/ExitButton", "UI/ExitPanel/YesButton"});
    EXPECT_TRUE(game.world().QuitRequested());
}

TEST_F(ShippedMenus, TheDailyRewardButtonsPayAndShowTheBalance) {
    Data::SoftCurreny(50.0f);
    ASSERT_TRUE(Open());
    Press({"UI/MainMenuPanel/DailyRewardButton", "UI/DailyRewardPanel/Reward100Button"});
    EXPECT_EQ(Data::SoftCurreny(), 150.0f);
    EXPECT_EQ(game.Get<Text>("UI/SoftCurrencyBG/UserCurrency")->text, "150");
    Press({"UI/DailyRewardPanel/MysteryButton"});
    const float paid = Data::SoftCurreny() - 150.0f;
    EXPECT_GE(paid, 500.0f);
    EXPECT_LE(paid, 1499.0f);
    EXPECT_EQ(game.Get<Text>("UI/SoftCurrencyBG/UserCurrency")->text, ToText(Data::SoftCurreny()));
}

// Restart from the pause menu: running time again at once, the loading panel for three seconds, then a fresh scene
// that keeps the first sound singleton and ad manager, with the music still playing.
TEST_F(ShippedMenus, RestartWhilePausedReloadsTheSceneAfterThreeSecondsKeepingOneOfEachSingleton) {
    ASSERT_TRUE(Open());
    // Held by handle: a singleton that failed to survive the load reads absent instead of dangling.
    const Ref<AudioManager> audio(AudioManager::Instance());
    const Ref<ApplovinAdManager> ads(ApplovinAdManager::Instance());
    ASSERT_TRUE(audio);
    ASSERT_TRUE(ads);
    Press({kPlay, kPause});
    ASSERT_EQ(timeScale(), 0.0f);
    GameObject* oldMenu = game.Find(kMenu);

    Press({"UI/PausePanel/RestartButton"});
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(On("UI/LoadingPanel"));
    game.Seconds(2.8);
    EXPECT_EQ(game.Find(kMenu), oldMenu) << "not reloaded before three seconds";

    game.Seconds(0.4);
    game.Step();
    ASSERT_NE(game.Find(kMenu), oldMenu) << "reloaded";
    EXPECT_TRUE(On(kMenu));
    EXPECT_FALSE(On("UI/LoadingPanel"));
    EXPECT_EQ(CountLive<AudioManager>(), 1);
    EXPECT_EQ(CountLive<ApplovinAdManager>(), 1);
    ASSERT_TRUE(audio) << "the first sound singleton lives on";
    ASSERT_TRUE(ads) << "the first ad manager lives on";
    EXPECT_EQ(AudioManager::Instance(), audio.Get());
    EXPECT_EQ(ApplovinAdManager::Instance(), ads.Get());
    ASSERT_TRUE(audio->gameplayMusic);
    EXPECT_TRUE(audio->gameplayMusic->isPlaying());

    // The reloaded menu works with the kept sound singleton.
    click().Stop();
    Press({kPlay});
    EXPECT_TRUE(On("UI/GameplayPanel"));
    EXPECT_TRUE(click().isPlaying());
}

// The loading screen covers the pause menu while a restart waits, so a finger cannot resume from it; the phone's back
// key must not either: the menu's resume, then the HUD's pause, would stop the game clock that the wait runs on and
// leave the player under the loading screen for good.
TEST_F(ShippedMenus, TheBackKeyCannotPauseARestartUnderWay) {
    ASSERT_TRUE(Open());
    GameObject* oldMenu = game.Find(kMenu);
    Press({kPlay, kPause, "UI/PausePanel/RestartButton"});
    EXPECT_FALSE(On("UI/PausePanel")) << "the loading screen replaces the pause menu";
    ScriptedInput& keys = game.world().System<ScriptedInput>();
    for (int i = 0; i < 3; ++i) {
        keys.Hold(KeyCode::Escape);
        game.Step();
        keys.Release(KeyCode::Escape);
        game.Step();
        EXPECT_EQ(timeScale(), 1.0f) << "back key " << i + 1;
    }
    game.Seconds(3.2);
    game.Step();
    EXPECT_NE(game.Find(kMenu), oldMenu) << "the restart completes";
}

// The first run: the cutscene plays instead of the menu; its end, played out or skipped, brings back the backdrops,
// the menu seen through the menu camera and the player.
TEST_F(ShippedMenus, TheOpeningCutsceneEndsIntoTheMenu) {
    struct Row {
        const char* name;
        bool skip;
    };
    for (const Row row : {Row{"played to its end", false}, Row{"skipped", true}}) {
        SCOPED_TRACE(row.name);
        Data::FirstTimePlayCutscene(0);
        ASSERT_TRUE(Open());
        ASSERT_TRUE(On("Cutscene_GameStart"));
        for (const char* path : {kMenu, "UI/SoftCurrencyBG", "UI/XPBG", "Player"}) {
            EXPECT_FALSE(On(path)) << path;
        }
        if (row.skip) {
            game.Seconds(1.0);
            Press({"Cutscene_GameStart/CaptionCanvas/SkipButton"});
        } else {
            game.Seconds(7.9);
            EXPECT_TRUE(On("Cutscene_GameStart")) << "still playing before its eight seconds";
            game.Seconds(0.2);
        }
        EXPECT_FALSE(On("Cutscene_GameStart"));
        for (const char* path : {kMenu, "UI/SoftCurrencyBG", "UI/XPBG", "Player"}) {
            EXPECT_TRUE(On(path)) << path;
        }
        EXPECT_TRUE(On("Cameras/CM_MainMenu"));
    }
}

} // namespace
} // namespace bistro::testing
