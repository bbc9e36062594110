#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>

#include "engine/app/GameSession.h"
#include "engine/app/windowed/Window.h"
#include "engine/app/windowed/WindowedLoop.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// The size of the window tests' windows, which their reference images share.
constexpr int kWindowWidth = 640;
constexpr int kWindowHeight = 360;

/// Pushes a mouse event of `type` (motion, left button down or up) at a screen point (origin at the bottom left, as
/// the game's screen points have it) into SDL's queue for `window`.
void PushMouse(const Window& window, Uint32 type, Vec2 screenPoint);

/// The game from its first scene in a window on offscreen GL, with no sound card, on the shipped assets and a data
/// folder of its own seeded with a returning player's progress (no opening cutscene), stepped at 60 frames a second.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    World& world() { return session->world(); }
    /// Runs and shows `n` frames of 1/60 s.
    void Frames(int n);
    /// Runs about `s` seconds of frames.
    void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
    /// A left click at a screen point: moved there and pressed, held `holdFrames` frames, released, one more frame.
    void Click(std::optional<Vec2> point, int holdFrames = 3);
    /// Runs one more frame, reads it back before it is shown, and compares it with the reference image `name`.
    void Shoot(const std::string& name);

    std::unique_ptr<Window> window;
    TempDir data;
    std::unique_ptr<GameSession> session;
    std::unique_ptr<WindowedLoop> loop;
};

} // namespace bistro::testing
