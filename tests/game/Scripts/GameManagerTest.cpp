/*
 * Runs GameManager in a small scene and checks how the saved player level decides which tables are
 * shown, at scene start and one second of game time after a level-up. The saved level has to be
 * set before the scene is loaded, because the first step already applies it. Results are read from
 * the tables' active flags, the view and body, and the log, where the wording and number of lines
 * matter. The last case builds scenes without stepping them and checks the menu validation
 * messages.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

// The tables start inactive, so one found active was switched on by the manager.
constexpr const char* kScene = R"({"objects": [
    {"name": "Systems", "children": [{"name": "GameManager", "components": [{"type": "GameManager",
        "lookScript": "Player/MainCamera", "playerLocation": "Player",
        "gameTables": ["Dining/Table_02", "Dining/Table_03", "Dining/Table_04"]}]}]},
    {"name": "Player", "children": [{"name": "MainCamera", "components": [{"type": "FirstPersonLook", "character": "Player"}]}]},
    {"name": "Dining", "children": [{"name": "Table_02", "active": false}, {"name": "Table_03", "active": false},
                                    {"name": "Table_04", "active": false}]}
]})";

class GameManagerTest : public ::testing::Test {
protected:
    // Loads the scene and steps once so that the manager's start has run. A test may call this
    // repeatedly; the pointer belongs to the scene just loaded.
    GameManager* Load() {
        game.LoadSceneJson(kScene);
        game.Step();
        return game.Get<GameManager>("Systems/GameManager");
    }
    // Entry i is the state of gameTables[i]. All three tables must exist, so the test that
    // destroys one looks up the remaining two itself.
    std::vector<bool> Tables() {
        std::vector<bool> on;
        for (const char* path : {"Dining/Table_02", "Dining/Table_03", "Dining/Table_04"}) {
            on.push_back(game.Find(path)->activeSelf());
        }
        return on;
    }
    /// The log lines of exactly this level.
    std::vector<std::string> Lines(LogLevel level) {
        std::vector<std::string> lines;
        for (const LogLine& line : game.logs().Lines()) {
            if (line.level == level) {
                lines.push_back(line.text);
            }
        }
        return lines;
    }
    int UnlockLines() {
        int n = 0;
        for (const std::string& line : game.logs().Texts()) {
            n += line.starts_with("Increasing player level") ? 1 : 0;
        }
        return n;
    }
    TestGame game;
};

TEST_F(GameManagerTest, StartFacesTheViewAndShowsTheTablesOfTheSavedLevelOnly) {
    struct Case {
        int level;
        std::vector<bool> tables;
    };
    // Level n shows the first n tables: 0 shows none, 2 shows two, and 7 is past the list and
    // shows all three.
    for (const Case& c : {Case{0, {false, false, false}}, Case{2, {true, true, false}}, Case{7, {true, true, true}}}) {
        SCOPED_TRACE(c.level);
        Data::PlayerLevel(c.level);
        GameManager* gm = Load();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(GameManager::instance(), gm);
        EXPECT_EQ(Tables(), c.tables);
        EXPECT_EQ(game.Get<FirstPersonLook>("Player/MainCamera")->LookAngles(), (Vec2{180, 0}));
        EXPECT_EQ(UnlockLines(), 0); // only a level-up logs
    }
}

TEST_F(GameManagerTest, ALevelUpShowsItsTableOneSecondOfGameTimeLaterNotWhilePaused) {
    GameManager* gm = Load();
    gm->IncreaseThePlayerLevel();
    EXPECT_EQ(Data::PlayerLevel(), 1);
    game.world().time.timeScale = 0.0f;
    game.Seconds(3.0);
    EXPECT_EQ(Tables(), (std::vector<bool>{false, false, false}));
    game.world().time.timeScale = 1.0f;
    // The three paused seconds count for nothing: 0.9 s is still short of the delay, and the next
    // 0.15 s brings it to 1.05 s.
    game.Seconds(0.9);
    EXPECT_EQ(Tables(), (std::vector<bool>{false, false, false}));
    game.Seconds(0.15);
    EXPECT_EQ(Tables(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(Lines(LogLevel::Info), (std::vector<std::string>{"Increasing player level0"}));

    // Past the last table the level still rises; no index beyond the list is read.
    for (int i = 0; i < 4; ++i) {
        gm->IncreaseThePlayerLevel();
    }
    game.Seconds(1.1);
    EXPECT_EQ(Data::PlayerLevel(), 5);
    EXPECT_EQ(Tables(), (std::vector<bool>{true, true, true}));
    // Each of the four delayed unlocks walks the list from its start and reads the level when its
    // second is over, by then 5, so index 2 is logged four times. With the level taken at the
    // call, the raise to 2 would stop at index 1 and leave three lines.
    EXPECT_EQ(game.logs().Count("Increasing player level2"), 4);
    EXPECT_EQ(game.logs().Count("Increasing player level3"), 0);
}

// A hand-edited save at the top of the int range: raising the level and showing it plus one must not overflow.
TEST_F(GameManagerTest, ALevelUpFromTheLargestSavedLevelStaysInRange) {
    // Goes past Data's setter to put the raw maximum in the store. Reads cap it at MaxPlayerLevel,
    // and after the raise the level still reads as that cap.
    PlayerPrefs::SetInt("PlayerLevel", std::numeric_limits<int>::max());
    GameManager* gm = Load();
    gm->IncreaseThePlayerLevel();
    game.Seconds(1.1);
    EXPECT_EQ(Data::PlayerLevel(), Data::MaxPlayerLevel);
    EXPECT_EQ(Tables(), (std::vector<bool>{true, true, true}));
}

TEST_F(GameManagerTest, PlayerInitLocationPutsThePlayerAtTheInitSpotFacingTheRoom) {
    GameManager* gm = Load();
    auto* look = game.Get<FirstPersonLook>("Player/MainCamera");
    // Moves the view off its defaults first, so that the checks below show it was reset.
    look->LookAngles({20, 30});
    look->transform().SetLocalPosition({3, 3, 3});
    gm->PlayerInitLocation();
    EXPECT_EQ(game.Find("Player")->transform().position(), (Vec3{-26.95f, 4.24f, 14.81f}));
    EXPECT_EQ(look->LookAngles(), (Vec2{180, 0}));
    EXPECT_EQ(look->transform().localPosition(), (Vec3{0, 1.7f, -0.5f}));
}

TEST_F(GameManagerTest, AMissingTableIsSkippedWithOneWarningAndNoUnlockLine) {
    Data::PlayerLevel(1);
    GameManager* gm = Load();
    game.world().Destroy(*game.Find("Dining/Table_02"));
    game.Step();
    gm->IncreaseThePlayerLevel();
    game.Seconds(1.1);
    gm->IncreaseThePlayerLevel();
    game.Seconds(1.1);
    EXPECT_EQ(Data::PlayerLevel(), 3);
    // The first raise reaches level 2 and walks indexes 0 and 1, the second reaches 3 and walks 0
    // to 2. Index 0 is gone and logs no unlock, which leaves 1, then 1 and 2.
    EXPECT_EQ(Lines(LogLevel::Info), (std::vector<std::string>{"Increasing player level1", "Increasing player level1",
                                                               "Increasing player level2"}));
    EXPECT_EQ(game.logs().Count("GameManager: gameTables[0] is not set"), 1);
    EXPECT_TRUE(game.Find("Dining/Table_03")->activeSelf());
    EXPECT_TRUE(game.Find("Dining/Table_04")->activeSelf());
}

TEST_F(GameManagerTest, MissingViewAndBodyAreSkippedWithOneWarningEach) {
    game.LoadSceneJson(R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]})");
    game.Step();
    GameManager* gm = game.Get<GameManager>("GameManager");
    gm->PlayerInitLocation();
    gm->PlayerInitLocation();
    // Two calls, and still one line for each unset reference.
    EXPECT_EQ(Lines(LogLevel::Warning), (std::vector<std::string>{"GameManager: lookScript is not set",
                                                                  "GameManager: playerLocation is not set"}));
}

TEST_F(GameManagerTest, ValidationWantsAtLeastTheFourteenMenuEntriesEachCarryingItsOwnId) {
    // Builds a menu whose entry i has id i, except that wrongAt gets 99; -1 matches no index and
    // leaves every id right.
    auto validate = [this](int entries, int wrongAt) {
        std::string menu;
        for (int i = 0; i < entries; ++i) {
            menu += (i > 0 ? ", " : "") + std::string(R"({"orderID": )") + std::to_string(i == wrongAt ? 99 : i) + "}";
        }
        const std::string json = R"({"objects": [{"name": "GameManager", "components": [{"type": "GameManager",
            "menu": [)" + menu + "]}]}]}";
        ValidationReport report;
        for (GameObject* root :
             SceneLoader::BuildSceneFromText(game.world(), game.assets(), json, "scenes/Test.json", &report)) {
            SceneLoader::CheckData(*root, "scenes/Test.json", report);
        }
        // Empties the world so that the next call does not build on top of this scene.
        game.world().UnloadScene();
        return report.Lines();
    };
    using Lines = std::vector<std::string>;
    EXPECT_EQ(validate(14, -1), Lines{});
    EXPECT_EQ(validate(16, -1), Lines{});
    EXPECT_EQ(validate(13, -1), (Lines{"scenes/Test.json: GameManager:GameManager: menu has 13 entries; it needs at "
                                       "least 14 (menu ids 0..13)"}));
    // Index 14 lies beyond the required fourteen entries, and its id is checked all the same.
    EXPECT_EQ(validate(15, 14), (Lines{"scenes/Test.json: GameManager:GameManager: menu[14] has orderID 99; entry i "
                                       "must carry menu id i"}));
}

} // namespace
} // namespace bistro::testing
