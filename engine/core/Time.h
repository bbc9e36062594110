#pragma once

#include <cstdint>

namespace bistro {

/// The world's clocks. Game time follows the time scale; real time does not. Each frame takes one sample that
/// routines, delayed calls and tweens share.
struct Time {
    /// Scales game time; 0 stops fixed steps, physics, scaled tweens, timed waits and delayed calls.
    float timeScale = 1.0f;
    /// The fixed simulation step, in game seconds.
    float fixedDeltaTime = 0.02f;
    /// At most this many fixed steps run in one frame; time beyond is dropped.
    int maxFixedStepsPerFrame = 5;
    /// A frame's real delta is clamped to this (also after a return from the background).
    float maximumDeltaTime = 1.0f / 3.0f;

    /// Game seconds since the world started (the fixed clock inside fixed steps).
    double time = 0.0;
    /// Real seconds since the world started.
    double unscaledTime = 0.0;
    /// Game time reached by the fixed steps.
    double fixedTime = 0.0;
    /// This frame's game delta (the fixed step inside fixed steps).
    float deltaTime = 0.0f;
    /// This frame's real delta, after clamping.
    float unscaledDeltaTime = 0.0f;
    /// Frames completed before this one.
    int64_t frameCount = 0;
    /// True while the fixed steps of a frame run.
    bool inFixedStep = false;

    /// Game time not yet consumed by fixed steps.
    double fixedAccumulator = 0.0;
};

} // namespace bistro
