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

class PhysicsTest : public ::testing::Test {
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

    /// Builds a scene from JSON text, expecting no problem with the data, and brings it to life.
    std::vector<GameObject*> Load(const std::string& json) {
        LogCapture capture;
        auto roots = SceneLoader::BuildSceneFromText(world, *assets, json, "scenes/Test.json");
        EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{});
        for (GameObject* r : roots) {
            world.Spawn(*r);
        }
        return roots;
    }
    GameObject& Object(const std::string& path) {
        GameObject* go = world.Find(path);
        if (!go) {
            ADD_FAILURE() << "no object at " << path;
            throw std::runtime_error("missing object");
        }
        return *go;
    }
    template <class T> T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) {
            ADD_FAILURE() << "no component at " << path;
            throw std::runtime_error("missing component");
        }
        return *c;
    }
    /// Runs `count` frames of exactly one fixed step each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(world.time.fixedDeltaTime);
        }
    }

    TempDir folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.path());
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace bistro::testing
