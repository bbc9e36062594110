#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bistro::testing {

/// Every lifecycle step the probes saw, as "Step Label" lines, in the order they ran.
inline std::vector<std::string>& Trace() {
    static std::vector<std::string> lines;
    return lines;
}

/// The lines of `lines` whose step is one of `steps` ("Start", "Update", ...).
inline std::vector<std::string> Only(const std::vector<std::string>& lines,
                                     std::initializer_list<std::string_view> steps) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string_view step = std::string_view(line).substr(0, line.find(' '));
        for (std::string_view s : steps) {
            if (step == s) {
                out.push_back(line);
                break;
            }
        }
    }
    return out;
}

/// A component that writes each of its lifecycle steps to the trace ("Awake A") and can run an action in any of
/// them. Its label is its object's name unless set.
class Probe : public Component {
public:
    std::string label;
    std::map<std::string, std::function<void(Probe&)>, std::less<>> actions;
    bool* freed = nullptr; ///< set to true when the memory is released

    ~Probe() override {
        if (freed) {
            *freed = true;
        }
    }

    /// Runs `action` each time the named step runs, after the step is traced.
    Probe& On(std::string step, std::function<void(Probe&)> action) {
        actions[std::move(step)] = std::move(action);
        return *this;
    }
    std::string Label() const { return label.empty() ? gameObject().name() : label; }

    void Awake() override { Step("Awake"); }
    void OnEnable() override { Step("OnEnable"); }
    void Start() override { Step("Start"); }
    void FixedUpdate() override { Step("FixedUpdate"); }
    void Update() override { Step("Update"); }
    void LateUpdate() override { Step("LateUpdate"); }
    void OnDisable() override { Step("OnDisable"); }
    void OnDestroy() override { Step("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Step(paused ? "Pause" : "Resume"); }

    /// Traces a step and runs its action.
    void Step(std::string_view step) {
        Trace().push_back(std::string(step) + " " + Label());
        if (auto it = actions.find(step); it != actions.end()) {
            // Copy: the action may replace itself.
            auto action = it->second;
            action(*this);
        }
    }
};

/// A fresh world per test, with the trace cleared.
class CoreTest : public ::testing::Test {
protected:
    CoreTest() { Trace().clear(); }

    /// A root object with a probe, not yet spawned.
    Probe& Make(std::string name, Transform* parent = nullptr) {
        return w.CreateObject(std::move(name), parent).AddComponent<Probe>();
    }
    /// The trace since the last call, then cleared.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(Trace());
        return out;
    }

    World w;
};

} // namespace bistro::testing
