#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/InterpolatedPoses.h"
#include "engine/physics/Rigidbody.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace bistro::testing {
namespace {

using InterpolatedPosesTest = PhysicsTest;

// A body gliding along +z at 5 m/s with a child standing in for the view camera; `interpolate` as given.
std::string Glider(bool interpolate) {
    return R"({"objects": [{"name": "Body", "components": [
        {"type": "Rigidbody", "useGravity": false, "drag": 0, "constraints": ["FreezeRotation"], "interpolate": )" +
           std::string(interpolate ? "true" : "false") + R"(},
        {"type": "SphereCollider", "radius": 0.4}],
        "children": [{"name": "View", "position": [0, 1.7, -0.5]}]}]})";
}

// Frames of 1/60 s over 50-Hz steps: the drawn view moves the same distance every frame, and after the drawing
// everything is back where the simulation put it, so a run drawn this way ends exactly where an undrawn one does.
TEST_F(InterpolatedPosesTest, TheDrawnViewMovesEvenlyAndTheSimulationNeverSeesIt) {
    struct Run {
        std::vector<float> drawnZ;
        Vec3 end;
    };
    const auto run = [&](bool interpolate, bool draw) {
        world.UnloadScene();
        Load(Glider(interpolate));
        Get<Rigidbody>("Body").SetVelocity({0, 0, 5});
        Run out;
        for (int frame = 0; frame < 60; ++frame) {
            world.Frame(1.0 / 60.0);
            if (!draw) {
                continue;
            }
            const Vec3 exact = Object("Body/View").transform().position();
            InterpolatedPoses drawn(world);
            drawn.Apply();
            out.drawnZ.push_back(Object("Body/View").transform().position().z);
            drawn.Restore();
            EXPECT_EQ(Object("Body/View").transform().position(), exact);
        }
        out.end = Object("Body").transform().position();
        return out;
    };
    const Run undrawn = run(true, false);
    const Run smooth = run(true, true);
    const Run plain = run(false, true);
    EXPECT_EQ(smooth.end, undrawn.end);

    const auto steps = [](const std::vector<float>& z) {
        std::vector<float> out;
        for (size_t i = 11; i < z.size(); ++i) {
            out.push_back(z[i] - z[i - 1]);
        }
        return out;
    };
    for (const float step : steps(smooth.drawnZ)) {
        EXPECT_NEAR(step, 5.0f / 60.0f, 1e-4f);
    }
    // Without interpolation the view stands still every sixth frame.
    const std::vector<float> plainSteps = steps(plain.drawnZ);
    EXPECT_NE(std::find(plainSteps.begin(), plainSteps.end(), 0.0f), plainSteps.end());
}

// A teleport after the step is drawn where it put the body; a turn written since the step (the look) is drawn as
// written; a kept transform (a camera a brain placed) stays at its world pose while its body moves.
TEST_F(InterpolatedPosesTest, TeleportsTurnsAndKeptTransformsAreDrawnAsTheyAre) {
    Load(Glider(true));
    Get<Rigidbody>("Body").SetVelocity({0, 0, 5});
    world.Frame(1.0 / 60.0);
    world.Frame(1.0 / 60.0);
    Transform& body = Object("Body").transform();
    Transform& view = Object("Body/View").transform();
    {
        const Quat turn = Quat::Euler(0, 90, 0);
        body.SetRotation(turn);
        const Vec3 viewAt = view.position();
        InterpolatedPoses drawn(world);
        drawn.Keep(view);
        drawn.Apply();
        EXPECT_EQ(drawn.movedBodies(), 1u);
        EXPECT_LT(body.position().z, 0.1f);
        EXPECT_EQ(body.rotation(), turn);
        ExpectNear(view.position(), viewAt, 1e-5f);
    }
    body.SetPosition({3, 0, 0});
    InterpolatedPoses drawn(world);
    drawn.Apply();
    EXPECT_EQ(drawn.movedBodies(), 0u);
    EXPECT_EQ(body.position(), (Vec3{3, 0, 0}));
}

} // namespace
} // namespace bistro::testing
