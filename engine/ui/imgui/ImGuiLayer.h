#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/ui/imgui/UiFonts.h"

struct ImGuiContext;
struct SDL_Window;
union SDL_Event;

namespace bistro {

class World;

/// Dear ImGui on the game window: it draws the interface of the world (see InterfacePainter) and the application's
/// own overlay windows (the frame-time panel). It only draws: game widgets take their touches from the interface
/// dispatch, never from ImGui. One frame goes Init once, then per frame BeginFrame, DrawInterface, DrawOverlay (any
/// number), EndFrame, with the window's GL context current; Shutdown before the context goes.
class ImGuiLayer {
public:
    ImGuiLayer() = default;
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    /// Makes the ImGui context, its SDL and OpenGL 3 backends ("#version 330 core") and the font atlas. False (and
    /// nothing left made) when a backend cannot start.
    bool Init(SDL_Window* window, void* glContext);
    /// Hands an SDL event to ImGui for its own windows; the mouse position and buttons are taken from SDL's mouse
    /// events (the backend's own polling can go stale under a virtual display).
    void ProcessEvent(const SDL_Event& event);
    /// Starts an ImGui frame at the window's current size.
    void BeginFrame();
    /// Draws the world's interface behind every ImGui window.
    void DrawInterface(World& world);
    /// Runs `build` inside the frame to make ImGui windows (ImGui::Begin ... End).
    void DrawOverlay(const std::function<void()>& build);
    /// Ends the frame and draws it into the current framebuffer, over what is there.
    void EndFrame();
    /// Frees the backends and the context; Init may run again after.
    void Shutdown();

    /// Init succeeded and Shutdown has not run.
    bool initialized() const { return context_ != nullptr; }
    /// An ImGui window is under the mouse or holds it (the application may keep such clicks from the game).
    bool WantsMouse() const;
    /// The fonts in the atlas.
    const UiFonts& fonts() const { return fonts_; }

private:
    ImGuiContext* context_ = nullptr;
    UiFonts fonts_;
    Vec2 mouse_; ///< window coordinates, top-left origin
    bool mouseInside_ = false;
    bool buttons_[3] = {false, false, false};
    bool frameOpen_ = false;
};

} // namespace bistro
