/*
 * Draws a small scene through the interface layer into a real GL context and checks the result by
 * reading pixels back. The fixture opens a window, creates the context and passes the drawable
 * size to Screen; the test then builds a scene, initialises the layer, runs one frame and samples
 * single pixels. SDL, Screen and the console log are process-wide, so teardown sets the last two
 * to fixed values for whatever runs next.
 */
#include <epoxy/gl.h>

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/imgui/ImGuiLayer.h"
#include "tests/support/TempDir.h"

// Mesa and the display libraries keep small allocations to the end of the process.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }

namespace bistro::testing {
namespace {

/// A small GL 3.3 core window (offscreen under SDL_VIDEODRIVER=offscreen) with the interface layer on it.
class ImGuiLayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterInputModule();
        RegisterRenderModule();
        RegisterUiModule();
        Log::SetConsole(false);
        setenv("SDL_VIDEODRIVER", "offscreen", 0); // GL without a display, unless the runner chose a driver
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            // A skip ends SetUp here, but GoogleTest still calls TearDown, so window and context
            // can be null there.
            GTEST_SKIP() << "no video driver: " << SDL_GetError();
        }
        // SDL reads these attributes when it makes the window and the context, so they have to be
        // set before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        window = SDL_CreateWindow("test", 0, 0, 320, 180, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        int w = 0;
        int h = 0;
        // Layout takes the drawable's size in pixels because glReadPixels counts in the same
        // units.
        SDL_GL_GetDrawableSize(window, &w, &h);
        Screen::SetSize(w, h);
    }
    void TearDown() override {
        // The layer shuts down first, while the context it was initialised with still exists; the
        // context then goes before its window.
        layer.Shutdown();
        if (context) {
            SDL_GL_DeleteContext(context);
        }
        if (window) {
            SDL_DestroyWindow(window);
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        Screen::SetSize(1280, 720);
        Log::SetConsole(true);
    }
    /// The colour of a pixel, counted from the bottom left.
    std::array<int, 3> Pixel(int x, int y) {
        // Alpha is read but dropped, so comparisons cover the colour only.
        unsigned char rgba[4] = {};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        return {rgba[0], rgba[1], rgba[2]};
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    ImGuiLayer layer;
    // Declared before assets, whose initialiser needs its path, and therefore destroyed after it.
    TempDir folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.path());
};

TEST_F(ImGuiLayerWindowTest, DrawsTheInterfaceAndTheOverlayIntoTheWindow) {
    // Panel stretches over the whole canvas; Box is pinned by its bottom-right corner and, as the
    // later sibling, covers Panel there.
    auto roots = SceneLoader::BuildSceneFromText(world, *assets, R"({"objects": [
        {"name": "UI", "components": [{"type": "Canvas"}], "children": [
            {"name": "Panel", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Image", "color": [1, 0, 0, 1]}]},
            {"name": "Box", "components": [
                {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
                 "sizeDelta": [540, 540]},
                {"type": "Image", "color": [0, 1, 0, 1]}]}
        ]}]})",
                                                 "scenes/Test.json");
    for (GameObject* r : roots) {
        world.Spawn(*r);
    }
    ASSERT_TRUE(layer.Init(window, context));
    EXPECT_TRUE(layer.fonts().usingFamily());

    // Neither image contains blue, so a pixel the interface missed cannot pass as red or green.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    layer.BeginFrame();
    layer.DrawInterface(world);
    layer.DrawOverlay([] {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(60, 40));
        ImGui::Begin("Frame times", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::TextUnformatted("1.0 ms");
        ImGui::End();
    });
    layer.EndFrame();

    // 180 pixels high: a sixth of the reference, so the box is 90 pixels square in the bottom-right corner.
    EXPECT_EQ(Pixel(10, 10), (std::array<int, 3>{255, 0, 0}));
    // The box spans x 230 to 320 and y 0 to 90, so (300, 20) falls inside it and (300, 100) just
    // above, on the panel.
    EXPECT_EQ(Pixel(300, 20), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(Pixel(300, 100), (std::array<int, 3>{255, 0, 0}));
    // Counted from the bottom, row 178 is the second from the top, within the 60 x 40 overlay
    // window at the top left.
    EXPECT_NE(Pixel(2, 178), (std::array<int, 3>{255, 0, 0})) << "the overlay window draws over the interface";
}

} // namespace
} // namespace bistro::testing
