#include <limits>
#include <vector>

#include "tests/engine/nav/NavFixture.h"

namespace bistro::testing {
namespace {

class NavMeshTest : public NavTest {};

// A dining table as the restaurant has them (1.2 x 0.9 m, 0.75 m high, standing at its object's origin) with its
// two chairs 0.85 m off its centre, plus a platform out of reach.
const std::string kTableRoom = Scene({kFloor,
                                      R"({"name": "Table", "position": [2, 0, 3], "active": false, "components": [
                                          {"type": "NavMeshObstacle", "center": [0, 0.375, 0],
                                           "size": [1.2, 0.75, 0.9]}]})",
                                      R"({"name": "Island", "position": [30, 0, 0], "components": [
                                          {"type": "NavMeshSurface", "center": [0, -0.25, 0],
                                           "size": [4, 0.5, 4]}]})"});

TEST_F(NavMeshTest, TablesCarveWithTheAgentRadiusAndTheirChairsStayOnTheMesh) {
    Load(kTableRoom);
    struct Case {
        const char* what;
        Vec3 point;
        bool onMesh;
    };
    const Case cases[] = {
        {"open floor", {-5, 0, -5}, true},
        {"chair A, north of the table", {2, 0, 3.85f}, true},
        {"chair B, south of the table", {2, 0, 2.15f}, true},
        {"table centre", {2, 0, 3}, false},
        {"beside the table, inside the agent radius", {2.8f, 0, 3}, false},
        {"beside the table, past the agent radius", {3.0f, 0, 3}, true},
        {"near the floor's edge, inside the agent radius", {9.8f, 0, 0}, false},
        {"off the floor", {11, 0, 0}, false},
        {"a metre above the floor", {0, 1, 0}, false},
        {"the island", {30, 0, 0}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NavMesh::IsOnMesh(world, c.point), c.onMesh) << c.what;
    }
    // The table is off, as the restaurant's locked tables are: it carves all the same.
    EXPECT_FALSE(Object("Table").activeInHierarchy());

    Vec3 nearest;
    ASSERT_TRUE(NavMesh::SamplePosition(world, {12, 0.5f, 0}, 3.0f, nearest));
    ExpectNear(nearest, {9.7f, 0, 0}, 0.06f);
    EXPECT_FALSE(NavMesh::SamplePosition(world, {15, 0, 0}, 3.0f, nearest));

    std::vector<Vec3> corners;
    EXPECT_TRUE(NavMesh::CalculatePath(world, {2, 0, 0}, {2, 0, 6}, &corners));
    ASSERT_GE(corners.size(), 3u) << "the straight line crosses the table";
    // Unreachable: the path ends on the near side, at the floor's edge.
    EXPECT_FALSE(NavMesh::CalculatePath(world, {0, 0, 0}, {30, 0, 0}, &corners));
    ASSERT_FALSE(corners.empty());
    EXPECT_NEAR(corners.back().x, 9.7f, 0.06f);
}

TEST_F(NavMeshTest, TheMeshFollowsTheBoxesOfTheWorld) {
    EXPECT_FALSE(NavMesh::Exists(world));
    Load(kTableRoom);
    EXPECT_TRUE(NavMesh::Exists(world));
    NavSystem& nav = world.System<NavSystem>();
    const int builds = nav.buildCount();
    // Queries and steps with nothing changed build nothing.
    EXPECT_TRUE(NavMesh::IsOnMesh(world, {0, 0, 0}));
    Frames(2);
    EXPECT_EQ(nav.buildCount(), builds);

    // A scene built but never brought to life (validation) is seen by the next query.
    world.UnloadScene();
    SceneLoader::BuildSceneFromText(world, *assets, Scene({R"({"name": "Strip", "components": [
        {"type": "NavMeshSurface", "center": [50, -0.25, 0], "size": [10, 0.5, 2]}]})"}),
                                    "scenes/Test.json");
    EXPECT_FALSE(NavMesh::IsOnMesh(world, {0, 0, 0}));
    EXPECT_TRUE(NavMesh::IsOnMesh(world, {50, 0, 0}));
}

} // namespace
} // namespace bistro::testing
