/*
 * Owns an ImGui context with its SDL and OpenGL backends and runs one ImGui frame at a time. After
 * Init, events go to ProcessEvent, then a frame runs as BeginFrame, DrawInterface and DrawOverlay,
 * and EndFrame. The frameOpen_ flag guards that order: drawing or ending without an open frame
 * does nothing. Methods that touch ImGui first make this context current, since ImGui works on a
 * global one.
 */
#include "engine/ui/imgui/ImGuiLayer.h"

#include <epoxy/gl.h>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <cfloat>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/ui/imgui/InterfacePainter.h"

namespace bistro {

ImGuiLayer::~ImGuiLayer() { Shutdown(); }

bool ImGuiLayer::Init(SDL_Window* window, void* glContext) {
    // A repeated Init drops the earlier context and backends first.
    Shutdown();
    IMGUI_CHECKVERSION();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no imgui.ini beside the game
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    fonts_.Load(*io.Fonts);
    if (!ImGui_ImplSDL2_InitForOpenGL(window, glContext)) {
        Log::Warning("The interface cannot start ImGui's SDL backend");
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Warning("The interface cannot start ImGui's OpenGL backend");
        // The SDL backend is already running here, so it is shut down before its context goes.
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(context_);
        context_ = nullptr;
        return false;
    }
    return true;
}

void ImGuiLayer::Shutdown() {
    if (!context_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    // Shutdown may come in mid-frame; the frame is closed without being drawn.
    if (frameOpen_) {
        ImGui::EndFrame();
        frameOpen_ = false;
    }
    // The backends go before the context, which holds their state.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(context_);
    context_ = nullptr;
}

void ImGuiLayer::ProcessEvent(const SDL_Event& event) {
    if (!context_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    ImGui_ImplSDL2_ProcessEvent(&event);
    switch (event.type) {
    case SDL_MOUSEMOTION:
        mouse_ = Vec2{static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
        mouseInside_ = true;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        mouse_ = Vec2{static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
        mouseInside_ = true;
        // Other buttons are ignored, which keeps the index within the table: the right button is 3
        // in SDL, giving index 2 and ImGui slot 1.
        if (event.button.button >= SDL_BUTTON_LEFT && event.button.button <= SDL_BUTTON_RIGHT) {
            // SDL numbers left, middle, right; ImGui left, right, middle.
            static const int slot[] = {0, 2, 1};
            buttons_[slot[event.button.button - SDL_BUTTON_LEFT]] = event.type == SDL_MOUSEBUTTONDOWN;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_LEAVE) {
            mouseInside_ = false;
        } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            // A release that happens while another window has the focus may not arrive here, so
            // held buttons are let go now.
            buttons_[0] = buttons_[1] = buttons_[2] = false;
        }
        break;
    default:
        break;
    }
}

void ImGuiLayer::BeginFrame() {
    if (!context_ || frameOpen_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // Set after the SDL backend's own update so that this position wins; -FLT_MAX tells ImGui
    // there is no mouse.
    io.MousePos = mouseInside_ ? ImVec2(mouse_.x, mouse_.y) : ImVec2(-FLT_MAX, -FLT_MAX);
    for (int i = 0; i < 3; ++i) {
        // The OR keeps a press the backend has already reported.
        io.MouseDown[i] = io.MouseDown[i] || buttons_[i];
    }
    ImGui::NewFrame();
    frameOpen_ = true;
}

void ImGuiLayer::DrawInterface(World& world) {
    if (!frameOpen_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // A scale of zero or less falls back to 1, so later arithmetic gets a usable factor.
    const Vec2 pixelsPerUnit{scale.x > 0.0f ? scale.x : 1.0f, scale.y > 0.0f ? scale.y : 1.0f};
    std::optional<Vec2> pointer;
    if (mouseInside_) {
        // Mouse positions count down from the top in window units, the interface up from the
        // bottom in pixels: at scale 2 and screen height 1200, y 100 becomes 1000.
        pointer = Vec2{mouse_.x * pixelsPerUnit.x, static_cast<float>(Screen::height()) - mouse_.y * pixelsPerUnit.y};
    }
    // The background list is drawn behind ImGui's windows, so windows built in DrawOverlay appear
    // on top.
    InterfacePainter::Paint(world, *ImGui::GetBackgroundDrawList(), fonts_, pointer, pixelsPerUnit);
}

void ImGuiLayer::DrawOverlay(const std::function<void()>& build) {
    if (frameOpen_ && build) {
        ImGui::SetCurrentContext(context_);
        build();
    }
}

void ImGuiLayer::EndFrame() {
    if (!frameOpen_) {
        return;
    }
    ImGui::SetCurrentContext(context_);
    // Render also ends the ImGui frame, so no separate EndFrame call is needed.
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    frameOpen_ = false;
}

bool ImGuiLayer::WantsMouse() const {
    if (!context_) {
        return false;
    }
    ImGui::SetCurrentContext(context_);
    // ImGui works this flag out in NewFrame, so it reflects the latest frame begun, not events
    // received since.
    return ImGui::GetIO().WantCaptureMouse;
}

} // namespace bistro
