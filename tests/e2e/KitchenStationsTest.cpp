// The stations' notifications, and stations closed in the middle of a recipe.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OffscreenIndicator.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/Scripts/Food/Drink.h"
#include "game/Scripts/Food/Egg.h"
#include "game/Scripts/Food/Pizza.h"
#include "game/Scripts/Tap/TapDrink.h"
#include "game/Scripts/Tap/TapEgg.h"
#include "game/Scripts/Tap/TapPizza.h"
#include "game/Scripts/UIManager.h"
#include "tests/e2e/KitchenFixture.h"

namespace bistro::testing {
namespace {

constexpr float kPose = 1e-3f;

class KitchenStations : public KitchenFixture {
protected:
    std::string Notification() {
        return On("UI/GameplayPanel/Notification")
                   ? game.Find("UI/GameplayPanel/Notification/NotificationText")->GetComponent<Text>()->text
                   : "";
    }
    Vec3 LocalPos(const std::string& path) { return game.Find(path)->transform().localPosition(); }
    Vec3 LocalEuler(const std::string& path) { return game.Find(path)->transform().localEulerAngles(); }
    bool Near(Vec3 a, Vec3 b, float tol = kPose) { return Distance(a, b) < tol; }
    /// The local angles as a rotation's distance from `euler`, in any of their equal forms.
    bool SameTurn(const std::string& path, Vec3 euler) {
        const Quat a = game.Find(path)->transform().localRotation();
        const Quat b = Quat::Euler(euler);
        return std::abs(std::abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w) - 1.0f) < 1e-4f;
    }
};

// The four texts, each logged and shown; the marker comes back and the notification goes when the player leaves,
// while the indicator stays off once the station has been visited.
TEST_F(KitchenStations, EachStationTellsWhyItDoesNotOpen) {
    ASSERT_TRUE(loaded);
    struct Case {
        bool cooking;
        bool ready;
        const char* text;
    };
    for (const Case c : {Case{true, false, "Take order first then come to cook"},
                         Case{false, false, "Take order first then come to Pour"}, Case{true, true, "Food Is Ready"},
                         Case{false, true, "Drink Is Ready"}}) {
        SCOPED_TRACE(c.text);
        if (c.ready) {
            Arm(3, 12);
            (c.cooking ? tracker().IsFoodReady : tracker().IsDrinkReady) = true;
        }
        const std::string zone = c.cooking ? "Kitchen/CookStation/CookZone" : "Kitchen/DrinkStation/PourZone";
        const std::string marker = zone + (c.cooking ? "/CookMarker" : "/PourMarker");
        const size_t mark = LogMark();
        c.cooking ? EnterCooking() : EnterDrinks();
        EXPECT_EQ(InfoSince(mark), std::vector<std::string>{c.text});
        EXPECT_EQ(Notification(), c.text);
        EXPECT_EQ(LiveView(), "");
        EXPECT_FALSE(On(marker));
        EXPECT_FALSE(game.Get<OffscreenIndicator>(zone)->enabled());
        Leave();
        EXPECT_EQ(Notification(), "");
        EXPECT_TRUE(On(marker));
        EXPECT_FALSE(game.Get<OffscreenIndicator>(zone)->enabled());
        Disarm();
    }
}

// A customer sitting down while the player works at a station writes the notification line: the step label is
// drawn clear of it on every screen shape.
TEST_F(KitchenStations, TheStepLabelNeverCoversTheNotification) {
    ASSERT_TRUE(loaded);
    Arm(0, 12);
    EnterCooking();
    ASSERT_TRUE(On("UI/CookingPanel/CurrentFoodStepDetail"));
    game.Get<UIManager>("UI")->notificationObject->SetActive(true);
    for (const Vec2 size : {Vec2{1280, 720}, Vec2{2400, 1080}, Vec2{1024, 768}, Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(size.x) + "x" + std::to_string(size.y));
        Screen::SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
        game.Step(kDt);
        const auto label = UiLayout::Place(*game.Find("UI/CookingPanel"));
        const auto line = UiLayout::Place(*game.Find("UI/GameplayPanel/Notification"));
        ASSERT_TRUE(label && line);
        const Rect a = label->rect();
        const Rect b = line->rect();
        const bool apart = a.max().y <= b.min.y || b.max().y <= a.min.y || a.max().x <= b.min.x || b.max().x <= a.min.x;
        EXPECT_TRUE(apart) << "label y " << a.min.y << ".." << a.max().y << ", notification y " << b.min.y << ".."
                           << b.max().y;
        EXPECT_GE(a.min.y, 0.0f) << "the label stays on the screen";
    }
    Screen::SetSize(1280, 720);
}

// A drink closed at its pour step reopens at step 0 alone, its cup back and lit, and can be made again; a drink
// closed during its 2-s wait never finishes on the closed station.
TEST_F(KitchenStations, ADrinkClosedMidwayStartsAgainAndNeverFinishesLate) {
    ASSERT_TRUE(loaded);
    const std::string path = std::string(kDrinks) + "Drink_Lemonade";
    const std::string cup = path + "/CupGroup/Cup";
    Drink& drink = *game.Get<Drink>(path);
    TapDrink& tool = *game.Get<TapDrink>(cup);
    const Vec3 home = LocalPos(cup);
    Arm(4, 6);
    EnterDrinks();
    Tap(cup);
    Run(1.0);
    ASSERT_EQ(drink.currentStepNo, 1);
    ASSERT_TRUE(PressWidget(game.world(), path + "/Step1_Pour/PourCanvas/PourButton"));
    Run(2.0); // the glass is full; the 2-s wait runs
    const size_t mark = LogMark();
    Leave();
    Run(3.0);
    EXPECT_FALSE(tracker().IsDrinkReady);
    EXPECT_EQ(InfoSince(mark), std::vector<std::string>{"Camera Deactivated: CM_Drink"});
    EXPECT_TRUE(Near(LocalPos(cup), home));
    EXPECT_TRUE(tool.tapItemOutline->enabled());
    EXPECT_FALSE(On(path + "/CupGroup/Cup/Liquid"));
    EXPECT_NEAR(game.Find(path + "/CupGroup/Cup/Liquid")->transform().localScale().y, 0.0f, 1e-4f);

    EnterDrinks();
    EXPECT_EQ(drink.currentStepNo, 0);
    EXPECT_TRUE(On(path + "/Step0_Place"));
    EXPECT_FALSE(On(path + "/Step1_Pour")) << "the step it was closed at is off";
    EXPECT_TRUE(drink.pourButton->interactable);
    Tap(cup);
    Run(1.0);
    EXPECT_EQ(drink.currentStepNo, 1) << "the cup is ready again";
    ASSERT_TRUE(PressWidget(game.world(), path + "/Step1_Pour/PourCanvas/PourButton"));
    Run(3.4);
    EXPECT_TRUE(tracker().IsDrinkReady);
}

// The egg station closed while the egg cooks: no finish lands, and every part is back as the next egg needs it;
// the next egg is made with fresh sequences.
TEST_F(KitchenStations, AnEggStationClosedMidwayIsPutBackWhole) {
    ASSERT_TRUE(loaded);
    const std::string egg = std::string(kRecipes) + "Egg_Recipe";
    const std::string knob = egg + "/KnobMount/StoveKnob";
    const std::string pan = egg + "/PanGroup/Pan";
    Egg& recipe = *game.Get<Egg>(egg);
    const Vec3 panHome = LocalPos(pan);
    Arm(1, 10);
    EnterCooking();
    const Vec3 eggStart = game.Find(egg + "/AnimatedEgg")->transform().position();
    Tap(knob);
    Run(1.6);
    Tap(pan);
    Run(0.6);
    ASSERT_EQ(recipe.currentStepNo, 2);
    EXPECT_EQ(
        Material::Instance(*game.Get<MeshRenderer>("Kitchen/CookStation/Props/Stove/BurnerRing"), recipe.stoveBurner)
            ->color,
        (Color{1, 0, 0, 1}));
    Tap(egg + "/EggCarton");
    Run(1.0); // cracked and cooking
    ASSERT_TRUE(On(pan + "/CookedEggFX"));
    Leave();
    Run(6.0);
    EXPECT_FALSE(tracker().IsFoodReady) << "the cooking wait died with the station";

    Material& burner =
        *Material::Instance(*game.Get<MeshRenderer>("Kitchen/CookStation/Props/Stove/BurnerRing"), recipe.stoveBurner);
    EXPECT_EQ(burner.color, (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_TRUE(SameTurn(knob, Vec3::Zero()));
    EXPECT_TRUE(Near(LocalPos(pan), panHome));
    EXPECT_FALSE(On(pan + "/CookedEggFX"));
    EXPECT_TRUE(game.Find(egg + "/AnimatedEgg/ShellLeft")->activeSelf());
    EXPECT_TRUE(game.Find(egg + "/AnimatedEgg/ShellRight")->activeSelf());
    EXPECT_TRUE(Near(LocalPos(egg + "/AnimatedEgg/ShellRight"), {0, -0.0165f, -0.0013f}, 1e-4f));
    EXPECT_TRUE(Near(LocalPos(egg + "/AnimatedEgg/ShellLeft"), {0, 0.0103f, -0.0013f}, 1e-4f));
    EXPECT_TRUE(SameTurn(egg + "/AnimatedEgg/ShellLeft", Vec3::Zero()));
    EXPECT_TRUE(Near(LocalPos(egg + "/AnimatedEgg/ContentRoot/EggContent"), {-0.00058f, 0.0285f, 0.0026f}, 1e-4f));
    EXPECT_TRUE(Near(game.Find(egg + "/AnimatedEgg")->transform().position(), eggStart));

    EnterCooking();
    EXPECT_EQ(recipe.currentStepNo, 0);
    EXPECT_TRUE(On(egg + "/Step0_Knob"));
    EXPECT_FALSE(On(egg + "/Step2_Carton")) << "the step it was closed at is off";
    for (const char* tool : {"/KnobMount/StoveKnob", "/PanGroup/Pan", "/EggCarton"}) {
        EXPECT_FALSE(game.Get<TapEgg>(egg + tool)->isTapped) << tool;
    }
    Tap(knob);
    Run(1.6);
    Tap(pan);
    Run(0.6);
    Tap(egg + "/EggCarton");
    Run(5.6);
    EXPECT_TRUE(tracker().IsFoodReady);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// A pizza closed after two advances reopens at step 0 alone, its tools back and ready; the next pizza goes on from
// the rolling pin again.
TEST_F(KitchenStations, APizzaClosedMidwayStartsAgainFromTheRollingPin) {
    ASSERT_TRUE(loaded);
    const std::string pizza = std::string(kRecipes) + "Pizza_Recipe";
    const std::string tools = pizza + "/ToolGroup/";
    Pizza& recipe = *game.Get<Pizza>(pizza);
    const Vec3 pinHome = LocalPos(tools + "RollingPin");
    const Vec3 oliveHome = LocalPos(tools + "OliveBowl");
    Arm(0, 13);
    EnterCooking();
    Tap(tools + "RollingPin");
    Run(3.4);
    Tap(tools + "OliveBowl");
    Run(3.0);
    ASSERT_EQ(recipe.currentStepNo, 2);
    Leave();
    Run(1.0);
    EXPECT_TRUE(Near(LocalPos(tools + "RollingPin"), pinHome));
    EXPECT_TRUE(Near(LocalPos(tools + "OliveBowl"), oliveHome));

    EnterCooking();
    EXPECT_EQ(recipe.currentStepNo, 0);
    EXPECT_TRUE(On(pizza + "/Step0"));
    EXPECT_FALSE(On(pizza + "/Step2")) << "the step it was closed at is off";
    EXPECT_EQ(game.Get<UIManager>("UI")->currentFoodStepDetail->text, recipe.currentFoodStep.stepDetail[0]);
    EXPECT_FALSE(game.Get<TapPizza>(tools + "RollingPin")->isTapped);
    EXPECT_FALSE(game.Get<TapPizza>(tools + "RollingPin")->tapItemOutline->enabled()) << "its outline is gone";
    Tap(tools + "RollingPin");
    Run(3.4);
    EXPECT_EQ(recipe.currentStepNo, 1);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

// The customer stops waiting while a station view of the order is open: releasing the order closes the view too,
// so the player is not left walking about under the station's camera with its work panel and recipe up.
TEST_F(KitchenStations, AnOrderReleasedMidStationClosesTheStation) {
    ASSERT_TRUE(loaded);
    for (const bool cooking : {true, false}) {
        SCOPED_TRACE(cooking ? "cooking" : "drinks");
        Arm(4, 12);
        cooking ? EnterCooking() : EnterDrinks();
        ASSERT_NE(LiveView(), "");
        ASSERT_TRUE(On("UI/CookingPanel"));
        seat().OnFoodWaitRanOut();
        Run(1.0);
        EXPECT_FALSE(tracker().HaveOrder);
        EXPECT_EQ(LiveView(), "");
        EXPECT_FALSE(On("UI/CookingPanel"));
        EXPECT_TRUE(On("UI/GameplayPanel/MovementUI"));
        EXPECT_FALSE(On(std::string(kDrinks) + "Drink_Lemonade")) << "the order's recipes are put away";
        Leave();
    }
}

// The drink view shows the drink of the order in preparation, whichever chair the player last walked up to: a
// view chosen by another chair's drink would hide the ordered cup, and the drink could never be made.
TEST_F(KitchenStations, TheDrinkViewFollowsTheOrderInPreparation) {
    ASSERT_TRUE(loaded);
    const std::string tea = std::string(kDrinks) + "Drink_Tea";
    Arm(2, 6);
    Chair& other = *game.Get<Chair>("Dining/Table_01/Chair_01B");
    ASSERT_TRUE(other.currentSeat);
    other.currentSeat->CustomerDrink(4);
    game.Get<GameManager>("Systems/GameManager")->aiCurrentSelectedChair = &other;
    EnterDrinks();
    EXPECT_EQ(LiveView(), "CM_Coffee");
    Tap(tea + "/CupGroup/Cup");
    Run(1.0);
    EXPECT_EQ(game.Get<Drink>(tea)->currentStepNo, 1) << "the ordered cup is in view and takes the tap";
}

} // namespace
} // namespace bistro::testing
