/*
 * Loads a customer whose animator runs the shipped controller on a numbered figure prefab, then
 * checks which state each layer settles in and where the posed bones end up. The fixture builds
 * the scene from JSON and hands back the live animator; the tests set its parameters, run time so
 * that transitions can finish, and read state names or positions. Layer 0 walks, sits and idles
 * while layer 1 talks. Both tests unload the scene before every load, so no case starts from the
 * parameters of the one before.
 */
#include "tests/engine/anim/AnimatorFixture.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/data/Validation.h"

namespace bistro::testing {
namespace {

/// A customer root with the shipped controller and one of the shipped figures as its `Model`.
class CustomerAnimatorTest : public AnimatorTest {
protected:
    CustomerAnimatorTest() { UseShippedAssets(); }

    // The digit goes straight into the prefab's file name: look 2 gives CustomerModel_02.json. The
    // reference points into the loaded scene, so fetch it again after each unload.
    Animator& Customer(int look = 1) {
        Load(R"({"objects": [{"name": "Customer",
            "components": [{"type": "Animator", "controller": {"asset": "anim/CustomerAnimator.json"}}],
            "children": [{"prefab": "prefabs/CustomerModel_0)" +
             std::to_string(look) + R"(.json", "name": "Model"}]}]})");
        return Get<Animator>("Customer");
    }
    Vec3 At(const std::string& path) { return Object("Customer/Model/" + path).transform().position(); }
    /// The height of a shoe's lowest corner (heel or toe; the shoe box is of unit size, scaled).
    float SoleHeight(const char* side) {
        const Transform& shoe =
            Object(std::string("Customer/Model/Hips/UpperLeg_") + side + "/LowerLeg_" + side + "/Shoe").transform();
        // Both ends of the bottom face are tried because a tilted shoe may touch the floor with
        // either. Sideways roll is not measured, as both points lie at x = 0.
        return std::min(shoe.TransformPoint({0, -0.5f, -0.5f}).y, shoe.TransformPoint({0, -0.5f, 0.5f}).y);
    }
};

TEST_F(CustomerAnimatorTest, TheParametersDriveWalkingSittingIdleAndTalking) {
    using Setter = std::function<void(Animator&)>;
    const auto sit = [](int index) {
        // The index is captured by value because the setter runs long after this call has
        // returned.
        return [index](Animator& a) {
            a.SetBool("sitting", true);
            a.SetInteger("sitindex", index);
        };
    };
    const auto set = [](const char* name, bool v) { return [name, v](Animator& a) { a.SetBool(name, v); }; };
    struct Case {
        const char* name;
        std::vector<Setter> steps; ///< each followed by a second of play
        const char* base;
        const char* upper;
    };
    // A new customer walks with no parameter set, so cases that touch only the talking still
    // expect Walk below. Index 3 matches no sitting state: the base stays in Walk even though
    // "sitting" is true.
    const Case cases[] = {
        {"spawned walking", {}, "Walk", "Empty"},
        {"sits in pose 0", {sit(0)}, "Sit0", "Empty"},
        {"sits in pose 1", {sit(1)}, "Sit1", "Empty"},
        {"sits in pose 2", {sit(2)}, "Sit2", "Empty"},
        {"no pose 3", {sit(3)}, "Walk", "Empty"},
        {"walking stays true while seated", {sit(1), set("walking", true)}, "Sit1", "Empty"},
        {"arrival with a chair in the same frame as walking off",
         {[](Animator& a) {
             // All three change before the next frame runs, so the animator sees "not walking" and
             // "sitting" together. It must end in Sit2, not stay in Idle.
             a.SetBool("walking", false);
             a.SetBool("sitting", true);
             a.SetInteger("sitindex", 2);
         }},
         "Sit2",
         "Empty"},
        {"stands up and walks", {sit(0), set("sitting", false)}, "Walk", "Empty"},
        {"stops without a chair", {set("walking", false)}, "Idle", "Empty"},
        {"sets off again", {set("walking", false), set("walking", true)}, "Walk", "Empty"},
        {"sits from idle", {set("walking", false), sit(1)}, "Sit1", "Empty"},
        {"orders seated", {sit(2), set("ordering", true)}, "Sit2", "Talk"},
        {"done ordering", {sit(2), set("ordering", true), set("ordering", false)}, "Sit2", "Empty"},
        {"talks whatever the base plays", {set("ordering", true)}, "Walk", "Talk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.UnloadScene();
        Animator& a = Customer();
        // Settles the spawned customer in its first state; a case without steps is judged after
        // this half second alone.
        Run(0.5);
        for (const Setter& step : c.steps) {
            step(a);
            Run(1.0);
        }
        EXPECT_EQ(a.CurrentStateName(0), c.base);
        EXPECT_EQ(a.CurrentStateName(1), c.upper);
    }
}

TEST_F(CustomerAnimatorTest, EveryFigureTakesEveryClipAndStaysOnTheFloorAndTheSeat) {
    for (int look = 1; look <= 4; ++look) {
        SCOPED_TRACE(look);
        world.UnloadScene();
        // The capture starts before the load, so warnings raised while loading count in the check
        // at the end of the pass as well.
        LogCapture log;
        Animator& a = Customer(look);
        ValidationReport report;
        SceneLoader::CheckData(Object("Customer"), "scenes/Test.json", report);
        EXPECT_EQ(report.Lines(), std::vector<std::string>{});

        a.SetBool("walking", false);
        Run(1.0);
        // A wrong state ends the test here, since the heights below mean nothing in another pose.
        ASSERT_EQ(a.CurrentStateName(), "Idle");
        const Vec3 top = At("Hips/Torso/Head/Face");
        EXPECT_GT(top.y, 1.55f) << "standing";
        for (const char* side : {"L", "R"}) {
            EXPECT_NEAR(SoleHeight(side), 0.0f, 0.01f) << side;
        }
        for (int pose = 0; pose < 3; ++pose) {
            a.SetBool("sitting", true);
            a.SetInteger("sitindex", pose);
            Run(1.0);
            ASSERT_EQ(a.CurrentStateName(), "Sit" + std::to_string(pose));
            // The thighs rest on a 0.45 m seat, the feet on the floor, the face near the order camera's target.
            EXPECT_NEAR(At("Hips/UpperLeg_L").y, 0.525f, 0.01f);
            for (const char* side : {"L", "R"}) {
                // Accepts soles from 0.02 below the floor to 0.04 above it, looser than the 0.01
                // either way allowed when standing.
                EXPECT_NEAR(SoleHeight(side), 0.01f, 0.03f) << side;
            }
            EXPECT_NEAR(At("Hips/Torso/Head/Face").y, 1.2f, 0.1f);
            // Standing up between poses makes the next one start from outside the sitting states,
            // not straight from the previous seat.
            a.SetBool("sitting", false);
            Run(1.0);
        }
        EXPECT_EQ(log.Texts(LogLevel::Warning), std::vector<std::string>{});
    }
}

} // namespace
} // namespace bistro::testing
