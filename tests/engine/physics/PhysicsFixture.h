#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// Writes every trigger step its object gets as "Enter Zone", "Stay Zone", "Exit Zone" (the other collider's object).
class TriggerLog : public Component {
public:
    std::vector<std::string> lines;

    void OnTriggerEnter(Collider& other) override { lines.push_back("Enter " + other.gameObject().name()); }
    void OnTriggerStay(Collider& other) override { lines.push_back("Stay " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("Exit " + other.gameObject().name()); }
    /// The lines so far, cleared.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

class PhysicsTest : public SceneFixture {
protected:
    PhysicsTest() {
        RegisterPhysicsModule();
        Types::Register<TriggerLog>();
        Log::SetConsole(false);
    }
    ~PhysicsTest() override {
        Log::SetConsole(true);
        Layers::ResetNames();
    }

    /// Runs `count` frames of exactly one fixed step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(world.time.fixedDeltaTime);
        }
    }
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace bistro::testing
