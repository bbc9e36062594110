#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace bistro::testing {

/// A component that starts tweens in tests (the creator the tweens are linked to).
class Starter : public Component {};

/// A world stepped at 60 frames per second, with a creator object and helpers to make targets and run time.
class TweenTest : public ::testing::Test {
protected:
    static constexpr double Frame = 1.0 / 60.0;
    /// How closely the tool timelines are pinned.
    static constexpr double TimelineTolerance = 0.1;

    World world;
    GameObject& creatorObject = Spawned("Creator");
    Starter& creator = creatorObject.AddComponent<Starter>();

    /// A root object, alive.
    GameObject& Spawned(std::string name, Vec3 position = {}) {
        GameObject& g = world.CreateObject(std::move(name));
        g.transform().SetLocalPosition(position);
        world.Spawn(g);
        return g;
    }

    /// Runs frames for `seconds` of real time.
    void Run(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / Frame));
        for (int i = 0; i < frames; ++i) {
            world.Frame(Frame);
        }
    }

    /// Runs frames until `done` holds (at most `limit` seconds); returns the real seconds it took.
    double RunUntil(const std::function<bool()>& done, double limit = 30.0) {
        const double start = world.time.unscaledTime;
        while (!done() && world.time.unscaledTime - start < limit) {
            world.Frame(Frame);
        }
        return world.time.unscaledTime - start;
    }

    /// The tween layer's live top-level tween count.
    size_t Running() { return world.System<TweenSystem>().ActiveCount(); }
};

inline ::testing::AssertionResult Near(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    if (Distance(a, b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") is not within " << tolerance
                                         << " of (" << b.x << ", " << b.y << ", " << b.z << ")";
}

inline ::testing::AssertionResult Near(const Color& a, const Color& b, float tolerance = 1e-4f) {
    const float d = std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) + std::fabs(a.a - b.a);
    if (d <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "(" << a.r << ", " << a.g << ", " << a.b << ", " << a.a
                                         << ") is not within " << tolerance << " of (" << b.r << ", " << b.g << ", "
                                         << b.b << ", " << b.a << ")";
}

/// The angle in degrees between two rotations.
inline float AngleBetween(const Quat& a, const Quat& b) { return Angle(a, b); }

} // namespace bistro::testing
