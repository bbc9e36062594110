/*
 * Checks the start of the game from the first scene to the restaurant, once inside the test
 * process and once as the real program. Both follow the stored cutscene mark: it decides what the
 * first and later runs show, and it must reach the save file.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/data/SceneManager.h"
#include "game/Scripts/Data.h"
#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

// A path that finds nothing counts as inactive, so only a true result proves that the object
// exists.
bool Active(TestGame& game, std::string_view path) {
    GameObject* go = game.Find(path);
    return go && go->activeInHierarchy();
}

// The shipped game as a player starts it: the splash, then the restaurant; the opening cutscene only on the very
// first run, the main menu on every later one.
TEST(BootToGameplay, FirstRunPlaysTheCutsceneLaterRunsShowTheMenu) {
    TestGame game;
    ASSERT_TRUE(game.scenes().LoadFirstScene());
    EXPECT_EQ(game.scenes().activeScene(), "Boot");
    // Together with the 0.2 s below, this pins the scene change between 2.9 and 3.1 s.
    game.Seconds(2.9);
    EXPECT_EQ(game.scenes().activeScene(), "Boot");
    EXPECT_EQ(Data::FirstTimePlayCutscene(), 0);
    game.Seconds(0.2);
    ASSERT_EQ(game.scenes().activeScene(), "Gameplay");
    game.Step();
    EXPECT_EQ(Data::FirstTimePlayCutscene(), 1);
    EXPECT_TRUE(Active(game, "Cutscene_GameStart"));
    EXPECT_FALSE(Active(game, "UI/MainMenuPanel"));
    EXPECT_FALSE(Active(game, "Player"));

    // The stored mark has to survive the new run, or the cutscene would play again.
    game.NewRun();
    ASSERT_TRUE(game.scenes().LoadFirstScene());
    game.Seconds(3.2);
    ASSERT_EQ(game.scenes().activeScene(), "Gameplay");
    game.Step();
    EXPECT_FALSE(Active(game, "Cutscene_GameStart"));
    EXPECT_TRUE(Active(game, "UI/MainMenuPanel"));
    EXPECT_TRUE(Active(game, "Player"));
}

TEST(BootToGameplay, TheProgramRunsBootThenGameplayAndSavesTheCutsceneMark) {
    TempDir data;
    // Eight seconds leave ample room after the splash of about 3 s.
    RunResult run = RunBistro({"--headless", "--seconds", "8", "--data-dir", data.path().string(), "--verbose"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("scene loaded: Boot"), std::string::npos);
    EXPECT_NE(run.err.find("scene loaded: Gameplay"), std::string::npos);
    nlohmann::json progress = nlohmann::json::parse(data.Read("progress.json"));
    EXPECT_EQ(progress["ints"]["FirstTimePlayCutscene"], 1);
}

} // namespace
} // namespace bistro::testing
