/*
 * Checks that a navigation mesh baked to a file is used in place of a fresh build, and that a file
 * that is damaged, cut short or made for another key is refused. One world bakes the room into the
 * shared assets folder; a second world on the same assets then loads the room and makes its mesh,
 * so the file must be written before that load. The last test passes encoded bytes straight to the
 * decoder, with no world.
 */
#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/nav/NavBake.h"
#include "tests/engine/nav/NavFixture.h"

namespace bistro::testing {
namespace {

// A floor with a pillar in the middle, so a path across has corners to compare.
const std::string kRoom = Scene(
    {kFloor,
     R"({"name": "Pillar", "components": [{"type": "NavMeshObstacle", "center": [0, 1, 0], "size": [2, 2, 2]}]})"});

class NavBakeTest : public NavTest {
protected:
    /// Bakes the world's mesh into the fixture's assets folder as `bistro --bake-nav` does; returns its key.
    uint64_t BakeInto(World& from, const std::string& corruptWith = {}) {
        // Bake sets the key through the reference; it then goes into both the encoded header and
        // the file name.
        uint64_t key = 0;
        const std::vector<unsigned char> data = from.System<NavSystem>().Bake(key);
        EXPECT_FALSE(data.empty());
        std::string bytes = NavBake::Encode(key, data);
        if (!corruptWith.empty()) {
            // As many bytes are overwritten as are put in, so the file keeps its length and the
            // damage shows only in the checksum.
            bytes.replace(bytes.size() / 2, corruptWith.size(), corruptWith);
        }
        const std::filesystem::path path = folder.path() / NavBake::FileName(key);
        std::filesystem::create_directories(path.parent_path());
        // The unnamed stream closes at the end of this statement, so the file is complete before a
        // second world looks for it.
        std::ofstream(path, std::ios::binary) << bytes;
        return key;
    }
    /// A second world on the same assets, the room loaded into it, its mesh made.
    NavSystem& LoadAgain(World& other) {
        for (GameObject* root : SceneLoader::BuildSceneFromText(other, *assets, kRoom, "scenes/Test.json", nullptr)) {
            other.Spawn(*root);
        }
        NavSystem& nav = other.System<NavSystem>();
        nav.Refresh();
        return nav;
    }
    static std::vector<Vec3> Across(NavSystem& nav) {
        std::vector<Vec3> corners;
        bool complete = false;
        // The straight line between these ends runs through the origin, inside the pillar, so a
        // complete path has to bend.
        EXPECT_TRUE(nav.Path({-5, 0, 0.2f}, {5, 0, -0.2f}, {1, 1, 1}, corners, complete));
        EXPECT_TRUE(complete);
        return corners;
    }
};

TEST_F(NavBakeTest, ASceneWithABakedMeshTakesItAndPlansTheSamePaths) {
    Load(kRoom);
    NavSystem& built = world.System<NavSystem>();
    built.Refresh();
    ASSERT_TRUE(built.hasMesh());
    EXPECT_EQ(built.bakedCount(), 0);
    const std::vector<Vec3> builtPath = Across(built);
    ASSERT_GE(builtPath.size(), 3u); // round the pillar

    BakeInto(world);
    World other;
    LogCapture logs;
    NavSystem& baked = LoadAgain(other);
    // A mesh taken from a file raises the build count too: 1 and 1 here, then 2 and 1 once the
    // moved pillar forces a real build.
    EXPECT_EQ(baked.buildCount(), 1);
    EXPECT_EQ(baked.bakedCount(), 1);
    EXPECT_EQ(baked.polygonCount(), built.polygonCount());
    EXPECT_EQ(Across(baked), builtPath);
    EXPECT_EQ(logs.Texts(LogLevel::Warning), std::vector<std::string>{});

    // Moving the pillar makes another key: that mesh is built, not taken from the stale file.
    other.Find("Pillar")->transform().SetPosition({3, 0, 3});
    baked.MarkDirty();
    baked.Refresh();
    EXPECT_EQ(baked.buildCount(), 2);
    EXPECT_EQ(baked.bakedCount(), 1);
}

TEST_F(NavBakeTest, ADamagedBakedFileIsNamedOnceAndTheMeshIsBuiltInstead) {
    Load(kRoom);
    const uint64_t key = BakeInto(world, "garbage in the middle of the tile");
    World other;
    LogCapture logs;
    NavSystem& nav = LoadAgain(other);
    EXPECT_TRUE(nav.hasMesh());
    EXPECT_EQ(nav.bakedCount(), 0);
    EXPECT_THAT(logs.Texts(LogLevel::Warning),
                ::testing::ElementsAre("baked navigation mesh '" + NavBake::FileName(key) +
                                       "': damaged: its mesh does not match its checksum; building the mesh instead"));
    EXPECT_EQ(Across(nav).size(), Across(world.System<NavSystem>()).size());
}

TEST(NavBakeFile, DecodeRefusesWhatEncodeDidNotWriteForTheKey) {
    const std::vector<unsigned char> tile(100, 7);
    const std::string good = NavBake::Encode(42, tile);
    std::vector<unsigned char> data;
    std::string error;
    ASSERT_TRUE(NavBake::Decode(good, 42, data, error)) << error;
    EXPECT_EQ(data, tile);

    // Byte 0 lies in the magic and byte 4 is the low byte of the format number. The last byte
    // belongs to the mesh, so flipping a bit there leaves the lengths right and the checksum
    // wrong.
    std::string otherMagic = good, otherVersion = good, flipped = good;
    otherMagic[0] = 'X';
    otherVersion[4] = 9;
    flipped[good.size() - 1] ^= 1;
    // Key 42 is 2a in hexadecimal: the message names the key in the file, not the 43 asked for.
    const struct {
        std::string text;
        uint64_t key;
        const char* error;
    } cases[] = {
        {good.substr(0, 10), 42, "shorter than its header"},
        {otherMagic, 42, "not a baked navigation mesh"},
        {otherVersion, 42, "format 9 (this build reads 1)"},
        {good, 43, "baked for key 000000000000002a"},
        {good.substr(0, good.size() - 1), 42, "holds 99 bytes of mesh where its header says 100"},
        {flipped, 42, "damaged: its mesh does not match its checksum"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(NavBake::Decode(c.text, c.key, data, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace bistro::testing
