#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "engine/nav/NavBake.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavSystem.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

struct Spot {
    const char* path;
    Vec3 position;
};

// Where customers appear, leave for and sit, as the restaurant is laid out.
const std::vector<Spot> kSpawns = {{"Customers/SpawnPoints/Spawn_01", {-29.0f, 4.2f, -8.0f}},
                                   {"Customers/SpawnPoints/Spawn_02", {-27.0f, 4.2f, -9.0f}},
                                   {"Customers/SpawnPoints/Spawn_03", {-25.0f, 4.2f, -8.0f}}};
const Spot kExit = {"Customers/ExitPoint", {-27.0f, 4.2f, -13.0f}};
const std::vector<Spot> kChairs = {
    {"Dining/Table_01/Chair_01A", {-31.0f, 4.2f, 8.35f}}, {"Dining/Table_01/Chair_01B", {-31.0f, 4.2f, 6.65f}},
    {"Dining/Table_02/Chair_02A", {-23.0f, 4.2f, 8.35f}}, {"Dining/Table_02/Chair_02B", {-23.0f, 4.2f, 6.65f}},
    {"Dining/Table_03/Chair_03A", {-31.0f, 4.2f, 2.85f}}, {"Dining/Table_03/Chair_03B", {-31.0f, 4.2f, 1.15f}},
    {"Dining/Table_04/Chair_04A", {-23.0f, 4.2f, 2.85f}}, {"Dining/Table_04/Chair_04B", {-23.0f, 4.2f, 1.15f}}};

TEST(GameplayNavMesh, SpawnPointsExitAndChairsLieOnOneConnectedMesh) {
    TestGame game;
    ASSERT_TRUE(game.LoadScene("Gameplay"));
    World& world = game.world();
    std::vector<Spot> all = kSpawns;
    all.push_back(kExit);
    all.insert(all.end(), kChairs.begin(), kChairs.end());
    for (const Spot& s : all) {
        GameObject* object = game.Find(s.path);
        ASSERT_NE(object, nullptr) << s.path;
        EXPECT_LT(Distance(object->transform().position(), s.position), 1e-3f) << s.path;
        EXPECT_TRUE(NavMesh::IsOnMesh(world, s.position)) << s.path;
    }
    // The kitchen is no place for customers.
    EXPECT_FALSE(NavMesh::IsOnMesh(world, {-26.95f, 4.2f, 14.81f}));

    // Every walk the customers make: in from each spawn point to each chair, and out from each chair to the exit,
    // through the open entrance.
    for (const Spot& chair : kChairs) {
        for (const Spot& spawn : kSpawns) {
            std::vector<Vec3> corners;
            EXPECT_TRUE(NavMesh::CalculatePath(world, spawn.position, chair.position, &corners))
                << spawn.path << " to " << chair.path;
        }
        EXPECT_TRUE(NavMesh::CalculatePath(world, chair.position, kExit.position)) << chair.path;
    }
}

// The restaurant's mesh ships baked: loading the scene reads it instead of voxelising the scene, which would take
// most of the start-up. The file must be what a build of the scene as it is makes now.
TEST(GameplayNavMesh, TheSceneTakesItsMeshFromTheBakedFileWhichMatchesAFreshBuild) {
    TestGame game;
    ASSERT_TRUE(game.LoadScene("Gameplay"));
    game.Step();
    NavSystem& nav = game.world().System<NavSystem>();
    ASSERT_GE(nav.buildCount(), 1);
    EXPECT_EQ(nav.bakedCount(), nav.buildCount())
        << "assets/nav/ holds no mesh for the Gameplay scene as it is now: run `make bake-nav` and commit it";

    uint64_t key = 0;
    const std::vector<unsigned char> fresh = nav.Bake(key);
    AssetFile file;
    std::string error;
    std::vector<unsigned char> shipped;
    ASSERT_TRUE(game.assets().ReadFile(NavBake::FileName(key), file, error)) << error;
    ASSERT_TRUE(NavBake::Decode(file.text, key, shipped, error)) << error;
    EXPECT_TRUE(shipped == fresh) << "the mesh builder has changed since the bake: run `make bake-nav`";
}

TEST(GameplayNavMesh, ValidationNamesASpawnPointOffTheMesh) {
    TestGame game;
    // As `bistro --validate` sees the scene: built, never brought to life.
    World world(World::Detached{});
    ValidationReport report;
    std::vector<GameObject*> roots = SceneLoader::BuildScene(world, game.assets(), "scenes/Gameplay.json", &report);
    ASSERT_FALSE(roots.empty());
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "scenes/Gameplay.json", report);
    }
    EXPECT_EQ(report.Lines(), std::vector<std::string>{});

    world.Find("Customers/SpawnPoints/Spawn_02")->transform().SetPosition({-27.0f, 4.2f, -30.0f});
    ValidationReport moved;
    for (GameObject* root : roots) {
        SceneLoader::CheckData(*root, "scenes/Gameplay.json", moved);
    }
    EXPECT_THAT(moved.Lines(), ::testing::ElementsAre(::testing::HasSubstr(
                                   "aiCharactersLocaitons[1] (-27, 4.2, -30) is off the navigation mesh")));
}

} // namespace
} // namespace bistro::testing
