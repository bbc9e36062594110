#pragma once

#include <gtest/gtest.h>
#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Screen.h"
#include "engine/input/InputModule.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/imgui/InterfacePainter.h"
#include "engine/ui/imgui/UiFonts.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

/// A box in ImGui coordinates (top-left origin).
struct Box {
    // Starts inside out so that the first vertex sets all four sides. Until then empty() is true
    // and width() and height() are meaningless negative numbers.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    bool empty() const { return minX > maxX; }
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
};

/// Paints a world's interface with an ImGui context of its own (no window, no GL) and reads back the draw list.
class PainterTest : public SceneFixture {
protected:
    PainterTest() {
        RegisterInputModule();
        RegisterRenderModule();
        RegisterUiModule();
        context_ = ImGui::CreateContext(&Atlas());
        ImGui::GetIO().IniFilename = nullptr;
        SetScreen(1280, 720);
    }
    ~PainterTest() override {
        if (open_) {
            ImGui::EndFrame();
        }
        ImGui::DestroyContext(context_);
        Screen::SetSize(1280, 720);
    }

    /// One atlas for the whole program: building the faces is the slow part.
    static ImFontAtlas& Atlas() {
        // Built on first use and never deleted, so it outlives each context that borrows it. The
        // constructor calls Atlas(), which means Fonts() is loaded before any Paint.
        static ImFontAtlas* atlas = [] {
            auto* a = new ImFontAtlas();
            Fonts().Load(*a);
            return a;
        }();
        return *atlas;
    }
    static UiFonts& Fonts() {
        static UiFonts fonts;
        return fonts;
    }

    void SetScreen(int width, int height) {
        Screen::SetSize(width, height);
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    }
    /// Paints a fresh frame and returns its draw list.
    const ImDrawList& Paint(std::optional<Vec2> pointer = std::nullopt) {
        if (open_) {
            ImGui::EndFrame();
        }
        ImGui::NewFrame();
        open_ = true;
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        InterfacePainter::Paint(world, *list, Fonts(), pointer);
        return *list;
    }

    // Packs a colour to 8 bits per channel, the form vertices store, so that the helpers can
    // compare with ==. A tinted or faded element no longer matches its scene colour.
    static ImU32 Col(float r, float g, float b, float a = 1.0f) {
        return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a));
    }
    /// The box around every vertex of a colour.
    static Box BoxOf(const ImDrawList& list, ImU32 colour) {
        Box box;
        for (const ImDrawVert& v : list.VtxBuffer) {
            if (v.col == colour) {
                box.minX = std::min(box.minX, v.pos.x);
                box.minY = std::min(box.minY, v.pos.y);
                box.maxX = std::max(box.maxX, v.pos.x);
                box.maxY = std::max(box.maxY, v.pos.y);
            }
        }
        return box;
    }
    /// The index of the first vertex of a colour, or -1.
    static int FirstOf(const ImDrawList& list, ImU32 colour) {
        // Vertices are appended as things are drawn, so a lower index means drawn earlier and
        // lying underneath.
        for (int i = 0; i < list.VtxBuffer.Size; ++i) {
            if (list.VtxBuffer[i].col == colour) {
                return i;
            }
        }
        return -1;
    }
    /// The area covered by the triangles of a colour.
    static float AreaOf(const ImDrawList& list, ImU32 colour) {
        float area = 0.0f;
        for (int i = 0; i + 2 < list.IdxBuffer.Size; i += 3) {
            const ImDrawVert& a = list.VtxBuffer[list.IdxBuffer[i]];
            const ImDrawVert& b = list.VtxBuffer[list.IdxBuffer[i + 1]];
            const ImDrawVert& c = list.VtxBuffer[list.IdxBuffer[i + 2]];
            // A triangle counts only if all three corners have the colour; overlapping triangles
            // are added twice.
            if (a.col == colour && b.col == colour && c.col == colour) {
                area +=
                    std::abs((b.pos.x - a.pos.x) * (c.pos.y - a.pos.y) - (c.pos.x - a.pos.x) * (b.pos.y - a.pos.y)) *
                    0.5f;
            }
        }
        return area;
    }

private:
    ImGuiContext* context_ = nullptr;
    bool open_ = false;
};

// The tolerance is in pixels. An empty box fails by itself, as its sides are still at ±1e9.
inline void ExpectBox(const Box& actual, float minX, float minY, float maxX, float maxY, float tolerance = 0.05f) {
    EXPECT_NEAR(actual.minX, minX, tolerance);
    EXPECT_NEAR(actual.minY, minY, tolerance);
    EXPECT_NEAR(actual.maxX, maxX, tolerance);
    EXPECT_NEAR(actual.maxY, maxY, tolerance);
}

} // namespace bistro::testing
