/*
 * Loads a small scene with an order already in preparation and pushes recipes past what their data
 * allows. Two tests work through the running game: they tap a tool, switch a recipe on or ask for
 * another step, then read the tracker's flag, the active objects and the warnings in the log. The
 * last test does not use that order; it builds a second scene from text and counts the lines that
 * the data checks put in a report. The log is kept for the whole test, so a warning count covers
 * everything since the scene was loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/physics/PhysicsModule.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/Egg.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "tests/support/TapObject.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

// A camera looking along +z at two tools standing in their recipes, a cooking zone, and an order in preparation.
constexpr const char* kScene = R"({"objects": [
  {"name": "Cam", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera"}]},
  {"name": "Hub", "components": [{"type": "GameManager", "prepareOrderScript": "Hub:PrepareOrder"},
                                 {"type": "PrepareOrder"}]},
  {"name": "Chair", "components": [{"type": "Chair", "currentSeat": "Chair/Seat:Seat"}],
   "children": [{"name": "Seat", "active": false, "components": [{"type": "Seat", "parentChairOfSeat": "Chair:Chair"}]}]},
  {"name": "Zone", "components": [{"type": "Cook"}]},
  {"name": "Bakery", "active": false, "components": [{"type": "Bakery", "cookScript": "Zone:Cook",
     "currentFoodStep": {"stepData": ["Bakery/Step0"], "stepDetail": ["Tap it"]}}],
   "children": [{"name": "Step0", "active": false},
                {"name": "Case", "position": [-1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                  {"type": "TapBakery", "currentBakery": "Bakery:Bakery", "moveDirection": "Bakery/Step0"}]}]},
  {"name": "Pizza", "active": false, "components": [{"type": "Pizza", "cookScript": "Zone:Cook",
     "currentFoodStep": {"stepData": ["Pizza/Step0"], "stepDetail": ["Tap it"]}}],
   "children": [{"name": "Step0", "active": false},
                {"name": "Ready", "position": [1, 0, 0], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                  {"type": "TapPizza", "tapItemType": "readyPizza", "currentPizza": "Pizza:Pizza"}]}]},
  {"name": "Egg", "active": false, "components": [{"type": "Egg",
     "currentFoodStep": {"stepData": ["Egg/Step0"], "stepDetail": ["Only step"]}}], "children": [{"name": "Step0"}]},
  {"name": "Drink", "active": false, "components": [{"type": "Drink", "totalSteps": 2}]}
]})";

class RecipeLimits : public ::testing::Test {
protected:
    RecipeLimits() {
        // The physics module is registered ahead of the load because the scene names BoxCollider
        // components, which the taps are aimed at.
        RegisterPhysicsModule();
        game.LoadSceneJson(kScene);
        game.Step();
        Seat* seat = game.Get<Seat>("Chair/Seat");
        tracker = game.Get<PrepareOrder>("Hub");
        // Both the flag and the seat are needed: with either one missing no order counts as being
        // in preparation, and a finished item would leave IsFoodReady false.
        tracker->HaveOrder = true;
        tracker->currentPreparingOrderSeat = seat;
    }
    // Matches by plain substring and keeps log order, so the size of the result tells how often a
    // warning was given.
    std::vector<std::string> WarningsWith(const std::string& part) {
        std::vector<std::string> found;
        for (const std::string& line : game.logs().Texts(LogLevel::Warning)) {
            if (line.find(part) != std::string::npos) {
                found.push_back(line);
            }
        }
        return found;
    }

    TestGame game;
    PrepareOrder* tracker = nullptr;
};

// A bakery with nothing to slide and a pizza with no way into the oven still end their recipe: the food is
// reported ready, so the player is never left in the view.
TEST_F(RecipeLimits, FinishingToolsWithoutTheirDataFinishAtOnce) {
    struct Case {
        const char* recipe;
        const char* tool;
        const char* warning;
        // Game time allowed between the tap and the check of the ready flag.
        double seconds;
    };
    for (const Case c : {Case{"Bakery", "Bakery/Case", "no pastry or target to move", 0.1},
                         Case{"Pizza", "Pizza/Ready", "the pizza has no waypoints", 2.2}}) {
        SCOPED_TRACE(c.recipe);
        // Both cases share one tracker, so without this reset the pizza would pass on the flag the
        // bakery had set.
        tracker->IsFoodReady = false;
        game.Find(c.recipe)->SetActive(true);
        // A tap that misses must stop the test here, or the checks below would blame the recipe
        // for a tool that was never used.
        ASSERT_TRUE(TapObject(game.world(), c.tool));
        game.Seconds(c.seconds);
        EXPECT_TRUE(tracker->IsFoodReady);
        // Fails only when the recipe and its step are both still on; switching off either one is
        // enough to leave the view.
        EXPECT_FALSE(game.Find(c.recipe)->activeSelf() && game.Find(std::string(c.recipe) + "/Step0")->activeSelf());
        EXPECT_EQ(WarningsWith(c.warning).size(), 1u);
    }
}

// A step advance at the last step changes nothing but warns once, naming the recipe's object; a drink whose step list
// is empty shows nothing when switched on, with one warning.
TEST_F(RecipeLimits, StepsPastTheListAreSkippedWithOneWarning) {
    GameObject* egg = game.Find("Egg");
    egg->SetActive(true);
    Egg* recipe = egg->GetComponent<Egg>();
    // The egg has one step, so index 0 is already the last and the advance returns false. The
    // second call is there to show that the warning is not repeated.
    EXPECT_FALSE(recipe->AdvanceQuietly());
    EXPECT_FALSE(recipe->AdvanceQuietly());
    EXPECT_EQ(recipe->currentStepNo, 0);
    EXPECT_TRUE(game.Find("Egg/Step0")->activeSelf());
    // Comparing the whole list checks the wording and the count together; a second warning would
    // make it two entries long.
    EXPECT_EQ(WarningsWith("Egg 'Egg'"), Lines{"Egg 'Egg': a step advance at step 0 has no next step; the recipe stays "
                                               "where it is"});
    // The drink claims two steps but has no step list. No frame is run before the check, so the
    // warning has to come from the switching on itself.
    game.Find("Drink")->SetActive(true);
    EXPECT_EQ(WarningsWith("Drink 'Drink'"), Lines{"Drink 'Drink': the step list has no step 0; nothing is shown"});
}

// The data limits, one report line each.
TEST_F(RecipeLimits, ValidationReportsEachLimit) {
    // Objects A, P, Z and T break limits, Z two of them: its step list is empty and it has no
    // waypoints. C and Y are complete and serve as the counterexamples.
    const std::string json = R"({"objects": [
      {"name": "A", "components": [{"type": "Drink", "totalSteps": 1, "currentFoodStep": {"stepData": ["A"],
        "stepDetail": []}, "pourScript": "P:Pour", "drinkParticle": "X:ParticleSystem", "inGlassDrink": "A",
        "pourButton": "B:Button"}]},
      {"name": "P", "components": [{"type": "Pour"}]},
      {"name": "X", "components": [{"type": "ParticleSystem"}]},
      {"name": "B", "components": [{"type": "Image"}, {"type": "Button"}]},
      {"name": "Z", "components": [{"type": "Pizza", "currentFoodStep": {"stepData": [], "stepDetail": []},
        "cookScript": "C:Cook", "pizzaBakedCamera": "Z", "ovenDoor": "Z"}]},
      {"name": "C", "components": [{"type": "Cook", "cookingCamera": "Z", "cookParticle": "Z",
        "cookIndicator": "C:OffscreenIndicator"}, {"type": "OffscreenIndicator"}]},
      {"name": "T", "components": [{"type": "TapBakery", "currentBakery": "Y:Bakery", "moveDirection": "T"}]},
      {"name": "Y", "components": [{"type": "Bakery", "currentFoodStep": {"stepData": ["Y"], "stepDetail": ["go"]},
        "cookScript": "C:Cook"}]}
    ]})";
    ValidationReport report;
    // Building the scene and checking its data write into the same report, so the counts below
    // cover both.
    for (GameObject* root :
         SceneLoader::BuildSceneFromText(game.world(), game.assets(), json, "scenes/Test.json", &report)) {
        SceneLoader::CheckData(*root, "scenes/Test.json", report);
    }
    const Lines& lines = report.Lines();
    auto reported = [&](const std::string& part) {
        int n = 0;
        for (const std::string& line : lines) {
            // The comparison gives 0 or 1, so a line counts once however often it contains the
            // text.
            n += line.find(part) != std::string::npos;
        }
        return n;
    };
    EXPECT_EQ(reported("A:Drink: currentFoodStep has 1 step objects and 0 step texts"), 1);
    EXPECT_EQ(reported("P:Pour: drinkCamera is not set"), 1);
    EXPECT_EQ(reported("Z:Pizza: currentFoodStep.stepData is empty"), 1);
    EXPECT_EQ(reported("Z:Pizza: pizzaWayPoints is empty"), 1);
    EXPECT_EQ(reported("T:TapBakery: moveableBakery has no first entry"), 1);
    // The text is looked for anywhere in a line, so a zero also rules out a line about another
    // object that mentions this one, such as T, which refers to Y:Bakery.
    EXPECT_EQ(reported("Y:Bakery"), 0) << "a sound recipe reports nothing";
    EXPECT_EQ(reported("C:Cook"), 0);
}

} // namespace
} // namespace bistro::testing
