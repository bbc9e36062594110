/*
 * Drives UIManager through a whole scene and reads the results where a player would see them:
 * label texts, bar fills and which objects are on. A test that depends on stored progress writes
 * the Data values first and then calls Load, because the scene shows what it finds stored at its
 * start. After that the test moves the clock on by steps or seconds and looks again; the level-up
 * is bracketed by one look just before it and one just after. The last test builds scenes from
 * text and compares the validation report line by line.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/render/Volume.h"
#include "game/Scripts/AIController.h"
#include "game/Scripts/PrepareOrder.h"
#include "tests/game/Scripts/InterfaceFixture.h"

namespace bistro::testing {
namespace {

class UIManagerTest : public InterfaceFixture {
protected:
    /// The validation lines of a scene text.
    std::vector<std::string> Validate(const std::string& json) {
        // One report takes both the problems met while building the scene and those CheckData
        // finds in the built objects.
        ValidationReport report;
        for (GameObject* object :
             SceneLoader::BuildSceneFromText(game.world(), game.assets(), json, "scenes/Test.json", &report)) {
            SceneLoader::CheckData(*object, "scenes/Test.json", report);
        }
        // The scene goes before the next call builds its own, so one test can validate several
        // texts in a row.
        game.world().UnloadScene();
        return report.Lines();
    }
    std::vector<std::string> XPLines() {
        std::vector<std::string> lines;
        for (const std::string& line : game.logs().Texts()) {
            // A search that starts at 0 and must match at 0 is a prefix test: a line with "XP "
            // further along is left out.
            if (line.rfind("XP ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }
};

TEST_F(UIManagerTest, StartShowsTheStoredProgressAndTheOneTipOfTheLoad) {
    // The stored values must be in place before Load; set afterwards, they would miss the scene's
    // start.
    Data::SoftCurreny(1250.5f);
    Data::PlayerLevel(2);
    Data::XP(0.5f);
    UIManager& ui = Load(SceneJson("[7]"));
    EXPECT_EQ(TextAt("UI/MoneyBG/Money"), "1250.5");
    // The label shows one more than the stored level: 2 reads as "3" here, and 1 reads as "2" in
    // the level-up test.
    EXPECT_EQ(TextAt("UI/XpBG/Level"), "3");
    EXPECT_EQ(TextAt("UI/Gameplay/Tip"), "7");
    EXPECT_EQ(ui.selectedTip, 7);
    game.Seconds(0.15);
    EXPECT_FLOAT_EQ(FillAt("UI/XpBG/XpBar"), 0.5f);
    // A later run leaves the menu and the player as the scene has them.
    EXPECT_TRUE(On("UI/MainMenu"));
    EXPECT_TRUE(On("Player"));
    EXPECT_FALSE(On("Cutscene"));
    EXPECT_EQ(Data::FirstTimePlayCutscene(), 1);
}

TEST_F(UIManagerTest, EachLoadDrawsOneTipFromAnyPlaceOfTheTableAndAnEmptyTableGivesNoTip) {
    // Loads in a row draw from one seeded generator: over enough of them every entry comes up, the first and the
    // last included.
    std::set<int> drawn;
    // With three equally likely entries, 30 draws would miss one of them about once in 60,000
    // tries, and the seeded generator makes the outcome repeat from run to run.
    for (int i = 0; i < 30; ++i) {
        UIManager& ui = Load(SceneJson("[5, 10, 15]"));
        ASSERT_GE(ui.currentCustomerTip, 0);
        ASSERT_LT(ui.currentCustomerTip, 3);
        EXPECT_EQ(ui.selectedTip, ui.customerTip[static_cast<size_t>(ui.currentCustomerTip)]);
        EXPECT_EQ(TextAt("UI/Gameplay/Tip"), std::to_string(ui.selectedTip));
        drawn.insert(ui.selectedTip);
    }
    EXPECT_EQ(drawn, (std::set<int>{5, 10, 15}));

    // Cleared so that the count below sees the message of the empty table's load alone.
    game.logs().Clear();
    UIManager& empty = Load(SceneJson("[]"));
    EXPECT_EQ(empty.selectedTip, 0);
    EXPECT_EQ(TextAt("UI/Gameplay/Tip"), "");
    EXPECT_EQ(game.logs().Count("UIManager: customerTip is empty; the scene tip is 0"), 1);
}

TEST_F(UIManagerTest, FirstRunPlaysTheCutsceneStoresTheFlagAtOnceAndTheNextRunShowsTheMenu) {
    Data::FirstTimePlayCutscene(0);
    Load();
    EXPECT_TRUE(On("Cutscene"));
    for (const char* hidden : {"UI/MainMenu", "UI/MoneyBG", "UI/XpBG", "Player"}) {
        EXPECT_FALSE(On(hidden)) << hidden;
    }
    EXPECT_EQ(Data::FirstTimePlayCutscene(), 1) << "stored as the cutscene starts, not when it ends";

    // The view is moved away first, so the position check below proves that the cutscene's end
    // puts it back, and not that it never moved.
    game.Find("Player/View")->transform().SetLocalPosition({3, 3, 3});
    EXPECT_FALSE(PressAndHear("OnGameStartCutsceneEnd")) << "the cutscene end plays no sound";
    for (const char* shown : {"UI/MainMenu", "UI/MoneyBG", "UI/XpBG", "Player"}) {
        EXPECT_TRUE(On(shown)) << shown;
    }
    EXPECT_FALSE(On("Cutscene"));
    EXPECT_EQ(game.Find("Player/View")->transform().localPosition(), (Vec3{0, 1.7f, -0.5f}));

    // The new run starts from the stored flag, now 1, which is why the second Load goes straight
    // to the menu.
    game.NewRun();
    Load();
    EXPECT_TRUE(On("UI/MainMenu"));
    EXPECT_TRUE(On("Player"));
    EXPECT_FALSE(On("Cutscene"));
}

TEST_F(UIManagerTest, FourQuarterReviewsMakeALevelWhoseTableShowsOneSecondOfGameTimeLater) {
    UIManager& ui = Load();
    game.logs().Clear();
    // Each pass waits 0.6 s, longer than the bar's tween, so the next add starts from a settled
    // fill: 0.25, 0.5, then 0.75.
    for (int i = 1; i <= 3; ++i) {
        ui.AddXP(0.25f);
        game.Seconds(0.6);
        EXPECT_FLOAT_EQ(FillAt("UI/XpBG/XpBar"), 0.25f * static_cast<float>(i));
    }
    ui.AddXP(0.25f);
    // The text does not follow the fill: the adds that reach 0.25, 0.5 and 0.75 all log "0.5f",
    // and only the one that reaches 1 logs a different line.
    EXPECT_EQ(XPLines(), (std::vector<std::string>{"XP 0.5f fill", "XP 0.5f fill", "XP 0.5f fill", "XP 1 fill"}));
    // At 0.4 s the tween is still running; the further 0.15 s below brings it to 0.55 s, past its
    // end. The level must therefore change between these two looks.
    game.Seconds(0.4);
    EXPECT_EQ(Data::XP(), 1.0f) << "the level completes when the bar's tween ends";
    EXPECT_EQ(Data::PlayerLevel(), 0);
    game.Seconds(0.15);
    EXPECT_EQ(Data::XP(), 0.0f);
    EXPECT_EQ(Data::PlayerLevel(), 1);
    EXPECT_EQ(TextAt("UI/XpBG/Level"), "2");
    EXPECT_FALSE(On("Dining/Table_01"));

    // The unlock waits for game time: nothing shows while paused.
    game.Call(kHub, "PauseButton");
    // Two seconds of real time would be more than enough for the one-second unlock if it did not
    // stand still with the pause.
    game.Seconds(2.0);
    EXPECT_FALSE(On("Dining/Table_01"));
    game.Call(kHub, "ResumeButton");
    // The wait had already begun before the pause, so one more second of game time completes it.
    game.Seconds(1.0);
    EXPECT_TRUE(On("Dining/Table_01"));
    EXPECT_FALSE(On("Dining/Table_02"));
    EXPECT_EQ(game.logs().Count("Increasing player level0"), 1);
    EXPECT_FLOAT_EQ(FillAt("UI/XpBG/XpBar"), 0.0f);
}

TEST_F(UIManagerTest, AFullBarCompletesOneLevelPerFilling) {
    // The program ended inside the completing tween: the bar shows full and no level completes until the next add.
    Data::XP(1.0f);
    UIManager& ui = Load();
    // Long enough for the bar to settle and for a level to complete, had the stored 1.0 alone been
    // able to trigger one.
    game.Seconds(1.0);
    EXPECT_FLOAT_EQ(FillAt("UI/XpBG/XpBar"), 1.0f);
    EXPECT_EQ(Data::PlayerLevel(), 0);
    ui.AddXP(0.25f);
    game.Seconds(0.6);
    EXPECT_EQ(Data::XP(), 0.0f) << "the completion starts from 0, not from the excess";
    EXPECT_EQ(Data::PlayerLevel(), 1);

    // Two adds that both reach a full bar inside one tween still make one level.
    Data::XP(0.75f);
    ui.AddXP(0.25f);
    // One frame lets the first add's tween begin, so the second add arrives while it is running.
    // The sum would be 0.75 + 0.25 + 0.25 = 1.25, yet the level rises once, from 1 to 2, and the
    // XP ends at 0.
    game.Step();
    ui.AddXP(0.25f);
    game.Seconds(1.0);
    EXPECT_EQ(Data::PlayerLevel(), 2);
    EXPECT_EQ(Data::XP(), 0.0f);
}

TEST_F(UIManagerTest, HudWaitingBarFollowsTheServedCustomerAndKeepsItsLastValue) {
    Load();
    game.Step();
    EXPECT_EQ(FillAt("UI/Gameplay/WaitingBar"), 0.0f) << "no served customer: the bar stays";

    // The served customer is set by hand, without taking an order, because the bar needs nothing
    // more than this reference.
    game.Get<PrepareOrder>("Systems/Orders")->currentPreparingOrderAICustomer = game.Get<AIController>("Customer");
    Image* food = game.Get<Image>("Customer/FoodBar");
    game.Step();
    EXPECT_FLOAT_EQ(FillAt("UI/Gameplay/WaitingBar"), 0.3f);
    food->SetFillAmount(0.6f);
    game.Step();
    EXPECT_FLOAT_EQ(FillAt("UI/Gameplay/WaitingBar"), 0.6f);

    // A seat reset while the customer walks out lasts only until the next frame.
    game.Get<Image>("UI/Gameplay/WaitingBar")->SetFillAmount(0.0f);
    game.Step();
    EXPECT_FLOAT_EQ(FillAt("UI/Gameplay/WaitingBar"), 0.6f);

    game.world().Destroy(*game.Find("Customer"));
    // Zeroed by hand so that a further copy would show: the customer's last value was 0.6, and the
    // bar must stay at 0 for three frames.
    game.Get<Image>("UI/Gameplay/WaitingBar")->SetFillAmount(0.0f);
    game.Frames(3);
    EXPECT_EQ(FillAt("UI/Gameplay/WaitingBar"), 0.0f) << "a destroyed customer is copied no more";
}

TEST_F(UIManagerTest, FadeSwitchesTheOverlayOnAndReplaysEvenWhilePaused) {
    UIManager& ui = Load();
    ASSERT_TRUE(game.Get<Animation>("UI/Fade")->IsPlaying("FadeEffect")) << "the opening fade";
    // Longer than the clip, whose end is what switches the overlay off.
    game.Seconds(0.6);
    EXPECT_FALSE(On("UI/Fade")) << "the clip's end hides the overlay";

    // With game time stopped, the fade must both start and finish on real time; otherwise the
    // overlay would stay on and cover the pause menu.
    game.Call(kHub, "PauseButton");
    ui.PlayTheFadeEffectAnim();
    EXPECT_TRUE(On("UI/Fade"));
    EXPECT_TRUE(game.Get<Animation>("UI/Fade")->IsPlaying("FadeEffect"));
    game.Seconds(0.6);
    EXPECT_FALSE(On("UI/Fade"));
}

TEST_F(UIManagerTest, EnableDOFSwitchesTheGlobalVolumesEffectAndIsHarmlessWithoutOne) {
    UIManager& ui = Load();
    DepthOfField* effect = game.Get<Volume>("PostProcess")->TryGetDepthOfField();
    ASSERT_NE(effect, nullptr);
    ui.EnableDOF(true);
    EXPECT_TRUE(effect->active);
    ui.EnableDOF(false);
    EXPECT_FALSE(effect->active);

    // The second argument gives the volume an empty set of effects, so the lookup below returns
    // null and EnableDOF has nothing to switch.
    UIManager& plain = Load(SceneJson("[7]", "{}"));
    game.logs().Clear();
    plain.EnableDOF(true);
    EXPECT_EQ(game.Get<Volume>("PostProcess")->TryGetDepthOfField(), nullptr);
    EXPECT_TRUE(game.logs().Texts(LogLevel::Warning).empty());
}

TEST_F(UIManagerTest, ValidationWantsAtLeastTwoLabelsPerOrderLineListAndATip) {
    // The fixture's hub has no menu table; everything of the interface (fields, references, bindings) resolves.
    EXPECT_EQ(Validate(SceneJson()),
              (std::vector<std::string>{"scenes/Test.json: Systems/GameManager:GameManager: menu has 0 entries; it "
                                        "needs at least 14 (menu ids 0..13)"}));
    // One Text object stands in for all the labels, since only the list lengths matter: 1 name is
    // too few, while 2 prices, 3 quantities and 2 totals pass. The empty tip list adds the second
    // line.
    const std::vector<std::string> lines = Validate(R"({"objects": [{"name": "UI", "components": [{"type": "Text"},
        {"type": "UIManager", "orderName": ["UI"], "orderPrice": ["UI", "UI"], "orderQuantity": ["UI", "UI", "UI"],
         "orderTotalPrice": ["UI", "UI"], "customerTip": []}]}]})");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "scenes/Test.json: UI:UIManager: orderName has 1 labels; it needs at least 2 (a drink "
                         "line and a food line)",
                         "scenes/Test.json: UI:UIManager: customerTip is empty; the tip roll needs at least one entry",
                     }));
}

} // namespace
} // namespace bistro::testing
