// The application joins navigation and physics: a customer walking through a trigger zone is reported there, with
// or without a rigid body of its own.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/EngineModules.h"
#include "engine/core/Log.h"
#include "engine/data/Reflect.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "tests/support/SceneFixture.h"

namespace bistro {

/// Writes the zone steps of its object as "Enter Name" and "Exit Name".
class ZoneLog : public Component {
public:
    std::vector<std::string> lines;
    void OnTriggerEnter(Collider& other) override { lines.push_back("Enter " + other.gameObject().name()); }
    void OnTriggerExit(Collider& other) override { lines.push_back("Exit " + other.gameObject().name()); }
};

namespace testing {
namespace {

class AgentTriggerTest : public SceneFixture {
protected:
    AgentTriggerTest() {
        RegisterEngineModules();
        Types::Register<ZoneLog>();
        Log::SetConsole(false);
    }
    ~AgentTriggerTest() override { Log::SetConsole(true); }
};

TEST_F(AgentTriggerTest, AZoneReportsAnAgentWalkingThroughIt) {
    Load(R"({"objects": [
        {"name": "Floor", "components": [{"type": "NavMeshSurface", "center": [0, -0.25, 0], "size": [20, 0.5, 20]}]},
        {"name": "Zone", "layer": "Ignore Raycast", "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 1]}, {"type": "ZoneLog"}]},
        {"name": "Customer", "position": [-1, 0, -4], "components": [
            {"type": "NavMeshAgent", "speed": 1.6, "acceleration": 8, "stoppingDistance": 0.15},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]},
            {"type": "Rigidbody", "isKinematic": true}]},
        {"name": "Walker", "position": [1, 0, -4], "components": [
            {"type": "NavMeshAgent", "speed": 1.6, "acceleration": 8, "stoppingDistance": 0.15},
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]},
        {"name": "Statue", "position": [0, 0, 0], "components": [
            {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}]}
    ]})");
    ASSERT_TRUE(Get<NavMeshAgent>("Customer").SetDestination({-1, 0, 4}));
    ASSERT_TRUE(Get<NavMeshAgent>("Walker").SetDestination({1, 0, 4}));
    for (int i = 0; i < 60 * 8; ++i) {
        world.Frame(1.0 / 60.0);
    }
    std::vector<std::string> lines = Get<ZoneLog>("Zone").lines;
    std::sort(lines.begin(), lines.end());
    // Static scenery inside the zone never pairs with it.
    EXPECT_EQ(lines, (std::vector<std::string>{"Enter Customer", "Enter Walker", "Exit Customer", "Exit Walker"}));
}

} // namespace
} // namespace testing
} // namespace bistro
