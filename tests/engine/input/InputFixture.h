#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"

namespace bistro::testing {

/// Runs test code inside the steps where game code reads its input.
class InputProbe : public Component {
public:
    std::function<void()> onFixed, onUpdate, onLate;
    int fixedSteps = 0;

    void FixedUpdate() override {
        ++fixedSteps;
        if (onFixed) {
            onFixed();
        }
    }
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
    void LateUpdate() override {
        if (onLate) {
            onLate();
        }
    }
};

/// A touch as a short text ("5 Began 100,200"), so a sequence of views compares in one assertion.
inline std::string Describe(const Touch& t) {
    return std::to_string(t.fingerId) + " " + ToText(t.phase) + " " + std::to_string(static_cast<int>(t.position.x)) +
           "," + std::to_string(static_cast<int>(t.position.y));
}

/// Every touch of the view the caller's step sees, through the game's reader.
inline std::string DescribeTouches() {
    std::string out;
    for (int i = 0; i < Input::touchCount(); ++i) {
        out += (i ? " | " : "") + Describe(Input::GetTouch(i));
    }
    return out.empty() ? "-" : out;
}

class InputTest : public ::testing::Test {
protected:
    InputTest() {
        RegisterInputModule();
        Log::SetConsole(false);
        GameObject& go = world.CreateObject("Probe");
        probe = &go.AddComponent<InputProbe>();
        world.Spawn(go);
    }
    ~InputTest() override { Log::SetConsole(true); }

    /// A frame too short for a fixed step (checked).
    void FrameWithoutFixedStep() {
        const int before = probe->fixedSteps;
        world.Frame(0.001);
        ASSERT_EQ(probe->fixedSteps, before) << "the frame was meant to run no fixed step";
    }
    /// A frame that runs exactly `steps` fixed steps (checked).
    void FrameWithFixedSteps(int steps) {
        const int before = probe->fixedSteps;
        world.Frame(steps * 0.02 + 0.0001);
        ASSERT_EQ(probe->fixedSteps, before + steps);
    }

    World world;
    ScriptedInput& input = world.System<ScriptedInput>();
    InputProbe* probe = nullptr;
};

} // namespace bistro::testing
