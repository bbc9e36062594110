// The runner in-process, on a fixture whose component asks to quit: the request ends the run after its frame and
// the progress written in that frame is on disk.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/app/RunApp.h"
#include "engine/core/World.h"
#include "engine/data/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// Counts its frames into the store and asks to quit on the third.
class QuitOnThirdFrame : public Component {
public:
    int frames = 0;
    void Update() override {
        PlayerPrefs::SetInt("frames", ++frames);
        if (frames == 3) {
            Application::Quit();
        }
    }
};

namespace testing {
namespace {

TEST(RunApp, QuitRequestEndsTheRunAfterItsFrameWithProgressSaved) {
    Types::Register<QuitOnThirdFrame>();
    TempDir assets;
    assets.Write("project.json", R"({"scenes": ["Boot"]})");
    assets.Write("scenes/Boot.json",
                 R"({"objects": [{"name": "Quitter", "components": [{"type": "QuitOnThirdFrame"}]}]})");
    TempDir data;

    RunOptions options;
    options.headless = true;
    options.frames = 100;
    options.assetsDir = assets.path();
    options.dataDir = data.path();
    options.stats = true;
    ::testing::internal::CaptureStdout();
    const int status = RunApp(options);
    const std::string out = ::testing::internal::GetCapturedStdout();

    EXPECT_EQ(status, 0);
    EXPECT_THAT(out, ::testing::StartsWith("frames 3;"));
    EXPECT_THAT(data.Read("progress.json"), ::testing::MatchesRegex(".*\"frames\": *3.*"));
    EXPECT_EQ(PlayerPrefs::Current(), nullptr) << "the run's store must not stay installed after it";
}

} // namespace
} // namespace testing
} // namespace bistro::testing
