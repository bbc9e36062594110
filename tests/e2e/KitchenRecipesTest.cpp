// Every menu item prepared at its station through its own tools, on the shipped scene.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/Food.h"
#include "game/Scripts/Tap/TapEgg.h"
#include "game/Scripts/UIManager.h"
#include "tests/e2e/KitchenFixture.h"
#include "tests/e2e/KitchenItems.h"

namespace bistro::testing {
namespace {

// The tolerance of the tool timelines: a few frames of the 0.02-s fixed step.
constexpr double kTol = 0.1;

using Item = KitchenItem;

// Plays one recipe per call on the scene the fixture holds. Both helpers follow one path: arm an
// order, mark the log, enter the station, use the tools in step order while timing each advance,
// then check that the station has closed and that the log matches exactly. Neither walks the
// player out nor clears the order, so the caller must do both before the next item.
class KitchenRecipes : public KitchenFixture {
protected:
    // Dereferences the lookup without a check, so it may be called only once the scene is known to
    // have loaded.
    UIManager& ui() { return *game.Get<UIManager>("UI"); }
    std::string FoodLabel() { return ui().currentFoodStepDetail->text; }
    std::string DrinkLabel() { return ui().currentDrinkStepDetail->text; }

    /// Pours drink `item` at the drink station; the order's food is a croissant. Pauses the game during the 2-s
    /// wait when `pause` is set.
    void PrepareDrink(const Item& item, bool pause) {
        const std::string path = std::string(kDrinks) + item.recipe;
        Drink& drink = *game.Get<Drink>(path);
        // A copy taken before the recipe runs, so the label and log checks compare against the
        // starting texts.
        const std::vector<std::string> texts = drink.currentFoodStep.stepDetail;
        Arm(item.id, 6);
        // Marked after arming and before entering, so the compared lines begin with the camera
        // opening.
        const size_t mark = LogMark();
        EnterDrinks();
        EXPECT_EQ(LiveView(), item.view);
        EXPECT_TRUE(On(path + "/Step0_Place"));
        EXPECT_EQ(DrinkLabel(), texts[0]);
        EXPECT_TRUE(On("UI/CookingPanel/CurrentDrinkStepDetail"));
        EXPECT_FALSE(On("UI/CookingPanel/CurrentFoodStepDetail"));
        EXPECT_FALSE(On("UI/GameplayPanel/MovementUI"));

        Tap(path + "/CupGroup/Cup");
        // Waits that follow a tap or a press add one kDt for the frame already spent on it; waits
        // that carry on from an earlier wait do not.
        EXPECT_NEAR(Until([&] { return drink.currentStepNo == 1; }) + kDt, 0.8, kTol);
        EXPECT_FALSE(On(path + "/Step0_Place"));
        EXPECT_TRUE(On(path + "/Step1_Pour"));
        EXPECT_EQ(DrinkLabel(), texts[1]);
        EXPECT_TRUE(On("UI/GameplayPanel"));
        // Measured from the cup tap: step 1 opens at about 0.8 s and the panel goes about 1.0 s
        // later, which makes 1.8.
        EXPECT_NEAR(Until([&] { return !On("UI/GameplayPanel"); }) + 0.8, 1.8, kTol);

        ASSERT_TRUE(PressWidget(game.world(), path + "/Step1_Pour/PourCanvas/PourButton"));
        // The click is handled in the next frame, so the button's state can be read only after
        // this step. The sum checked against 3.2 s below counts this frame too.
        game.Step(kDt);
        EXPECT_FALSE(drink.pourButton->interactable);
        double ready = 0.0;
        if (pause) {
            // This wait is meant to run out: Until returns a negative value when its limit passes,
            // here after 1.5 s.
            ready = Until([&] { return tracker().IsDrinkReady; }, 1.5);
            ASSERT_LT(ready, 0.0) << "not ready before the pause";
            // The expired wait gave no duration, so its 1.5 s is put in by hand. The paused part
            // is added next, and the total must still be about 3.2 s, the same as without a pause.
            ready = 1.5 + kDt;
            ASSERT_TRUE(game.Call("UI:UIManager", "PauseButton"));
            ready += Until([&] { return tracker().IsDrinkReady; });
            EXPECT_EQ(game.world().time.timeScale, 0.0f) << "the finish ran during the pause";
            ASSERT_TRUE(game.Call("UI:UIManager", "ResumeButton"));
        } else {
            ready = Until([&] { return tracker().IsDrinkReady; });
        }
        EXPECT_NEAR(ready + kDt, 3.2, kTol);
        EXPECT_EQ(LiveView(), "");
        EXPECT_TRUE(On("UI/GameplayPanel/MovementUI"));
        EXPECT_FALSE(On("UI/CookingPanel"));
        EXPECT_FALSE(On(path));
        // The whole list is compared, so an extra, missing or reordered line fails as well.
        EXPECT_EQ(InfoSince(mark),
                  (std::vector<std::string>{"Camera Activated: " + std::string(item.view), texts[0], "PourDrink",
                                            "Camera Deactivated: " + std::string(item.view), "5 AfterDrinkReady"}));
    }

    /// Bakes food `item` at the cooking station; the order's drink is the tea.
    void PrepareFood(const Item& item) {
        const std::string path = std::string(kRecipes) + item.recipe;
        Food& food = *game.Get<Food>(path);
        const std::vector<std::string> texts = food.currentFoodStep.stepDetail;
        Arm(2, item.id);
        const size_t mark = LogMark();
        EnterCooking();
        EXPECT_EQ(LiveView(), "CM_Cooking");
        EXPECT_EQ(FoodLabel(), texts[0]);
        EXPECT_TRUE(On("UI/CookingPanel/CurrentFoodStepDetail"));
        EXPECT_FALSE(On("UI/CookingPanel/CurrentDrinkStepDetail"));
        // The bakery and egg branches append to these two lines; the pizza branch replaces the
        // whole list.
        std::vector<std::string> logs{"Camera Activated: CM_Cooking", "Tap the cup to put it under the machine"};
        // Ids 6 to 9 are one-tap bakery items, 10 and 11 share the egg recipe, and 12 and 13 share
        // the pizza. A muffin, id 7, therefore also expects the line "Croissant ready".
        if (item.id <= 9) {
            Tap(path + "/BakeryGroup/DisplayCase");
            EXPECT_NEAR(Until([&] { return tracker().IsFoodReady; }) + kDt, 0.5, kTol);
            logs.push_back("Camera Deactivated: CM_Cooking");
            logs.push_back("Croissant ready");
        } else if (item.id <= 11) {
            // A premature tap on the carton meets the first step's blocker.
            Tap(path + "/EggCarton");
            Run(0.6);
            EXPECT_FALSE(game.Get<TapEgg>(path + "/EggCarton")->isTapped);
            Tap(path + "/KnobMount/StoveKnob");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 1; }) + kDt, 1.5, kTol);
            Tap(path + "/PanGroup/Pan");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 2; }) + kDt, 0.5, kTol);
            EXPECT_EQ(FoodLabel(), texts[0]) << "the egg keeps its first text";
            Tap(path + "/EggCarton");
            EXPECT_NEAR(Until([&] { return tracker().IsFoodReady; }) + kDt, 5.51, kTol);
            // The egg expects no line after the camera closes, unlike the other two kinds of food.
            logs.push_back("Camera Deactivated: CM_Cooking");
        } else {
            Tap(path + "/ToolGroup/OliveBowl");
            Run(0.3);
            EXPECT_EQ(food.currentStepNo, 0) << "a premature bowl tap meets the blocker";
            Tap(path + "/ToolGroup/RollingPin");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 1; }) + kDt, 3.25, kTol);
            EXPECT_EQ(FoodLabel(), texts[1]);
            Tap(path + "/ToolGroup/OliveBowl");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 2; }) + kDt, 2.45, kTol);
            Tap(path + "/ToolGroup/PepperoniBowl");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 3; }) + kDt, 2.45, kTol);
            EXPECT_EQ(LiveView(), "CM_Cooking");
            Tap(path + "/ToolGroup/MushroomBowl");
            EXPECT_NEAR(Until([&] { return food.currentStepNo == 4; }) + kDt, 2.45, kTol);
            // The view changes only with the fourth advance; the check after the third shows that
            // the cooking view was still live.
            EXPECT_EQ(LiveView(), "CM_PizzaBaked");
            EXPECT_EQ(FoodLabel(), texts[4]);
            Tap(path + "/Step4/ReadyPizza");
            const Vec3 end = game.Find(path + "/Path/WP_3")->transform().position();
            Transform& pizza = game.Find(path + "/Step4/ReadyPizza")->transform();
            // Arrival is a distance under 0.01 rather than equality, because the positions are
            // floats. If the pizza never arrives, the negative result fails the 5.0 check.
            const double arrived = Until([&] { return Distance(pizza.position(), end) < 0.01f; }) + kDt;
            EXPECT_NEAR(arrived, 5.0, kTol);
            // Counted from the arrival, so the finish comes about 7.5 s after the tap on the
            // pizza.
            EXPECT_NEAR(Until([&] { return tracker().IsFoodReady; }), 2.5, kTol);
            logs = {"Camera Activated: CM_Cooking", "Tap the cup to put it under the machine", "0 rollingPin",
                    "1 oliveBowl", "2 pepperoniBowl", "3 mushroomBowl",
                    // The baked-pizza view is live over the cooking view; the finish closes both.
                    "Camera Deactivated: CM_Cooking", "Camera Activated: CM_PizzaBaked",
                    "Camera Deactivated: CM_PizzaBaked", "Camera Activated: CM_Cooking",
                    "Camera Deactivated: CM_Cooking", "Pizza ready will be here"};
        }
        EXPECT_EQ(LiveView(), "");
        EXPECT_TRUE(On("UI/GameplayPanel/MovementUI"));
        EXPECT_FALSE(On("UI/CookingPanel"));
        EXPECT_FALSE(On(path));
        // The step must be back at 0 because the same recipe object serves the next id: 11 reuses
        // the egg of 10, and 13 the pizza of 12.
        EXPECT_EQ(food.currentStepNo, 0);
        EXPECT_EQ(InfoSince(mark), logs);
    }
};

// All the items run in one loaded scene with no reload, so anything a recipe fails to put back can
// show up in a later item.
TEST_F(KitchenRecipes, EachMenuItemIsPreparedThroughItsOwnToolsInTheOrderOfItsSteps) {
    ASSERT_TRUE(loaded);
    for (const Item& item : kKitchenItems) {
        SCOPED_TRACE("menu id " + std::to_string(item.id));
        if (item.id <= 5) {
            // Odd ids take the pause, so drinks 1, 3 and 5 are paused during their wait and 0, 2
            // and 4 run straight through.
            PrepareDrink(item, item.id % 2 == 1);
        } else {
            PrepareFood(item);
        }
        // A failed ASSERT inside a helper returns only from that helper, so this cleanup still
        // runs and the next item gets its turn.
        Leave();
        Disarm();
        Run(1.0);
    }
    // Checked outside the loop, so a failure here carries no menu id in its trace.
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

} // namespace
} // namespace bistro::testing
