// The station views in a window on offscreen GL, each caught in the middle of its recipe, with the tools tapped by
// the mouse through the station camera.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "tests/support/TapObject.h"
#include "tests/support/UiDriver.h"
#include "tests/window/GameWindow.h"

namespace bistro::testing {
namespace {

class KitchenWindowTest : public GameWindowTest {
protected:
    void SetUp() override {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        Frames(240); // past the splash to the main menu
        Click(WidgetCentre(world(), "UI/MainMenuPanel/PlayButton"));
        Frames(60);
    }

    /// Clicks the tool at `path` where the station camera shows it.
    void Tap(const std::string& path) { Click(ObjectScreenPoint(world(), path)); }

    /// Arms an order of `drink` and `food` for table 1's first seat, as taking it does, and puts the player in a
    /// station's zone.
    void OpenStation(int drink, int food, Vec3 zone) {
        Seat* seat = world().Find("Dining/Table_01/Chair_01A/Seat_01")->GetComponent<Seat>();
        PrepareOrder* tracker = world().Find("Systems/OrderTracker")->GetComponent<PrepareOrder>();
        seat->CustomerDrink(drink);
        seat->CustomerFood(food);
        tracker->HaveOrder = true;
        tracker->currentPreparingOrderSeat = seat;
        world().Find("Systems/GameManager")->GetComponent<GameManager>()->aiCurrentSelectedChair =
            world().Find("Dining/Table_01/Chair_01A")->GetComponent<Chair>();
        GameObject* player = world().Find("Player");
        player->transform().SetPosition(zone);
        player->GetComponent<Rigidbody>()->SetVelocity(Vec3::Zero());
        Frames(40); // the zone's entry and the opening fade
    }
};

// The orange juice filling under the dispenser's stream, the POUR button pressed.
TEST_F(KitchenWindowTest, TheDrinkBeingPoured) {
    OpenStation(3, 6, {-20.4f, 4.24f, 15.3f});
    const std::string drink = "Kitchen/DrinkStation/Recipes/Drink_OrangeJuice";
    Tap(drink + "/CupGroup/Cup");
    Seconds(1.0);
    Click(WidgetCentre(world(), drink + "/Step1_Pour/PourCanvas/PourButton"));
    Seconds(0.7);
    Shoot("kitchen-drink.png");
}

// The egg cracked into the pan on the red burner, cooking.
TEST_F(KitchenWindowTest, TheEggInThePan) {
    OpenStation(0, 10, {-33.6f, 4.24f, 15.0f});
    const std::string egg = "Kitchen/CookStation/Recipes/Egg_Recipe";
    Tap(egg + "/KnobMount/StoveKnob");
    Seconds(1.7);
    Tap(egg + "/PanGroup/Pan");
    Seconds(0.7);
    Tap(egg + "/EggCarton");
    Seconds(1.5);
    Shoot("kitchen-egg.png");
}

// The topped pizza halfway along its path into the open oven, seen through the baked-pizza camera.
TEST_F(KitchenWindowTest, ThePizzaOnItsWayIntoTheOven) {
    OpenStation(0, 12, {-33.6f, 4.24f, 15.0f});
    const std::string tools = "Kitchen/CookStation/Recipes/Pizza_Recipe/ToolGroup/";
    Tap(tools + "RollingPin");
    Seconds(3.5);
    for (const char* bowl : {"OliveBowl", "PepperoniBowl", "MushroomBowl"}) {
        Tap(tools + bowl);
        Seconds(2.7);
    }
    Tap("Kitchen/CookStation/Recipes/Pizza_Recipe/Step4/ReadyPizza");
    Seconds(3.0);
    Shoot("kitchen-pizza.png");
}

// The first washing's cup in the basin, the washer shaking over it in its bubbles.
TEST_F(KitchenWindowTest, ADishUnderTheWasher) {
    world().Find("Systems/GameManager")->GetComponent<GameManager>()->aiCurrentSelectedChair =
        world().Find("Dining/Table_01/Chair_01A")->GetComponent<Chair>();
    world().Find("Dining/Table_01/Chair_01A")->GetComponent<Chair>()->IsCleaning = true;
    world().Find("Kitchen/Sink/SinkZone")->SetActive(true);
    GameObject* player = world().Find("Player");
    player->transform().SetPosition({-27.1f, 4.24f, 17.2f});
    player->GetComponent<Rigidbody>()->SetVelocity(Vec3::Zero());
    Frames(40);
    Tap("Kitchen/Sink/Dishes/FX_Cup");
    Seconds(0.8);
    Shoot("kitchen-sink.png");
}

} // namespace
} // namespace bistro::testing
