/*
 * Checks which colliders report trigger steps to each other, and when. Objects carry a log
 * component that writes down each call, and tests move the player by teleport or velocity, run
 * fixed steps and compare the lines. Reading a log also empties it, so an expectation covers only
 * what happened since the previous read. The cases cover the enter, stay and exit cycle, switching
 * off and on, the pairing rules and an object destroyed during its own entry.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/data/ProjectSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

// A zone at z = 10 with a static prop inside it, and the player's body (no gravity) at the origin.
constexpr const char* Room = R"({"objects": [
    {"name": "Zone", "layer": "Ignore Raycast", "position": [0, 1, 10],
     "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]},
    {"name": "Prop", "position": [0.5, 1, 10], "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
                                                             {"type": "TriggerLog"}]},
    {"name": "Player", "layer": "Ignore Raycast", "components": [
        {"type": "Rigidbody", "useGravity": false, "constraints": ["FreezeRotation"]},
        {"type": "CapsuleCollider", "radius": 0.4, "height": 2, "center": [0, 1, 0]}, {"type": "TriggerLog"}]}
]})";

/// Destroys the other side's object at its first entry.
class Crusher : public Component {
public:
    // Destroys the object from inside the callback, while the step is still handing out its
    // reports.
    void OnTriggerEnter(Collider& other) override { world().Destroy(other.gameObject()); }
};

class TriggerTest : public PhysicsTest {
protected:
    TriggerTest() { Types::Register<Crusher>(); }
    // Reading takes the lines out of the log, so a call whose result is dropped serves to clear
    // it.
    Lines Zone() { return Get<TriggerLog>("Zone").Take(); }
    Lines Player() { return Get<TriggerLog>("Player").Take(); }
    // Only writes the transform; triggers notice the move at the next step.
    void Teleport(Vec3 to) { Object("Player").transform().SetPosition(to); }
};

TEST_F(TriggerTest, EntryStayAndExitReachBothSidesWithTheOtherCollider) {
    Load(Room);
    Steps(2);
    EXPECT_EQ(Zone(), Lines{});
    Teleport({0, 0, 10});
    EXPECT_EQ(Zone(), Lines{}); // at the next physics step, not before
    Steps(1);
    EXPECT_EQ(Zone(), Lines{"Enter Player"});
    EXPECT_EQ(Player(), Lines{"Enter Zone"});
    Steps(2);
    EXPECT_EQ(Zone(), (Lines{"Stay Player", "Stay Player"}));
    EXPECT_EQ(Player(), (Lines{"Stay Zone", "Stay Zone"}));
    Teleport({0, 0, 0});
    // Two steps but a single line: the exit is reported once and nothing follows it.
    Steps(2);
    EXPECT_EQ(Zone(), Lines{"Exit Player"});
    EXPECT_EQ(Player(), Lines{"Exit Zone"});
    // Scenery without a body pairs with nothing.
    EXPECT_EQ(Get<TriggerLog>("Prop").Take(), Lines{});

    // Walking through: one entry, a stay on every later step inside, one exit.
    Get<Rigidbody>("Player").SetVelocity({0, 0, 5});
    // 200 steps at 0.1 m carry the player 20 m, from the origin through the zone at 9 to 11 and
    // well out of it.
    Steps(200);
    const Lines walk = Player();
    // One line comes per step: about 2.8 / 0.1 = 28 steps of overlap, the first of them the entry,
    // and then the exit. The range of one allows for where the steps fall on the edges.
    ASSERT_GE(walk.size(), 3u);
    EXPECT_EQ(walk.front(), "Enter Zone");
    EXPECT_EQ(walk.back(), "Exit Zone");
    // 2 m of zone plus the capsule's 0.8 m at 0.1 m per step.
    EXPECT_NEAR(static_cast<int>(walk.size()), 29, 1);
    for (size_t i = 1; i + 1 < walk.size(); ++i) {
        EXPECT_EQ(walk[i], "Stay Zone");
    }
}

TEST_F(TriggerTest, SwitchingOffInsideReportsNoExitAndSwitchingOnReportsAnEntry) {
    Load(Room);
    Teleport({0, 0, 10});
    Steps(1);
    ASSERT_EQ(Zone(), Lines{"Enter Player"});
    // Throws away the player's own entry line, so the loop starts with both logs empty.
    Player();

    // Each case switches one side off and on again while the player stays inside, and leaves the
    // pair overlapping for the next case.
    struct Case {
        const char* what;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"zone object", [&](bool on) { Object("Zone").SetActive(on); }},
        {"zone collider", [&](bool on) { Get<BoxCollider>("Zone").SetEnabled(on); }},
        {"player object", [&](bool on) { Object("Player").SetActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(false);
        Steps(3);
        // Switching off ends the pair silently on both sides, with neither a stay nor an exit.
        EXPECT_EQ(Zone(), Lines{});
        EXPECT_EQ(Player(), Lines{});
        c.set(true);
        // Switching on reports nothing by itself; the entry waits for the next step and is a new
        // one, not a stay.
        EXPECT_EQ(Zone(), Lines{});
        Steps(1);
        EXPECT_EQ(Zone(), Lines{"Enter Player"});
        EXPECT_EQ(Player(), Lines{"Enter Zone"});
    }

    // A zone that starts switched off raises its entry at the first step after it comes on around the player.
    world.UnloadScene();
    std::string room = Room;
    // 15 is the length of the text searched for, so it is replaced whole, with the inactive flag
    // added behind the name.
    room.replace(room.find(R"("name": "Zone",)"), 15, R"("name": "Zone", "active": false,)");
    Load(room);
    Teleport({0, 0, 10});
    // The player already stands inside for three steps while the zone is off, so the later entry
    // comes from the zone and not from a movement.
    Steps(3);
    Object("Zone").SetActive(true);
    Steps(1);
    EXPECT_EQ(Zone(), Lines{"Enter Player"});
}

TEST_F(TriggerTest, PairsNeedABodyOrAMoverOnOneSideAndLayersThatCollide) {
    ProjectSettings settings;
    settings.layers[9] = "Apart";
    // Lets all layers collide and then clears the one pair 2 and 9, in both rows so that the
    // matrix stays symmetric.
    settings.collisionMatrix.fill(0xffffffffu);
    settings.collisionMatrix[2] &= ~(1u << 9);
    settings.collisionMatrix[9] &= ~(1u << 2);
    settings.Apply(world);
    Load(R"({"objects": [
        {"name": "Zone", "layer": "Ignore Raycast", "position": [0, 1, 10],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2]}, {"type": "TriggerLog"}]},
        {"name": "Static", "position": [0, 1, 10], "components": [{"type": "SphereCollider", "radius": 0.1}]},
        {"name": "Mover", "position": [0.5, 1, 10], "components": [{"type": "SphereCollider", "radius": 0.1}]},
        {"name": "Kinematic", "position": [-0.5, 1, 10],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}]},
        {"name": "Apart", "layer": "Apart", "position": [0, 1.5, 10],
         "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "SphereCollider", "radius": 0.1}]},
        {"name": "Cart", "position": [0, 5, 10], "components": [{"type": "Rigidbody", "useGravity": false},
                                                               {"type": "TriggerLog"}],
         "children": [{"name": "Sensor", "position": [0, -4, 0], "components": [
             {"type": "SphereCollider", "isTrigger": true, "radius": 0.3}, {"type": "TriggerLog"}]}]}
    ]})");
    // Marks an object without a rigidbody as moving, which is enough for it to pair with a static
    // zone.
    world.System<PhysicsSystem>().SetMover(Object("Mover"), true);
    Steps(1);
    Lines zone = Get<TriggerLog>("Zone").Take();
    // Sorted because the order of reports within a step is not part of what is checked.
    std::sort(zone.begin(), zone.end());
    // Static is missing because neither side has a body or is a mover, and Apart because its layer
    // is cleared, although both lie inside the zone.
    EXPECT_EQ(zone, (Lines{"Enter Kinematic", "Enter Mover", "Enter Sensor"}));
    // A zone carried by a body pairs with static scenery; its body's object hears it too.
    Lines sensor = Get<TriggerLog>("Cart/Sensor").Take();
    std::sort(sensor.begin(), sensor.end());
    // The sensor sits at 5 - 4 = 1 m height, right on Static. Mover and Kinematic are 0.5 m away,
    // more than the radii's 0.3 + 0.1, so they are not listed.
    EXPECT_EQ(sensor, (Lines{"Enter Static", "Enter Zone"}));
    Lines cart = Get<TriggerLog>("Cart").Take();
    std::sort(cart.begin(), cart.end());
    EXPECT_EQ(cart, sensor);

    // The carried zone moves with its body.
    Get<Rigidbody>("Cart").SetVelocity({0, 0, 50});
    // 50 m/s is 1 m per step, so the sensor leaves Static far behind; only that line is looked
    // for, as others may come with it.
    Steps(2);
    sensor = Get<TriggerLog>("Cart/Sensor").Take();
    EXPECT_NE(std::find(sensor.begin(), sensor.end(), "Exit Static"), sensor.end());
}

TEST_F(TriggerTest, AStepThatDestroysTheOtherSideEndsItsReports) {
    Load(Room);
    // The zone now has two listeners for the same entry, the log and the one that destroys the
    // player.
    Object("Zone").AddComponent<Crusher>();
    Teleport({0, 0, 10});
    Steps(1);
    // The log has its entry although the player is destroyed in the same step.
    EXPECT_EQ(Zone(), Lines{"Enter Player"});
    EXPECT_EQ(world.Find("Player"), nullptr);
    // Further steps bring neither a stay nor an exit for the destroyed player.
    Steps(3);
    EXPECT_EQ(Zone(), Lines{});
}

} // namespace
} // namespace bistro::testing
