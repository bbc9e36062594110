// The real program in a window on offscreen GL: fixed frames, fixed steps and a seeded data folder make every
// screenshot the same from run to run, so it is compared with a recorded reference region by region.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class WindowScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // No display server and no sound card: offscreen EGL and the dummy audio driver.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A returning player's data, so the main menu shows without the opening cutscene.
        data.Write("progress.json", R"({"ints": {"FirstTimePlayCutscene": 1}})");
    }

    static std::filesystem::path Source(const std::string& relative) {
        return std::filesystem::path(BISTRO_SOURCE_DIR) / relative;
    }

    RunResult Run(std::vector<std::string> args, const std::filesystem::path& screenshot) {
        std::vector<std::string> full{"--fixed-dt",   "0.016666667",      "--seed",     "7",
                                      "--size",       "640x360",          "--data-dir", data.path().string(),
                                      "--screenshot", screenshot.string()};
        full.insert(full.end(), args.begin(), args.end());
        return RunBistro(full);
    }

    TempDir data;
    TempDir out;
};

TEST_F(WindowScreenshotTest, PrimitivesOutlineParticlesAndIndicatorsMatchTheReference) {
    const RunResult run =
        Run({"--frames", "30", "--assets", Source("tests/window/fixtures/shapes").string()}, out / "shapes.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("running headless")));
    ExpectMatchesReference(out / "shapes.png", "shapes.png", Grid(640, 360, 8, 6));
}

TEST_F(WindowScreenshotTest, ActiveDepthOfFieldBlursTheView) {
    // The same fixture with its global volume switched on.
    TempDir assets;
    std::filesystem::copy(Source("tests/window/fixtures/shapes"), assets.path(),
                          std::filesystem::copy_options::recursive);
    std::string scene = assets.Read("scenes/Shapes.json");
    const std::string off = R"("name": "GlobalVolume", "active": false)";
    ASSERT_NE(scene.find(off), std::string::npos);
    scene.replace(scene.find(off), off.size(), R"("name": "GlobalVolume", "active": true)");
    assets.Write("scenes/Shapes.json", scene);

    const RunResult sharp =
        Run({"--frames", "30", "--assets", Source("tests/window/fixtures/shapes").string()}, out / "sharp.png");
    const RunResult blurred = Run({"--frames", "30", "--assets", assets.path().string()}, out / "blurred.png");
    ASSERT_EQ(sharp.exitCode, 0) << sharp.err;
    ASSERT_EQ(blurred.exitCode, 0) << blurred.err;
    ExpectMatchesReference(out / "blurred.png", "shapes-blurred.png", Grid(640, 360, 8, 6));

    // Blurring spreads the sphere's blue into the background around it and softens the box's hard edge.
    const Image a = Image::Load(out / "sharp.png");
    const Image b = Image::Load(out / "blurred.png");
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_FALSE(CompareRegions(b, a, {{"whole", 0, 0, 640, 360}}, 0.5, 24).empty());
}

TEST_F(WindowScreenshotTest, MainMenuOfGameplayMatchesTheReference) {
    // The splash lasts 3 s; at 4 s the returning player sees the main menu over the dining room.
    const RunResult run = Run({"--frames", "240", "--stats"}, out / "menu.png");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("frames 240"));
    ExpectMatchesReference(out / "menu.png", "menu.png", Grid(640, 360, 8, 6));
}

TEST(WindowFallbackTest, NoVideoDriverFallsBackToHeadlessWithOneLine) {
    setenv("SDL_VIDEODRIVER", "dummy", 1); // SDL's dummy driver has no GL
    TempDir data;
    const RunResult run =
        RunBistro({"--frames", "3", "--data-dir", data.path().string(), "--screenshot", (data / "never.png").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.err, HasSubstr("running headless"));
    EXPECT_FALSE(std::filesystem::exists(data / "never.png"));
}

} // namespace
} // namespace bistro::testing
