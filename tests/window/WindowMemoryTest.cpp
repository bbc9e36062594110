// A windowed loop that runs as fast as it can on SDL's offscreen driver, whose swap returns before Mesa has drawn:
// the frames queued on the driver must stay bounded, so the process's memory stays flat.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "engine/app/EngineModules.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {
namespace {

/// The process's resident memory in MB, from /proc.
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
        }
    }
    return 0.0;
}

// A camera over a wall and a row of lit spheres, so every frame gives the rasteriser real work.
constexpr const char* kScene = R"({"objects": [
    {"name": "MainCamera", "tag": "MainCamera",
     "components": [{"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": [0.1, 0.1, 0.2, 1]}]},
    {"name": "Wall", "position": [0, 0, 12], "scale": [40, 30, 1],
     "components": [{"type": "MeshRenderer", "mesh": "Box", "overrideColor": true, "color": [0.6, 0.5, 0.4, 1]}]},
    {"name": "Ball1", "position": [-3, 0, 6], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
    {"name": "Ball2", "position": [0, 0, 6], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]},
    {"name": "Ball3", "position": [3, 0, 6], "scale": [2, 2, 2], "components": [{"type": "MeshRenderer", "mesh": "Sphere"}]}
]})";

TEST(WindowMemoryTest, StaysFlatOverTwoThousandUnpacedFrames) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer holds freed memory in its quarantine, so resident memory grows by design";
#endif
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    RegisterEngineModules();
    std::string error;
    std::unique_ptr<Window> window = Window::Open("memory", 1280, 720, error);
    ASSERT_TRUE(window) << error;
    Screen::SetSize(window->width(), window->height());
    TempDir folder;
    AssetDatabase assets(folder.path());
    auto world = std::make_unique<World>();
    for (GameObject* root : SceneLoader::BuildSceneFromText(*world, assets, kScene, "scenes/Test.json")) {
        world->Spawn(*root);
    }
    auto loop = std::make_unique<WindowedLoop>(*window, *world);
    auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            loop->RunFrame(1.0 / 60.0);
            loop->Swap();
        }
    };
    // Past the driver's own start-up allocations (shader variants, the first buffers).
    frames(200);
    const double settled = ResidentMb();
    frames(1800);
    const double after = ResidentMb();
    // A queue that grows keeps every frame's commands and colour buffer: hundreds of MB over these frames.
    EXPECT_LT(after - settled, 24.0) << "from " << settled << " MB to " << after << " MB";
    EXPECT_EQ(loop->stats().count(), 2000u);
    loop.reset();
    world.reset();
}

} // namespace
} // namespace bistro::testing
