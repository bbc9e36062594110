#include <algorithm>
#include <limits>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

namespace bistro::testing {
namespace {

class NavMeshAgentTest : public NavTest {
protected:
    static float Length(const std::vector<Vec3>& corners) {
        float sum = 0.0f;
        for (size_t i = 1; i < corners.size(); ++i) {
            sum += Distance(corners[i - 1], corners[i]);
        }
        return sum;
    }
};

// A bar across the middle of the floor, x -3 ... 3, z -0.5 ... 0.5: the way from z -3 to z 3 goes round its ends.
const std::string kBarRoom = Scene({kFloor,
                                    R"({"name": "Bar", "components": [{"type": "NavMeshObstacle",
                                        "center": [0, 0.5, 0], "size": [6, 1, 1]}]})",
                                    AgentJson("Walker", "[0, 0, -3]")});

TEST_F(NavMeshAgentTest, WalksAroundAnObstacleAndStopsWithAZeroVelocity) {
    Load(kBarRoom);
    NavMeshAgent& agent = Agent("Walker");
    ASSERT_TRUE(agent.isOnNavMesh());
    // No path yet: the first check after start cannot pass the arrival test.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
    EXPECT_FALSE(Arrived(agent));

    const Vec3 goal{0, 0, 3};
    ASSERT_TRUE(agent.SetDestination(goal));
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(world, Position("Walker"), goal, &corners));
    EXPECT_NEAR(agent.remainingDistance(), Length(corners), 1e-3f);
    EXPECT_GT(agent.remainingDistance(), 7.0f) << "the straight line through the bar is 6 m";

    // The agent's centre keeps its radius from the bar, less the voxel grid's rounding of the carved corners.
    float clearance = std::numeric_limits<float>::max();
    int framesWithinStopButMoving = 0;
    auto watch = [&] {
        // The stop is exact: no frame within the stopping distance still shows a velocity.
        if (agent.remainingDistance() <= agent.stoppingDistance && !(agent.velocity() == Vec3::Zero())) {
            ++framesWithinStopButMoving;
        }
        const Vec3 p = Position("Walker");
        clearance =
            std::min(clearance, std::hypot(std::max(std::abs(p.x) - 3.0f, 0.0f), std::max(std::abs(p.z) - 0.5f, 0.0f)));
    };
    const int frames = RunUntil([&] { return Arrived(agent); }, 60 * 20, watch);
    ASSERT_LE(frames, 60 * 20) << "no arrival";
    EXPECT_GT(clearance, agent.radius - 0.08f);
    EXPECT_EQ(framesWithinStopButMoving, 0);
    EXPECT_EQ(agent.velocity(), Vec3::Zero());
    EXPECT_LE(Planar(Position("Walker"), goal), agent.stoppingDistance + 1e-3f);
    // It holds there.
    const Vec3 stop = Position("Walker");
    Frames(30);
    EXPECT_TRUE(Arrived(agent));
    EXPECT_EQ(agent.velocity(), Vec3::Zero());
    EXPECT_LT(Distance(Position("Walker"), stop), 1e-3f);
}

TEST_F(NavMeshAgentTest, ANewDestinationReadsItsOwnPathLengthAtOnce) {
    Load(kBarRoom);
    NavMeshAgent& agent = Agent("Walker");
    ASSERT_TRUE(agent.SetDestination({-6, 0, -3}));
    RunUntil([&] { return Arrived(agent); }, 60 * 20);
    ASSERT_TRUE(Arrived(agent));

    // Leaving for a far point: the arrival at the old point must not show through, not even for a frame.
    const Vec3 exit{6, 0, 6};
    ASSERT_TRUE(agent.SetDestination(exit));
    std::vector<Vec3> corners;
    ASSERT_TRUE(NavMesh::CalculatePath(world, Position("Walker"), exit, &corners));
    EXPECT_NEAR(agent.remainingDistance(), Length(corners), 1e-3f);
    EXPECT_FALSE(Arrived(agent));
    float previous = agent.remainingDistance();
    Frames(30);
    EXPECT_LT(agent.remainingDistance(), previous);
    EXPECT_GT(agent.remainingDistance(), 5.0f);

    // Switched off and on again: no path, so infinity until the next destination.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.hasPath());
    agent.SetEnabled(true);
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());
}

TEST_F(NavMeshAgentTest, StopsAtThePathsEndWhenAskedToStopThere) {
    // Stopping distance 0: the crowd's braking alone would creep toward the end for ever.
    Load(Scene({kFloor, AgentJson("Walker", "[0, 0, 0]", R"(, "stoppingDistance": 0)")}));
    NavMeshAgent& agent = Agent("Walker");
    ASSERT_TRUE(agent.SetDestination({3, 0, 2}));
    ASSERT_LE(RunUntil([&] { return Arrived(agent); }, 60 * 10), 60 * 10);
    EXPECT_EQ(agent.remainingDistance(), 0.0f);
    EXPECT_EQ(agent.velocity(), Vec3::Zero());
    ExpectNear(Position("Walker"), {3, 0, 2}, 0.03f);
}

TEST_F(NavMeshAgentTest, AgentsSharingASpawnPointOrCrossingInAnAisleKeepApart) {
    struct Case {
        const char* what;
        std::string scene;
        Vec3 goalA, goalB;
    };
    // An aisle 2.4 m wide (1.8 m for the agents' centres): two agents of 0.6 m pass each other or one that stands.
    const std::string aisle = R"({"name": "Aisle", "components": [{"type": "NavMeshSurface",
                                  "center": [0, -0.25, 0], "size": [2.4, 0.5, 12]}]})";
    const Case cases[] = {
        {"one spawn point, two goals",
         Scene({kFloor, AgentJson("A", "[0, 0, -6]"), AgentJson("B", "[0, 0, -6]")}),
         {-3, 0, 6},
         {3, 0, 6}},
        {"one spawn point, one aisle",
         Scene({aisle, AgentJson("A", "[0, 0, -5]"), AgentJson("B", "[0, 0, -5]")}),
         {0, 0, 5},
         {0, 0, 4}},
        {"crossing in an aisle",
         Scene({aisle, AgentJson("A", "[0, 0, -5]"), AgentJson("B", "[0, 0, 5]")}),
         {0, 0, 5},
         {0, 0, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.UnloadScene();
        Load(c.scene);
        NavMeshAgent& a = Agent("A");
        NavMeshAgent& b = Agent("B");
        ASSERT_TRUE(a.SetDestination(c.goalA));
        ASSERT_TRUE(b.SetDestination(c.goalB));
        float closest = Planar(Position("A"), Position("B"));
        const int frames = RunUntil([&] { return Arrived(a) && Arrived(b); }, 60 * 30,
                                    [&] { closest = std::min(closest, Planar(Position("A"), Position("B"))); });
        EXPECT_LE(frames, 60 * 30) << "both arrive";
        EXPECT_GE(closest, a.radius + b.radius - 0.03f);
    }
}

TEST_F(NavMeshAgentTest, SwitchedOnOffTheMeshItSnapsToTheNearestPointAndWhileOffItLeavesTheTransform) {
    Load(Scene({kFloor, AgentJson("Walker", "[12, 0.4, 0]")}));
    // Beyond the floor's east edge (x 10, less the radius).
    NavMeshAgent& agent = Agent("Walker");
    EXPECT_TRUE(agent.isOnNavMesh());
    ExpectNear(Position("Walker"), {9.7f, 0, 0}, 0.06f);

    // Off: the game puts the customer on its seat (off the mesh, above it); nothing moves it back.
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.isOnNavMesh());
    EXPECT_EQ(world.System<NavSystem>().agentCount(), 0u);
    Object("Walker").transform().SetPosition({2, 0.45f, 2});
    Frames(10);
    ExpectNear(Position("Walker"), {2, 0.45f, 2}, 0.0f);
    // On again: down onto the floor under it, ready to walk out.
    agent.SetEnabled(true);
    ExpectNear(Position("Walker"), {2, 0, 2}, 0.05f);
    EXPECT_TRUE(agent.SetDestination({2, 0, -4}));

    // The same through the object's own switch.
    Object("Walker").SetActive(false);
    Object("Walker").transform().SetPosition({-11, 0, -11});
    Object("Walker").SetActive(true);
    ExpectNear(Position("Walker"), {-9.7f, 0, -9.7f}, 0.08f);
    EXPECT_TRUE(agent.isOnNavMesh());
}

TEST_F(NavMeshAgentTest, StandsStillAtTimeScaleZero) {
    Load(Scene({kFloor, AgentJson("Walker", "[0, 0, 0]")}));
    NavMeshAgent& agent = Agent("Walker");
    ASSERT_TRUE(agent.SetDestination({6, 0, 6}));
    Frames(20);
    const Vec3 before = Position("Walker");
    const Quat facing = Object("Walker").transform().rotation();
    ASSERT_GT(Distance(before, {0, 0, 0}), 0.1f);
    world.time.timeScale = 0.0f;
    Frames(30);
    EXPECT_EQ(Position("Walker"), before);
    EXPECT_EQ(Object("Walker").transform().rotation().y, facing.y);
    world.time.timeScale = 1.0f;
    Frames(5);
    EXPECT_GT(Distance(Position("Walker"), before), 0.05f);
}

TEST_F(NavMeshAgentTest, ADestinationOffTheMeshLeadsToTheNearestPointWithOneWarning) {
    Load(Scene({kFloor, AgentJson("Walker", "[0, 0, 0]")}));
    NavMeshAgent& agent = Agent("Walker");
    LogCapture log;
    ASSERT_TRUE(agent.SetDestination({0, 0, 14}));
    ExpectNear(agent.destination(), {0, 0, 9.7f}, 0.06f);
    RunUntil([&] { return Arrived(agent); }, 60 * 15);
    EXPECT_TRUE(Arrived(agent));
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              std::vector<std::string>{"NavMeshAgent on 'Walker': the destination (0, 0, 14) is off the navigation "
                                       "mesh; heading for (0, 0, 9.7)"});
}

TEST_F(NavMeshAgentTest, TheYawTurnsTowardTheMotionAtTheAngularSpeed) {
    Load(Scene({kFloor, AgentJson("Walker", "[0, 0, 0]", R"(, "angularSpeed": 90)")}));
    NavMeshAgent& agent = Agent("Walker");
    Transform& t = Object("Walker").transform();
    // Facing +z, sent toward +x: a quarter turn to the right at 90 degrees a second.
    ASSERT_TRUE(agent.SetDestination({8, 0, 0}));
    float previous = t.eulerAngles().y;
    float largestStep = 0.0f;
    RunUntil([] { return false; }, 30,
             [&] {
                 const float yaw = t.eulerAngles().y;
                 largestStep = std::max(largestStep, std::abs(Mathf::DeltaAngle(previous, yaw)));
                 previous = yaw;
             });
    EXPECT_LE(largestStep, 90.0f / 60.0f + 1e-3f);
    EXPECT_GT(t.eulerAngles().y, 30.0f);
    Frames(60);
    EXPECT_NEAR(t.eulerAngles().y, 90.0f, 1.0f);
    // Now west: a half turn, by the shorter way round.
    ASSERT_TRUE(agent.SetDestination({-8, 0, 0}));
    Frames(150);
    EXPECT_NEAR(t.eulerAngles().y, 270.0f, 1.0f);
}

} // namespace
} // namespace bistro::testing
