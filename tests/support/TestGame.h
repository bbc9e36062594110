#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/app/GameSession.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// A headless game for one test, wired as the program wires it (GameSession): a world, the asset database, the
/// project settings, the preference store on a fresh temporary data directory (installed for PlayerPrefs, flushed at
/// the end of each frame) and the scene manager. The time is stepped by hand; nothing is loaded until asked.
/// Each game starts as a fresh run of the program: statics of game classes reset, a fixed random seed, 1280x720.
class TestGame {
public:
    /// A game on the shipped assets.
    TestGame();
    /// A game on an assets root of its own (a fixture); without a project.json the default settings apply.
    explicit TestGame(std::filesystem::path assetsRoot);
    ~TestGame();
    TestGame(const TestGame&) = delete;
    TestGame& operator=(const TestGame&) = delete;

    /// The shipped assets root of the source tree.
    static std::filesystem::path ShippedAssets();

    World& world() const { return session_->world(); }
    AssetDatabase& assets() const { return session_->assets(); }
    PrefStore& store() const { return session_->store(); }
    SceneManager& scenes() const { return session_->scenes(); }
    const ProjectSettings& settings() const { return session_->settings(); }
    GameSession& session() const { return *session_; }
    /// The data directory (progress.json lives here); it outlives NewRun and goes with the game.
    const TempDir& dataDir() const { return dataDir_; }
    /// Every line logged since the game was made (debug lines only when verbose is on).
    LogCapture& logs() { return logs_; }

    /// Builds a scene from JSON text ({"objects": [...]}) in place of the non-persistent objects, as a scene load
    /// does, and brings its roots to life; problems are logged as warnings. Returns the new roots.
    std::vector<GameObject*> LoadSceneJson(const std::string& json, const std::string& file = "test-scene.json");
    /// Loads a scene of the build list at once, through the scene manager; false (and a failed test) when it cannot.
    bool LoadScene(std::string_view name);

    /// Runs one frame of `dt` seconds.
    void Step(double dt = 1.0 / 60.0);
    /// Runs `n` frames of `dt` seconds each.
    void Frames(int n, double dt = 1.0 / 60.0);
    /// Runs frames of `dt` seconds until `seconds` have passed (the last frame may end past it, never short of it).
    void Seconds(double seconds, double dt = 1.0 / 60.0);

    /// The live object at "Root/Child", or null.
    GameObject* Find(std::string_view path) const { return world().Find(path); }
    /// The first component of type T on the object at `path`; fails the test and returns null when either is absent.
    template <class T> T* Get(std::string_view path) const {
        GameObject* object = FindOrFail(path);
        if (!object) {
            return nullptr;
        }
        T* component = object->GetComponent<T>();
        if (!component) {
            ADD_FAILURE() << "no " << detail::DemangledTypeName(typeid(T)) << " on '" << path << "'";
        }
        return component;
    }
    /// Calls a method without arguments from the method table, as a binding does: `target` is "Path:Type". Fails
    /// the test with a message naming what is missing (object, type, component or method) and returns false.
    bool Call(std::string_view target, std::string_view method);
    /// The same for a method taking one int (a binding's argument).
    bool Call(std::string_view target, std::string_view method, int arg);

    /// Simulates quitting and launching the program again in the same process: flushes the store, drops the world,
    /// scene manager and assets, resets the statics of game classes and opens a new run on the same data directory.
    /// Pointers and references into the old run are invalid afterwards.
    void NewRun();

private:
    GameObject* FindOrFail(std::string_view path) const;
    Component* FindTarget(std::string_view target, std::string_view method, const MethodInfo*& found) const;

    LogCapture logs_;
    TempDir dataDir_;
    std::unique_ptr<GameSession> session_;
};

} // namespace bistro::testing
