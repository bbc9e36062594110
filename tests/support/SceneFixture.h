#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// A bare world for module tests: scenes built from JSON text into it, an asset database on a fresh folder, and
/// lookups that fail the test by path. Module fixtures derive from it and register their own types.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() { Log::SetConsole(false); }
    ~SceneFixture() override { Log::SetConsole(true); }

    /// Builds a scene from JSON text, expecting no problem with the data, and brings it to life.
    std::vector<GameObject*> Load(const std::string& json) {
        LogCapture capture;
        auto roots = Load(json, nullptr);
        EXPECT_EQ(capture.Texts(LogLevel::Warning), std::vector<std::string>{});
        return roots;
    }
    /// Builds a scene from JSON text whose problems go into `report` (into the log when it is null, unchecked), and
    /// brings it to life.
    std::vector<GameObject*> Load(const std::string& json, ValidationReport* report) {
        auto roots = SceneLoader::BuildSceneFromText(world, *assets, json, "scenes/Test.json", report);
        for (GameObject* r : roots) {
            world.Spawn(*r);
        }
        return roots;
    }
    /// The object at a path; fails the test (and throws, ending it) when there is none.
    GameObject& Object(const std::string& path) {
        GameObject* go = world.Find(path);
        if (!go) {
            ADD_FAILURE() << "no object at " << path;
            throw std::runtime_error("missing object");
        }
        return *go;
    }
    /// The component of type T on the object at a path; fails the test (and throws) when either is missing.
    template <class T> T& Get(const std::string& path) {
        T* c = Object(path).GetComponent<T>();
        if (!c) {
            ADD_FAILURE() << "no component at " << path;
            throw std::runtime_error("missing component");
        }
        return *c;
    }

    TempDir folder;
    World world;
    std::unique_ptr<AssetDatabase> assets = std::make_unique<AssetDatabase>(folder.path());
};

} // namespace bistro::testing
