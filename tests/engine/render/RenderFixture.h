/*
 * Gives render tests a shared base that registers the types scene data names, fixes the screen
 * size, steps frames and compares vectors. A listener component turns camera events into text
 * lines, in order of arrival, for tests to compare.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/data/Asset.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/RenderModule.h"
#include "engine/render/VirtualCamera.h"
#include "tests/support/SceneFixture.h"
#include "tests/support/TempDir.h"

namespace bistro::testing {

/// Listens to a camera brain's events as the game's camera log does, writing "Activated <camera object name>".
class CameraLog : public Component {
public:
    std::vector<std::string> lines;
    CameraBrain* lastBrain = nullptr;
    /// Runs inside each activation, after the line is written (a listener that switches cameras itself).
    std::function<void(VirtualCamera*)> whenActivated;

    // The line is written before the callback runs, so events caused by a nested switch are listed
    // after the one that triggered them.
    void OnActivated(CameraBrain* brain, VirtualCamera* cam) {
        Note("Activated ", brain, cam);
        if (whenActivated) {
            whenActivated(cam);
        }
    }
    void OnDeactivated(CameraBrain* brain, VirtualCamera* cam) { Note("Deactivated ", brain, cam); }

    // Scene data binds events by these strings, so they must match its "method" entries.
    static void Reflect(Reflector<CameraLog>& r) {
        r.Method("OnActivated", &CameraLog::OnActivated).Method("OnDeactivated", &CameraLog::OnDeactivated);
    }

private:
    // The camera must not be null, since its object's name is read here.
    void Note(const char* what, CameraBrain* brain, VirtualCamera* cam) {
        lastBrain = brain;
        lines.push_back(what + cam->gameObject().name());
    }
};

class RenderTest : public SceneFixture {
protected:
    // The constructor runs before SetUp, where derived fixtures may already load scenes using
    // these types. It also restores the screen size for each test.
    RenderTest() {
        RegisterRenderModule();
        Types::Register<CameraLog>();
        Screen::SetSize(1280, 720);
    }

    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) {
            world.Frame(dt);
        }
    }
};

// The tolerance applies to each axis separately, not to the distance.
inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace bistro::testing
