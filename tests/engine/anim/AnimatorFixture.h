#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimModule.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderModule.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

/// Animators over small rigs written into the test's assets folder, or over the shipped customer assets.
class AnimatorTest : public SceneFixture {
protected:
    AnimatorTest() {
        RegisterAnimModule();
        RegisterRenderModule();
        Log::SetConsole(false);
    }
    ~AnimatorTest() override { Log::SetConsole(true); }

    /// Points the asset database at the shipped assets folder.
    void UseShippedAssets() { assets = std::make_unique<AssetDatabase>(BISTRO_SOURCE_DIR "/assets"); }
    /// Writes a file below the test's assets folder.
    void Write(const std::string& path, const std::string& text) { folder.Write(path, text); }

    /// Runs frames of `dt` real seconds until `seconds` have passed.
    void Run(double seconds, double dt = 0.05) {
        const auto frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) {
            world.Frame(dt);
        }
    }
};

} // namespace bistro::testing
