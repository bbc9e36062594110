// The shipped customer figures and their clips, drawn in a window on offscreen GL: walking, standing, seated at a
// table in the three seated poses and talking, on chairs with a 0.45 m seat. The fixture holds the scene and one-pose
// controllers (there is no game code to set parameters); the figures and clips are copied in from the game's assets,
// so a change to either shows here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/RunBistro.h"
#include "tests/support/TempDir.h"
#include "tests/window/ScreenshotCompare.h"

namespace bistro::testing {
namespace {

TEST(CustomerFiguresWindowTest, WalkingStandingSeatedAndTalkingFiguresMatchTheReference) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::filesystem::path source(BISTRO_SOURCE_DIR);
    TempDir assets;
    std::filesystem::copy(source / "tests/window/fixtures/customers", assets.path(),
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(assets / "prefabs");
    for (const auto& entry : std::filesystem::directory_iterator(source / "assets/anim")) {
        if (entry.path().filename().string().rfind("Customer_", 0) == 0) {
            std::filesystem::copy(entry.path(), assets / "anim" / entry.path().filename());
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(source / "assets/prefabs")) {
        if (entry.path().filename().string().rfind("CustomerModel_", 0) == 0) {
            std::filesystem::copy(entry.path(), assets / "prefabs" / entry.path().filename());
        }
    }
    TempDir data;
    TempDir out;
    // 40 frames: the walker is mid-stride, the talker mid-gesture.
    const RunResult run =
        RunBistro({"--fixed-dt", "0.016666667", "--frames", "40", "--size", "640x360", "--data-dir",
                   data.path().string(), "--assets", assets.path().string(), "--screenshot", (out / "c.png").string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err.find("W "), std::string::npos) << run.err;
    ExpectMatchesReference(out / "c.png", "customers.png", Grid(640, 360, 8, 6));
}

} // namespace
} // namespace bistro::testing
