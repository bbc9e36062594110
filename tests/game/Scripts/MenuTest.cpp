/*
 * Drives the interface hub through its menu flows and checks the panels, time scale, mixer, stored
 * data and log that result. The first test presses real widgets, while the others mostly call the
 * hub's handlers directly or move the sliders, whose change bindings lead to the same hub. Each
 * test calls Load() before it touches the scene, because that call builds the objects and runs the
 * start steps. Values that the start steps are to read must be stored before it.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "tests/game/Scripts/InterfaceFixture.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {
namespace {

using MenuTest = InterfaceFixture;

TEST_F(MenuTest, PlayThenPauseThenHomeThroughTheButtonsLeavesTheMenuRunning) {
    Load();
    // Moves the view off its place, so the position check after Play can pass only if Play itself
    // set it.
    game.Find("Player/View")->transform().SetLocalPosition({3, 3, 3});
    ASSERT_TRUE(PressWidget(game.world(), "UI/MainMenu/PlayButton"));
    game.Step();
    EXPECT_FALSE(On("MenuCamera"));
    EXPECT_FALSE(On("UI/MainMenu"));
    EXPECT_TRUE(On("UI/Gameplay"));
    EXPECT_EQ(game.Find("Player/View")->transform().localPosition(), (Vec3{0, 1.7f, -0.5f})) << "view reset";
    EXPECT_TRUE(On("UI/Fade"));
    // The fade clip lasts 0.5 s and its last event calls DisableSelf, so it has to be checked soon
    // after the press, while the object is still on.
    EXPECT_TRUE(game.Get<Animation>("UI/Fade")->IsPlaying("FadeEffect"));

    // The order of presses matters: PauseButton sits in the Gameplay panel, which Play turns on,
    // and HomeButton in the Pause panel, which this press turns on.
    ASSERT_TRUE(PressWidget(game.world(), "UI/Gameplay/PauseButton"));
    game.Step();
    EXPECT_EQ(game.world().time.timeScale, 0.0f);
    EXPECT_TRUE(On("UI/Pause"));
    EXPECT_FALSE(On("UI/Gameplay"));

    // The interface takes touches at time scale 0.
    ASSERT_TRUE(PressWidget(game.world(), "UI/Pause/HomeButton"));
    game.Step();
    EXPECT_EQ(game.world().time.timeScale, 1.0f);
    EXPECT_FALSE(On("UI/Pause"));
    EXPECT_FALSE(On("UI/Gameplay"));
    EXPECT_TRUE(On("UI/MainMenu"));
    EXPECT_TRUE(On("MenuCamera"));
    EXPECT_TRUE(On("Player")) << "home does not stop the game";
}

TEST_F(MenuTest, EveryMenuButtonPlaysTheClickAndPanelsSwapWithTheMainMenu) {
    Load();
    // PressAndHear stops the click before calling the handler, so a sound left over from an
    // earlier press cannot satisfy the check.
    EXPECT_TRUE(PressAndHear("PauseButton"));
    EXPECT_EQ(game.world().time.timeScale, 0.0f);
    EXPECT_TRUE(PressAndHear("ResumeButton"));
    EXPECT_EQ(game.world().time.timeScale, 1.0f);
    EXPECT_FALSE(On("UI/Pause"));
    EXPECT_TRUE(On("UI/Gameplay"));

    struct Case {
        const char* open;
        const char* close;
        const char* panel;
    };
    // The rows share one scene. Each ends with the main menu on again, which gives the next row a
    // visible menu for its open handler to hide.
    for (const Case& c : {Case{"SettingOpenButton", "SettingCloseButton", "UI/Settings"},
                          Case{"OnDailyRewardPanel", "OffDailyRewardPanel", "UI/DailyReward"},
                          Case{"ExitOpenButton", "ExitNoButton", "UI/Exit"}}) {
        SCOPED_TRACE(c.panel);
        EXPECT_TRUE(PressAndHear(c.open));
        EXPECT_TRUE(On(c.panel));
        EXPECT_FALSE(On("UI/MainMenu"));
        EXPECT_TRUE(PressAndHear(c.close));
        EXPECT_FALSE(On(c.panel));
        EXPECT_TRUE(On("UI/MainMenu"));
    }
    // Checked after ExitOpenButton and ExitNoButton have run, so neither opening nor declining the
    // exit panel may request the quit.
    EXPECT_FALSE(game.world().QuitRequested());
    EXPECT_TRUE(PressAndHear("ExitYesButton"));
    EXPECT_TRUE(game.world().QuitRequested());
}

TEST_F(MenuTest, RestartWhilePausedRunsAtOnceAndLoadsGameplayThreeSecondsLater) {
    Load();
    // Pausing sets the time scale to 0, so the 1 expected below must come from RestartButton.
    game.Call(kHub, "PauseButton");
    EXPECT_TRUE(PressAndHear("RestartButton"));
    EXPECT_EQ(game.world().time.timeScale, 1.0f);
    EXPECT_TRUE(On("UI/Loading"));
    // 2.9 s stays just short of the three-second delay, and the further 0.2 s makes 3.1 s and
    // crosses it. The active scene name is empty until then because Load() built the scene from
    // text.
    game.Seconds(2.9);
    EXPECT_EQ(game.scenes().activeScene(), "");
    EXPECT_TRUE(On("UI/Loading"));
    game.Seconds(0.2);
    EXPECT_EQ(game.scenes().activeScene(), "Gameplay");
    // The reloaded scene's own interface took over, from scene data.
    ASSERT_NE(UIManager::instance(), nullptr);
    // hub() looks the component up by path on each call, so it finds the one in the reloaded
    // scene, and the static instance has to agree with it.
    EXPECT_EQ(UIManager::instance(), &hub());
    EXPECT_FALSE(On("UI/Loading"));
    EXPECT_TRUE(On("UI/MainMenu"));
}

TEST_F(MenuTest, VolumeSlidersStoreTheirValueAndSetTheMixerInDecibels) {
    Load();
    struct Case {
        float value;
        // Expected level is 20 * log10(value) with a floor of -80: 0.5 gives -6.0206 and 0.1 gives
        // -20, while 0.00005 would give about -86 and is held at -80, as is 0, which has no
        // logarithm.
        float decibels;
    };
    // Each value differs from the one before, so the slider reports a change.
    for (const Case& c :
         {Case{1.0f, 0.0f}, Case{0.5f, -6.0206f}, Case{0.0f, -80.0f}, Case{0.1f, -20.0f}, Case{0.00005f, -80.0f}}) {
        SCOPED_TRACE(c.value);
        game.Get<Slider>("UI/Settings/Music")->SetValue(c.value);
        EXPECT_NEAR(MixerDecibels("Music"), c.decibels, 1e-3f);
        EXPECT_FLOAT_EQ(Data::Music(), c.value);
    }
    game.Get<Slider>("UI/Settings/Sound")->SetValue(0.0f);
    EXPECT_EQ(MixerDecibels("Sound"), -80.0f);
    EXPECT_EQ(Data::Sound(), 0.0f);
    EXPECT_NEAR(MixerDecibels("Music"), -80.0f, 1e-3f) << "each slider drives its own parameter";
    EXPECT_FALSE(PressAndHear("OnMusicSlider")) << "the sliders play no sound";
}

TEST_F(MenuTest, StartAppliesTheStoredVolumesWithoutStoringThemAgain) {
    Data::Music(2.0f); // out of the slider's range: shown and applied clamped, kept as stored
    Data::Sound(0.25f);
    Load();
    EXPECT_EQ(game.Get<Slider>("UI/Settings/Music")->value(), 1.0f);
    EXPECT_EQ(game.Get<Slider>("UI/Settings/Sound")->value(), 0.25f);
    EXPECT_NEAR(MixerDecibels("Music"), 0.0f, 1e-4f);
    EXPECT_NEAR(MixerDecibels("Sound"), -12.0412f, 1e-3f);
    EXPECT_EQ(Data::Music(), 2.0f) << "setting the sliders ran no change handler";
}

TEST_F(MenuTest, FreeCurrencyWithoutAnAdManagerShowsTheBalanceInTheGeneralNumberForm) {
    Load();
    struct Case {
        float balance;
        const char* shown;
    };
    // The last row covers the switch to exponent form: 25000000 is shown as 2.5E+07, with a
    // capital E, a sign and two exponent digits, while 1250.5 stays in plain decimals.
    for (const Case& c : {Case{0.0f, "0"}, Case{200.0f, "200"}, Case{1250.5f, "1250.5"}, Case{2.5e7f, "2.5E+07"}}) {
        Data::SoftCurreny(c.balance);
        EXPECT_TRUE(PressAndHear("GetFreeCurrencyButton"));
        EXPECT_EQ(TextAt("UI/MoneyBG/Money"), c.shown);
        EXPECT_EQ(Data::SoftCurreny(), c.balance) << "no advertisement, no reward";
    }
}

TEST_F(MenuTest, HandlersOfAnEmptyInterfaceWarnOncePerMissingFieldAndDoNotCrash) {
    Load(R"({"objects": [{"name": "UI", "components": [{"type": "UIManager"}]},
                         {"name": "Audio", "components": [{"type": "AudioManager"}]}]})");
    // The second round repeats every call, so a warning given per call instead of once per field
    // would be counted twice.
    for (int round = 0; round < 2; ++round) {
        for (const char* handler :
             {"PlayButton", "PauseButton", "ResumeButton", "HomeButton", "RestartButton", "SettingOpenButton",
              "SettingCloseButton", "OnDailyRewardPanel", "OffDailyRewardPanel", "ExitOpenButton", "ExitNoButton",
              "GetFreeCurrencyButton", "OnMusicSlider", "OnSoundSlider", "OnGameStartCutsceneEnd"}) {
            game.Call(kHub, handler);
        }
    }
    std::map<std::string, int> warnings;
    for (const std::string& line : game.logs().Texts(LogLevel::Warning)) {
        ++warnings[line];
    }
    for (const auto& [line, count] : warnings) {
        if (line != "UIManager: no GameManager in the scene") { // the hub is no field: each step says so
            EXPECT_EQ(count, 1) << line;
        }
    }
    for (const char* line : {"UIManager: mainMenuPanel is not set", "UIManager: pausePanel is not set",
                             "UIManager: exitPanel is not set", "UIManager: musicSlider is not set",
                             "UIManager: userCurrency is not set", "AudioManager: buttonSound is not set"}) {
        // Indexing the map with a line that was never logged yields 0, so an absent warning fails
        // here just as a repeated one does.
        EXPECT_EQ(warnings[line], 1) << line;
    }
    // These calls come after the warnings were counted, so they are checked only for their
    // effects, not for what they log.
    hub().AddXP(1.0f);
    hub().PlayTheFadeEffectAnim();
    hub().EnableDOF(true);
    // RestartButton ran in the loop above, and four seconds is enough to pass its three-second
    // delay.
    game.Seconds(4.0);
    EXPECT_EQ(Data::XP(), 0.0f) << "the level still completes without a bar";
    EXPECT_EQ(game.scenes().activeScene(), "Gameplay") << "the restart still loads";
}

} // namespace
} // namespace bistro::testing
