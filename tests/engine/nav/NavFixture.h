#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavModule.h"
#include "engine/nav/NavSystem.h"
#include "tests/support/SceneFixture.h"

namespace bistro::testing {

/// A 20 x 20 m floor with its top at y 0, centred on the origin.
inline const std::string kFloor =
    R"({"name": "Floor", "components": [{"type": "NavMeshSurface", "center": [0, -0.25, 0], "size": [20, 0.5, 20]}]})";

/// A customer-like agent at `position` (JSON array text), with the given extra fields.
inline std::string AgentJson(const std::string& name, const std::string& position, const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "NavMeshAgent", "speed": 1.6, "angularSpeed": 360, "acceleration": 8,
              "stoppingDistance": 0.15, "autoBraking": true, "radius": 0.3, "height": 1.8)" +
           extra + "}]}";
}

inline std::string Scene(std::initializer_list<std::string> objects) {
    std::string json = R"({"objects": [)";
    bool first = true;
    for (const std::string& o : objects) {
        json += (first ? "" : ",") + o;
        first = false;
    }
    return json + "]}";
}

/// The arrival test the customers run every frame.
inline bool Arrived(const NavMeshAgent& a) {
    return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
           (!a.hasPath() || a.velocity().SqrLength() == 0.0f);
}

inline float Planar(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavTest : public SceneFixture {
protected:
    NavTest() {
        RegisterNavModule();
        Log::SetConsole(false);
    }
    ~NavTest() override { Log::SetConsole(true); }

    static constexpr double kFrame = 1.0 / 60.0;

    /// Runs frames until `done` holds (checked after each frame) or `limit` frames have run; the frames run.
    int RunUntil(const std::function<bool()>& done, int limit, const std::function<void()>& eachFrame = {}) {
        for (int i = 1; i <= limit; ++i) {
            world.Frame(kFrame);
            if (eachFrame) {
                eachFrame();
            }
            if (done()) {
                return i;
            }
        }
        return limit + 1;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            world.Frame(kFrame);
        }
    }
    NavMeshAgent& Agent(const std::string& path) { return Get<NavMeshAgent>(path); }
    Vec3 Position(const std::string& path) { return Object(path).transform().position(); }
};

inline void ExpectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace bistro::testing
