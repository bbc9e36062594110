/*
 * Builds a game session for a test and drives it by hand. The constructor resets process-wide
 * state before it creates the session, and scene loading, frame stepping and method calls then go
 * through that session's world and managers. Calls by name share one lookup, which reports the
 * first missing piece, so the Call overloads only check the argument kind and invoke.
 */
#include "tests/support/TestGame.h"

#include <cmath>

#include "engine/app/RunApp.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/Statics.h"
#include "engine/data/Asset.h"
#include "engine/data/ProjectSettings.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SceneManager.h"
#include "game/GameTypes.h"

namespace bistro::testing {
namespace {

constexpr uint32_t kTestSeed = 12345;

// A missing project.json is no error and gives default settings. One that exists but does not load
// fails the test, yet the settings are still returned so that construction can go on.
ProjectSettings SettingsFor(const std::filesystem::path& assetsRoot) {
    ProjectSettings settings;
    if (!std::filesystem::exists(assetsRoot / "project.json")) {
        return settings;
    }
    std::string error;
    if (!ProjectSettings::Load(assetsRoot, settings, error)) {
        ADD_FAILURE() << error;
    }
    return settings;
}

} // namespace

std::filesystem::path TestGame::ShippedAssets() { return DefaultAssetsDir(); }

TestGame::TestGame() : TestGame(ShippedAssets()) {}

TestGame::TestGame(std::filesystem::path assetsRoot) {
    // A test is a fresh start of the program, whatever the tests before it left in process-wide state.
    RegisterGameTypes();
    RunStatics::NewRun();
    Random::InitState(kTestSeed);
    Screen::SetSize(1280, 720);
    // Settings are read before the next line moves `assetsRoot` away.
    ProjectSettings settings = SettingsFor(assetsRoot);
    session_ = std::make_unique<GameSession>(std::move(assetsRoot), std::move(settings), dataDir_ / "progress.json");
}

// Members are destroyed in reverse order of declaration: the session goes first, while the data
// directory and the log capture still exist.
TestGame::~TestGame() = default;

std::vector<GameObject*> TestGame::LoadSceneJson(const std::string& json, const std::string& file) {
    // The old scene goes first, so the new objects are not built beside those they replace.
    world().UnloadScene();
    std::vector<GameObject*> roots = SceneLoader::BuildSceneFromText(world(), assets(), json, file);
    for (GameObject* root : roots) {
        // Checked just before each spawn, so a root that has died by its turn is skipped. The
        // returned list still contains it.
        if (root->IsAlive()) {
            world().Spawn(*root);
        }
    }
    return roots;
}

bool TestGame::LoadScene(std::string_view name) {
    if (!scenes().LoadNow(name)) {
        ADD_FAILURE() << "cannot load the scene '" << name << "' from " << session_->assetsRoot();
        return false;
    }
    return true;
}

void TestGame::Step(double dt) { world().Frame(dt); }

void TestGame::Frames(int n, double dt) {
    for (int i = 0; i < n; ++i) {
        world().Frame(dt);
    }
}

// The quotient is rounded up: 0.05 s at 0.02 s a frame is 2.5, so 3 frames run. The small
// subtraction keeps a quotient a hair above 50 from becoming 51. `dt` must be above zero.
void TestGame::Seconds(double seconds, double dt) {
    // Counted in frames, not by summing deltas, so 1 s of 0.02 s frames is 50 frames and not 51.
    const auto frames = static_cast<int>(std::ceil(seconds / dt - 1e-6));
    Frames(frames, dt);
}

GameObject* TestGame::FindOrFail(std::string_view path) const {
    GameObject* object = Find(path);
    if (!object) {
        ADD_FAILURE() << "no live object at '" << path << "'";
    }
    return object;
}

// Returns a component only together with a non-null `found`, so callers need to test just the
// component. On failure the result is null and the test has already failed.
Component* TestGame::FindTarget(std::string_view target, std::string_view method, const MethodInfo*& found) const {
    found = nullptr;
    // Splitting at the last colon lets the path contain colons itself: "A:B:Door" reads as path
    // "A:B" and type "Door". A target ending in a colon is rejected for having no type.
    const size_t colon = target.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == target.size()) {
        ADD_FAILURE() << "call target '" << target << "' must read \"Path:Type\"";
        return nullptr;
    }
    const std::string_view path = target.substr(0, colon);
    const std::string_view typeName = target.substr(colon + 1);
    const ComponentReflection* type = Types::Find(typeName);
    if (!type) {
        ADD_FAILURE() << "call target '" << target << "': no component type '" << typeName << "' is registered";
        return nullptr;
    }
    GameObject* object = FindOrFail(path);
    if (!object) {
        return nullptr;
    }
    Component* component = object->GetComponent(*type->type);
    if (!component) {
        ADD_FAILURE() << "call target '" << target << "': the object has no " << typeName;
        return nullptr;
    }
    // The component's own type first: a derived type may replace a method of the type named.
    found = component->Type().FindMethod(method);
    if (!found) {
        // Reached when the actual type's lookup finds nothing; the type named in the target is
        // then asked.
        found = type->type->FindMethod(method);
    }
    if (!found) {
        ADD_FAILURE() << "call target '" << target << "': " << typeName << " has no method '" << method
                      << "' in its method table";
        return nullptr;
    }
    return component;
}

bool TestGame::Call(std::string_view target, std::string_view method) {
    const MethodInfo* info = nullptr;
    Component* component = FindTarget(target, method, info);
    if (!component) {
        return false;
    }
    // The kind must be checked before the call, because each kind has its own function in
    // MethodInfo: `call` here, `callInt` in the other overload.
    if (info->args != MethodInfo::Args::None) {
        ADD_FAILURE() << target << "." << method << " takes arguments; call it with them";
        return false;
    }
    info->call(*component);
    return true;
}

bool TestGame::Call(std::string_view target, std::string_view method, int arg) {
    const MethodInfo* info = nullptr;
    Component* component = FindTarget(target, method, info);
    if (!component) {
        return false;
    }
    if (info->args != MethodInfo::Args::Int) {
        ADD_FAILURE() << target << "." << method << " does not take one int";
        return false;
    }
    info->callInt(*component, arg);
    return true;
}

void TestGame::NewRun() {
    session_->NewRun();
    // Seeded again as in the constructor, so random draws after a relaunch start from the same
    // state as in a new TestGame.
    Random::InitState(kTestSeed);
}

} // namespace bistro::testing
