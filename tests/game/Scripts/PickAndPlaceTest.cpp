#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Outline.h"
#include "game/Scripts/AHoverControl.h"
#include "game/Scripts/APickable.h"
#include "game/Scripts/APlaceable.h"
#include "game/Scripts/APlaceableSlot.h"
#include "game/Scripts/ATouchControl.h"
#include "tests/game/PlayerRig/GameplayRigFixture.h"

namespace bistro::testing {
namespace {

constexpr const char* kItems = "Kitchen/PickAndPlace/Items/";
constexpr const char* kShelf = "Kitchen/PickAndPlace/PrepShelf";
constexpr const char* kPass = "Kitchen/PickAndPlace/PassCounter";

/// The kitchen's pick-and-place on the shipped scene: the player stands a metre and a half from the prep shelf.
class PickAndPlace : public GameplayRigFixture {
protected:
    PickAndPlace() {
        if (!loaded) {
            return;
        }
        // Held by handle: picking and placing move an item out of its place in the hierarchy.
        for (const char* name :
             {"CoffeeMug_1", "CoffeeMug_2", "TeaCup_1", "TeaCup_2", "JuiceBottle_1", "JuiceBottle_2"}) {
            items[name] = game.Find(std::string(kItems) + name);
        }
        PlaceBody({-31.5f, 4.2f, 13.4f}, 180.0f);
    }

    GameObject& Item(const char* name) { return *items.at(name); }
    APickable& Pickable(const char* name) { return *Item(name).GetComponent<APickable>(); }
    bool Lit(const char* name) { return Pickable(name).pickableOutline->enabled(); }
    APlaceableSlot& Slot(const char* surface, int n) {
        return *game.Get<APlaceableSlot>(std::string(surface) + "/Slot_" + std::to_string(n));
    }
    AHoverControl& hover() { return *game.Get<AHoverControl>("Player/MainCamera"); }
    ATouchControl& touch() { return *game.Get<ATouchControl>("Systems/TouchControl"); }
    std::string Label() { return hover().hoverItemDetail->text; }
    /// The centre of an item's box (its origin is at its base).
    Vec3 Centre(GameObject& object) {
        return object.transform().TransformPoint(object.GetComponent<BoxCollider>()->center);
    }

    /// Turns the view (body yaw and camera pitch) to look straight at a world point, then runs one frame.
    void LookAt(Vec3 target) {
        for (int i = 0; i < 4; ++i) { // the view sits behind the body's origin, so its place moves with the yaw
            const Vec3 d = target - view().position();
            look().LookAngles(
                {std::atan2(d.x, d.z) * Mathf::Rad2Deg, std::atan2(d.y, std::hypot(d.x, d.z)) * Mathf::Rad2Deg});
        }
        game.Step(kDt);
    }
    Vec2 ScreenPoint(Vec3 world) {
        const Vec3 p = camera().WorldToScreenPoint(world);
        return {p.x, p.y};
    }
    /// A finger down at `from` and up at `to`, one frame (one physics step) each; with `drag` the finger first moves
    /// to `to` in a frame of its own.
    void Tap(Vec2 from, Vec2 to, bool drag = false) {
        input().FingerDown(0, from);
        game.Step(kDt);
        if (drag) {
            input().FingerMove(0, to);
            game.Step(kDt);
        }
        input().FingerUp(0, to);
        game.Step(kDt);
        game.Step(kDt);
    }
    void Tap(Vec3 world) { Tap(ScreenPoint(world), ScreenPoint(world)); }
    bool InHand(const char* name) {
        return Item(name).transform().parent() == &game.Find("Player/MainCamera/HandPoint")->transform();
    }

    std::map<std::string, Ref<GameObject>> items;
};

TEST_F(PickAndPlace, HoveringACoffeeNamesItAndLightsEveryCoffee) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_2")));
    EXPECT_EQ(Label(), "Coffee");
    EXPECT_TRUE(hover().isHovering);
    EXPECT_EQ(hover().currentPickable.Get(), &Pickable("CoffeeMug_2"));
    EXPECT_TRUE(Lit("CoffeeMug_1"));
    EXPECT_TRUE(Lit("CoffeeMug_2"));
    EXPECT_FALSE(Lit("TeaCup_1"));
    EXPECT_FALSE(Lit("JuiceBottle_2"));

    // Another kind takes over the outlines; looking at nothing clears the label and puts every outline out.
    LookAt(Centre(Item("TeaCup_1")));
    EXPECT_EQ(Label(), "Tea");
    EXPECT_FALSE(Lit("CoffeeMug_1"));
    EXPECT_TRUE(Lit("TeaCup_2"));
    LookAt(view().position() + Vec3{0, 1, 0});
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(hover().isHovering);
    EXPECT_FALSE(hover().currentPickable);
    EXPECT_FALSE(Lit("TeaCup_1"));
    EXPECT_FALSE(Lit("TeaCup_2"));
}

TEST_F(PickAndPlace, ItemsBeyondTheRayCountAsNothing) {
    ASSERT_TRUE(loaded);
    PlaceBody({-31.5f, 4.2f, 18.0f}, 180.0f); // about 5.7 m from the shelf
    LookAt(Centre(Item("CoffeeMug_1")));
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(hover().isHovering);
}

TEST_F(PickAndPlace, TappingAnyLitCoffeePicksTheHoveredOneAndATeaDoesNot) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    Tap(Centre(Item("TeaCup_1")));
    EXPECT_FALSE(touch().currentPickedItem);
    EXPECT_TRUE(Slot(kShelf, 3).isOccupiedSlot);

    Tap(Centre(Item("CoffeeMug_2")));
    EXPECT_EQ(touch().currentPickedItem.Get(), &Pickable("CoffeeMug_1"));
    EXPECT_TRUE(InHand("CoffeeMug_1"));
    EXPECT_FALSE(InHand("CoffeeMug_2"));
    const Transform& hand = game.Find("Player/MainCamera/HandPoint")->transform();
    EXPECT_NEAR(Distance(Item("CoffeeMug_1").transform().position(), hand.position()), 0.0f, 1e-4f);
    EXPECT_TRUE(Pickable("CoffeeMug_1").pickableRigidbody->isKinematic);
    EXPECT_FALSE(Pickable("CoffeeMug_1").pickableBoxCollider->enabled());
    EXPECT_FALSE(Lit("CoffeeMug_1"));
    // Picking frees the slot the item sat in.
    EXPECT_FALSE(Slot(kShelf, 1).isOccupiedSlot);
    EXPECT_FALSE(Pickable("CoffeeMug_1").currentAssignedSlot);
    EXPECT_TRUE(touch().touchIsOutOfRange);

    // The item goes with the view.
    PlaceBody({-28.0f, 4.2f, 15.0f}, 90.0f);
    EXPECT_NEAR(Distance(Item("CoffeeMug_1").transform().position(), hand.position()), 0.0f, 1e-3f);
}

// Each row starts from a clean tap state (as after a touch that began on the hovered item), so no earlier touch
// can be what voids it; the last row is the plain tap that must pick.
TEST_F(PickAndPlace, OnlyATouchThatBeginsAndEndsOnTheItemWithoutMovingIsATap) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    const Vec2 mug = ScreenPoint(Centre(Item("CoffeeMug_1")));
    const Vec2 sky = ScreenPoint(view().position() + view().forward() * 10 + Vec3{0, 4, 0});
    struct Row {
        const char* name;
        Vec2 from;
        Vec2 to;
        bool drag;
        bool picks;
    };
    for (const Row& row : {Row{"moved on the item", mug, mug + Vec2{3, 0}, true, false},
                           Row{"began on nothing, ended on the item", sky, mug, false, false},
                           Row{"began on the item, ended on nothing", mug, sky, false, false},
                           Row{"began and ended on the item", mug, mug, false, true}}) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(hover().isHovering);
        touch().touchIsOutOfRange = false;
        Tap(row.from, row.to, row.drag);
        EXPECT_EQ(static_cast<bool>(touch().currentPickedItem), row.picks);
    }
}

TEST_F(PickAndPlace, WithAFullHandLookingAtAnotherItemChangesNothing) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    Tap(Centre(Item("CoffeeMug_1")));
    ASSERT_TRUE(InHand("CoffeeMug_1"));
    const std::string label = Label();
    APickable* hovered = hover().currentPickable.Get();

    LookAt(Centre(Item("TeaCup_1")));
    Run(0.1);
    EXPECT_EQ(Label(), label);
    EXPECT_EQ(hover().currentPickable.Get(), hovered);
    EXPECT_FALSE(Lit("TeaCup_1"));
    EXPECT_FALSE(Lit("TeaCup_2"));
    // Nor does a tap on it: the tea stays on the shelf and the coffee in the hand.
    Tap(Centre(Item("TeaCup_1")));
    EXPECT_TRUE(InHand("CoffeeMug_1"));
    EXPECT_FALSE(InHand("TeaCup_1"));
    EXPECT_TRUE(Slot(kShelf, 3).isOccupiedSlot);
}

// The finger rests on the hovered mug's twin, so the touch ray stays on a coffee throughout; only the hover ray loses
// its target while the hovered mug is lifted out of it for one step.
TEST_F(PickAndPlace, LosingTheHoverInTheMiddleOfATouchVoidsTheTap) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    const Vec2 twin = ScreenPoint(Centre(Item("CoffeeMug_2")));
    input().FingerDown(0, twin);
    game.Step(kDt);
    Transform& mug = Item("CoffeeMug_1").transform();
    const Vec3 place = mug.position();
    mug.SetPosition(place + Vec3{0, 3, 0});
    game.Step(kDt);
    ASSERT_FALSE(hover().isHovering);
    mug.SetPosition(place);
    game.Step(kDt);
    ASSERT_EQ(hover().currentPickable.Get(), &Pickable("CoffeeMug_1"));
    input().FingerUp(0, twin);
    game.Step(kDt);
    game.Step(kDt);
    EXPECT_FALSE(touch().currentPickedItem);

    // The same touch without the glance away is a tap.
    input().FingerDown(0, twin);
    game.Step(kDt);
    input().FingerUp(0, twin);
    game.Step(kDt);
    game.Step(kDt);
    EXPECT_EQ(touch().currentPickedItem.Get(), &Pickable("CoffeeMug_1"));
}

TEST_F(PickAndPlace, LookingAtASurfaceWithAnEmptyHandClearsTheHover) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    ASSERT_EQ(Label(), "Coffee");
    ASSERT_TRUE(Lit("CoffeeMug_2"));
    // Straight from the mug to the shelf's front edge, so no step sees nothing in between.
    LookAt(Slot(kShelf, 4).transform().position() + Vec3{0, -0.01f, 0.15f});
    EXPECT_EQ(Label(), "");
    EXPECT_FALSE(hover().isHovering);
    EXPECT_FALSE(hover().currentPickable);
    EXPECT_FALSE(hover().currentPlaceable);
    EXPECT_FALSE(Lit("CoffeeMug_1"));
    EXPECT_FALSE(Lit("CoffeeMug_2"));
    EXPECT_FALSE(game.Get<Outline>(kShelf)->enabled()) << "a surface lights only for a full hand";
    // A tap there does nothing either.
    Tap(Slot(kShelf, 4).transform().position() + Vec3{0, -0.01f, 0.15f});
    EXPECT_FALSE(touch().currentPickedItem);
}

TEST_F(PickAndPlace, PlacingFillsTheFirstFreeSlotAndAFullSurfaceRefuses) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("JuiceBottle_1")));
    Tap(Centre(Item("JuiceBottle_1")));
    ASSERT_TRUE(InHand("JuiceBottle_1"));

    // At the pass, slot 1 taken and 2 and 4 free: the item goes to slot 2.
    Slot(kPass, 1).isOccupiedSlot = true;
    Slot(kPass, 3).isOccupiedSlot = true;
    PlaceBody({-23.3f, 4.2f, 13.6f}, 180.0f);
    const Vec3 counter = game.Find(kPass)->transform().position() + Vec3{0, -0.01f, 0};
    LookAt(counter);
    EXPECT_EQ(Label(), "Pass counter");
    EXPECT_TRUE(game.Get<Outline>(kPass)->enabled());
    Tap(counter);
    EXPECT_FALSE(touch().currentPickedItem);
    APickable& juice = Pickable("JuiceBottle_1");
    EXPECT_EQ(juice.currentAssignedSlot.Get(), &Slot(kPass, 2));
    EXPECT_TRUE(Slot(kPass, 2).isOccupiedSlot);
    EXPECT_EQ(juice.transform().parent(), nullptr);
    EXPECT_NEAR(Distance(juice.transform().position(), Slot(kPass, 2).transform().position()), 0.0f, 1e-4f);
    EXPECT_TRUE(juice.pickableBoxCollider->enabled());
    EXPECT_TRUE(juice.pickableRigidbody->isKinematic);
    EXPECT_FALSE(game.Get<Outline>(kPass)->enabled());
    Run(1.0); // placed items rest where they are put
    EXPECT_NEAR(Distance(juice.transform().position(), Slot(kPass, 2).transform().position()), 0.0f, 1e-4f);

    // Picked again, then offered to a surface whose every slot is taken: it stays in the hand.
    LookAt(Centre(juice.gameObject()));
    Tap(Centre(juice.gameObject()));
    ASSERT_TRUE(InHand("JuiceBottle_1"));
    EXPECT_FALSE(Slot(kPass, 2).isOccupiedSlot);
    Slot(kPass, 2).isOccupiedSlot = true;
    Slot(kPass, 4).isOccupiedSlot = true;
    LookAt(counter);
    Tap(counter);
    EXPECT_TRUE(InHand("JuiceBottle_1"));
    EXPECT_EQ(touch().currentPickedItem.Get(), &juice);
}

TEST_F(PickAndPlace, PickingFromTheShelfFreesTheSlotForTheNextPlace) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("TeaCup_2")));
    Tap(Centre(Item("TeaCup_2")));
    ASSERT_TRUE(InHand("TeaCup_2"));
    // The front edge of the shelf where the cup stood, clear of the items beside it.
    const Vec3 shelf = Slot(kShelf, 4).transform().position() + Vec3{0, -0.01f, 0.15f};
    LookAt(shelf);
    EXPECT_EQ(Label(), "Shelf");
    Tap(shelf);
    EXPECT_EQ(Pickable("TeaCup_2").currentAssignedSlot.Get(), &Slot(kShelf, 4));
    EXPECT_TRUE(Slot(kShelf, 4).isOccupiedSlot);
}

// Rule 13: a finger down and up between two physics steps still makes one tap.
TEST_F(PickAndPlace, ATapBetweenTwoPhysicsStepsIsStillSeen) {
    ASSERT_TRUE(loaded);
    LookAt(Centre(Item("CoffeeMug_1")));
    const Vec2 mug = ScreenPoint(Centre(Item("CoffeeMug_1")));
    const double quarter = kDt / 4; // four frames to a physics step
    const double fixedBefore = game.world().time.fixedTime;
    input().FingerDown(0, mug);
    game.Step(quarter);
    input().FingerUp(0, mug);
    game.Step(quarter);
    EXPECT_EQ(game.world().time.fixedTime, fixedBefore); // no physics step has run yet
    EXPECT_FALSE(touch().currentPickedItem);
    for (int i = 0; i < 8; ++i) {
        game.Step(quarter);
    }
    EXPECT_EQ(touch().currentPickedItem.Get(), &Pickable("CoffeeMug_1"));
}

TEST(HoverControl, AColliderOnThePickableLayersWithoutAnItemLogsNull) {
    TestGame game;
    RegisterPhysicsModule();
    game.LoadSceneJson(R"({"objects": [
        {"name": "Hub", "components": [{"type": "GameManager", "hoverControl": "View:AHoverControl",
                                        "touchControl": "Hub:ATouchControl"}, {"type": "ATouchControl"}]},
        {"name": "View", "components": [{"type": "AHoverControl", "pickableMask": ["Pickable"],
                                         "hoverItemDetail": "Label:Text"}]},
        {"name": "Label", "components": [{"type": "Text", "text": "x"}]},
        {"name": "Crate", "layer": "Pickable", "position": [0, 0, 2], "components": [{"type": "BoxCollider"}]}]})");
    game.logs().Clear();
    game.Step(0.02);
    EXPECT_EQ(game.logs().Count("null"), 1);
    EXPECT_FALSE(game.Get<AHoverControl>("View")->isHovering);
    EXPECT_EQ(game.Get<Text>("Label")->text, "x"); // nothing else changes
}

// Validation keeps the slots and the items agreeing: an occupied slot is the one an item names, and back.
TEST(PickAndPlaceData, SlotsAndItemsThatDisagreeAreReported) {
    TestGame game;
    RegisterPhysicsModule();
    World world(World::Detached{});
    ValidationReport report;
    const auto roots = SceneLoader::BuildSceneFromText(world, game.assets(), R"({"objects": [
        {"name": "Shelf", "children": [
            {"name": "Slot_1", "components": [{"type": "APlaceableSlot", "currentSlotLocation": "Shelf/Slot_1",
                                               "isOccupiedSlot": true}]},
            {"name": "Slot_2", "components": [{"type": "APlaceableSlot", "currentSlotLocation": "Shelf/Slot_2"}]}]},
        {"name": "Mug", "components": [{"type": "Outline"}, {"type": "Rigidbody"}, {"type": "BoxCollider"},
            {"type": "APickable", "pickableOutline": "Mug:Outline", "pickableRigidbody": "Mug:Rigidbody",
             "pickableBoxCollider": "Mug:BoxCollider", "currentAssignedSlot": "Shelf/Slot_2:APlaceableSlot"}]}]})",
                                                       "pick.json", &report);
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "pick.json", report);
    }
    ASSERT_EQ(report.Lines().size(), 2u) << ::testing::PrintToString(report.Lines());
    EXPECT_NE(report.Lines()[0].find("Shelf/Slot_1"), std::string::npos);
    EXPECT_NE(report.Lines()[0].find("no APickable names this slot"), std::string::npos);
    EXPECT_NE(report.Lines()[1].find("Mug"), std::string::npos);
    EXPECT_NE(report.Lines()[1].find("isOccupiedSlot is false"), std::string::npos);
}

} // namespace
} // namespace bistro::testing
