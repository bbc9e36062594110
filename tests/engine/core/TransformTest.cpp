/*
 * Checks transforms as a tree: world values follow from the local values along the chain of
 * parents, and a move to another parent keeps one or the other. The fixture's turned and scaled
 * parent makes a mix-up of axes, rotation or scale show in the numbers. Later tests work on the
 * same tree through the world, with path lookup, objects switched on and off by moving them,
 * refused moves and destroyed parents. Those with probes compare the callback lines taken from the
 * shared trace.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;

void ExpectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// A parent at (1, 2, 3), yawed 90 degrees (its +Z faces world +X), scaled by 2.
class TransformTest : public CoreTest {
protected:
    // Members are initialised in the order of their declaration, so parent has to stay declared
    // ahead of child, which is created under it.
    TransformTest()
        : parent(w.CreateObject("Parent").transform()), child(w.CreateObject("Child", &parent).transform()) {
        parent.SetPosition({1, 2, 3});
        parent.SetRotation(Quat::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
    }
    Transform& parent;
    Transform& child;
};

TEST_F(TransformTest, WorldPoseComposesTheParentChain) {
    child.SetLocalPosition({1, 0, 0});
    child.SetLocalRotation(Quat::Euler(0, 90, 0));
    child.SetLocalScale({1, 3, 1});
    // Local (1, 0, 0) is scaled to (2, 0, 0), the parent's yaw turns +X to -Z and gives (0, 0,
    // -2), and adding (1, 2, 3) gives (1, 2, 1). The two yaws add up to 180 and the scales
    // multiply axis by axis.
    ExpectNear(child.position(), {1, 2, 1});
    ExpectNear(child.forward(), {0, 0, -1});
    ExpectNear(child.eulerAngles(), {0, 180, 0});
    ExpectNear(child.lossyScale(), {2, 6, 2});
    ExpectNear(child.TransformPoint({0, 0, 1}), child.position() + Vec3{0, 0, -2});
    ExpectNear(child.InverseTransformPoint(child.TransformPoint({0.5f, -1, 2})), {0.5f, -1, 2});
}

// The world values are kept between reads: every write above a transform, in any order of reads and writes, must
// show in what it reads next, exactly as recomputing the chain from the local values gives.
TEST_F(TransformTest, KeptWorldValuesFollowEveryWriteAboveThem) {
    Transform& grandchild = w.CreateObject("Grandchild", &child).transform();
    Transform& other = w.CreateObject("Other").transform();
    other.SetPosition({-4, 0, 1});
    other.SetRotation(Quat::Euler(30, 0, 10));
    child.SetLocalPosition({1, 0, 0});
    grandchild.SetLocalPosition({0, 1, 2});
    // Rebuilds rotation and scale from the local values, root first, and compares exactly. Float
    // products depend on the order of multiplication, so this loop has to multiply in the order
    // that the transform's own result matches. Its reads also bring the kept values up to date, so
    // the next write has something to make stale.
    auto expectFresh = [&](const char* after) {
        for (Transform* t : {&child, &grandchild}) {
            std::vector<Transform*> chain; // from the root down to t
            for (Transform* p = t; p; p = p->parent()) {
                chain.insert(chain.begin(), p);
            }
            Quat rotation = chain.front()->localRotation();
            Vec3 scale = chain.front()->localScale();
            for (size_t i = 1; i < chain.size(); ++i) {
                rotation = rotation * chain[i]->localRotation();
                scale = Scale(scale, chain[i]->localScale());
            }
            EXPECT_EQ(t->position(), t->parent()->TransformPoint(t->localPosition())) << after;
            EXPECT_EQ(t->rotation(), rotation) << after;
            EXPECT_EQ(t->lossyScale(), scale) << after;
        }
    };
    struct Step {
        const char* what;
        std::function<void()> write;
    } steps[] = {
        {"the root moves",
         [&] {
             parent.SetLocalPosition({2, 0, 0});
         }},
        {"the middle turns", [&] { child.SetLocalRotation(Quat::Euler(0, 0, 45)); }},
        {"the root turns after a read of the middle only",
         [&] {
             (void)child.position();
             parent.SetLocalRotation(Quat::Euler(10, 20, 0));
         }},
        {"the root scales",
         [&] {
             parent.SetLocalScale({1, 3, 1});
         }},
        {"the middle moves and the root moves again",
         [&] {
             child.SetLocalPosition({0, 0, 4});
             parent.SetPosition({0, 1, 0});
         }},
        {"the middle moves under another root", [&] { child.SetParent(&other); }},
        {"the old root moves (no longer above)",
         [&] {
             parent.SetLocalPosition({9, 9, 9});
         }},
        {"the new root turns", [&] { other.SetLocalRotation(Quat::Euler(0, 90, 0)); }},
    };
    expectFresh("the first read");
    for (const Step& step : steps) {
        step.write();
        expectFresh(step.what);
    }
}

TEST_F(TransformTest, WorldWritesAreStoredRelativeToTheParent) {
    child.SetPosition({5, 5, 5});
    ExpectNear(child.position(), {5, 5, 5});
    // The offset from the parent is (4, 3, 2). Undoing the yaw makes world +X the local +Z and
    // world +Z the local -X, which gives (-2, 3, 4), and halving that for the scale gives (-1,
    // 1.5, 2).
    ExpectNear(child.localPosition(), {-1, 1.5f, 2});
    child.SetRotation(Quat::Identity());
    // Facing world +Z under a parent yawed by 90 takes a local yaw of -90, which reads back as
    // 270.
    ExpectNear(child.localEulerAngles(), {0, 270, 0});
    ExpectNear(child.forward(), {0, 0, 1});
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValuesAsAsked) {
    Transform& held = w.CreateObject("Held").transform();
    held.SetPosition({0, 0, 5});
    held.SetRotation(Quat::Euler(0, 45, 0));

    held.SetParent(&parent, true);
    EXPECT_EQ(held.parent(), &parent);
    ExpectNear(held.position(), {0, 0, 5});
    ExpectNear(held.eulerAngles(), {0, 45, 0});
    ExpectNear(held.lossyScale(), {1, 1, 1});
    ExpectNear(held.localPosition(), {-1, -1, -0.5f});

    held.SetParent(nullptr);
    EXPECT_EQ(held.parent(), nullptr);
    ExpectNear(held.position(), {0, 0, 5});
    EXPECT_EQ(w.Roots().back(), &held.gameObject());

    // With false the local values stay and the world pose jumps. The local 5 along Z is doubled by
    // the parent's scale and turned onto world X, so x is 1 + 10 = 11, and the yaws add up to 135.
    held.SetParent(&parent, false);
    ExpectNear(held.localPosition(), {0, 0, 5});
    ExpectNear(held.position(), {11, 2, 3});
    ExpectNear(held.eulerAngles(), {0, 135, 0});
    EXPECT_EQ(parent.childCount(), 2);
    EXPECT_EQ(parent.GetChild(1), &held);
    EXPECT_EQ(parent.GetChild(2), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);
}

// Where a rotation takes the three axes: forward is the turned +Z, up the turned +Y and right the
// turned +X. The table fixes the signs: positive yaw turns right, positive pitch tips forward down
// and positive roll lifts the right side.
struct AxisCase {
    const char* name;
    Vec3 euler;
    Vec3 forward, up, right;
};

class Axes : public CoreTest, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(Axes, FollowTheGamesFrame) {
    const AxisCase& p = GetParam();
    Transform& t = w.CreateObject("T").transform();
    t.SetEulerAngles(p.euler);
    ExpectNear(t.forward(), p.forward);
    ExpectNear(t.up(), p.up);
    ExpectNear(t.right(), p.right);
}

INSTANTIATE_TEST_SUITE_P(Core, Axes,
                         ::testing::Values(AxisCase{"None", {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},
                                           AxisCase{"YawRight", {0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
                                           AxisCase{"PitchDown", {90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
                                           AxisCase{"RollLeft", {0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
                                           AxisCase{"TurnAround", {0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(TransformTest, LookAtTurnsForwardToTheTargetAndKeepsUpright) {
    Transform& bar = w.CreateObject("Bar").transform();
    bar.SetPosition({1, 0, 1});
    bar.LookAt(Vec3{5, 0, 1});
    ExpectNear(bar.forward(), {1, 0, 0});
    ExpectNear(bar.up(), {0, 1, 0});

    // Under a turned and scaled parent the world forward still points at the target transform.
    child.SetLocalPosition({0, 0, 1});
    Transform& camera = w.CreateObject("Camera").transform();
    camera.SetPosition({-4, 5, 1});
    child.LookAt(camera);
    Vec3 toCamera = (camera.position() - child.position()).Normalized();
    ExpectNear(child.forward(), toCamera);
    // Forward tilts up towards the camera, so up cannot be exactly vertical. child is at (3, 2, 3)
    // and the way to the camera is (-7, 3, -2), which leaves an unrolled up with a y of about
    // 0.92; an upside-down result would be negative.
    EXPECT_GT(child.up().y, 0.5f);

    // A target at the object's own position leaves it as it was.
    Quat before = bar.rotation();
    bar.LookAt(bar.position());
    EXPECT_EQ(bar.rotation(), before);
}

TEST_F(CoreTest, FindWalksPathsAndSkipsDestroyedObjects) {
    GameObject& root = w.CreateObject("Root");
    GameObject& a = w.CreateObject("A", &root.transform());
    GameObject& b = w.CreateObject("B", &a.transform());
    GameObject& a2 = w.CreateObject("A", &root.transform());
    GameObject& c = w.CreateObject("C", &a2.transform());
    EXPECT_EQ(root.transform().Find("A/B"), &b.transform());
    EXPECT_EQ(root.transform().Find("A"), &a.transform());
    // The first A has no C, so the search has to back out of it and try the next child named A.
    EXPECT_EQ(root.transform().Find("A/C"), &c.transform()) << "a later child of the same name has the path";
    EXPECT_EQ(root.transform().Find("A/Missing"), nullptr);
    EXPECT_EQ(root.transform().Find(""), &root.transform());
    EXPECT_EQ(w.Find("Root/A/B"), &b);
    EXPECT_EQ(w.Find("Root"), &root);
    EXPECT_EQ(w.Find("Nobody"), nullptr);
    EXPECT_TRUE(b.transform().IsChildOf(root.transform()));
    EXPECT_FALSE(root.transform().IsChildOf(b.transform()));

    // No frame runs between Destroy and the lookups: the first A and the B under it are out of
    // reach at once, and the path Root/A passes to the second A.
    w.Destroy(a);
    EXPECT_EQ(w.Find("Root/A/B"), nullptr);
    EXPECT_EQ(w.Find("Root/A"), &a2);
}

TEST_F(CoreTest, WorldFindLooksThroughEveryRootOfTheName) {
    // This Canvas has no children, so a lookup that stopped at the first root of that name would
    // return null.
    w.CreateObject("Canvas");
    GameObject& second = w.CreateObject("Canvas");
    GameObject& panel = w.CreateObject("Panel", &second.transform());
    EXPECT_EQ(w.Find("Canvas/Panel"), &panel);
}

TEST_F(CoreTest, ReparentingUnderAnInactiveParentSwitchesTheObjectOff) {
    Probe& closed = Make("Closed");
    Probe& hand = Make("Hand");
    Probe& item = Make("Item");
    closed.gameObject().SetActive(false);
    for (Probe* p : {&closed, &hand, &item}) {
        w.Spawn(p->gameObject());
    }
    w.Frame(0.01);
    Take();

    item.transform().SetParent(&closed.transform());
    // SetParent has run the callback by the time it returns. activeSelf stays true because the
    // object's own switch is untouched and just the parent holds it off, which is why moving it
    // out brings it back without a SetActive call.
    EXPECT_EQ(Take(), (Lines{"OnDisable Item"}));
    EXPECT_FALSE(item.gameObject().activeInHierarchy());
    EXPECT_TRUE(item.gameObject().activeSelf());

    item.transform().SetParent(&hand.transform());
    EXPECT_EQ(Take(), (Lines{"OnEnable Item"}));

    // An object never set up (it came in under the closed parent) is set up when it moves out.
    Probe& late = Make("Late", &closed.transform());
    w.Spawn(late.gameObject());
    EXPECT_TRUE(Take().empty());
    // The object becomes active for the first time, so Awake comes ahead of OnEnable; the item
    // above was already awake and got OnEnable alone.
    late.transform().SetParent(nullptr);
    EXPECT_EQ(Take(), (Lines{"Awake Late", "OnEnable Late"}));
}

TEST_F(CoreTest, SetParentRefusesLoopsAndDestroyedParents) {
    GameObject& a = w.CreateObject("A");
    GameObject& b = w.CreateObject("B", &a.transform());
    GameObject& gone = w.CreateObject("Gone");
    LogCapture log;
    a.transform().SetParent(&b.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    a.transform().SetParent(&a.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);

    w.Destroy(gone);
    b.transform().SetParent(&gone.transform());
    EXPECT_EQ(b.transform().parent(), &a.transform());
    EXPECT_EQ(log.Texts(LogLevel::Warning), (Lines{"SetParent: 'A' cannot become a child of its own descendant 'B'",
                                                   "SetParent: 'A' cannot become a child of its own descendant 'A'",
                                                   "SetParent: 'B' cannot move under the destroyed object 'Gone'"}));
    // The frame removes Gone. A and B remain, with B still under A, so the refused moves left the
    // tree as it was.
    w.Frame(0.01);
    EXPECT_EQ(w.ObjectCount(), 2u);
    EXPECT_EQ(w.Find("A/B"), &b);
}

// An object made under a destroyed parent goes with it instead of dangling from freed memory.
TEST_F(CoreTest, ObjectCreatedUnderADestroyedParentIsDestroyedToo) {
    Probe& parent = Make("Parent");
    w.Spawn(parent.gameObject());
    w.Destroy(parent.gameObject());
    LogCapture log;
    GameObject& orphan = w.CreateObject("Orphan", &parent.transform());
    // CreateObject still returns a reference, but a Ref to the new object already tests false: it
    // counts as destroyed from the start, and the next frame clears it away together with its
    // parent.
    EXPECT_FALSE(Ref<GameObject>(orphan));
    EXPECT_EQ(log.Count("CreateObject: 'Orphan' is made under the destroyed object 'Parent' and goes with it"), 1);
    w.Frame(0.01);
    EXPECT_EQ(w.ObjectCount(), 0u);
}

// version stays put when an ancestor moves while worldVersion grows, so a value derived from the
// world pose has to be checked against worldVersion. The baseline is read again before each
// further change, because the change before it has raised the number.
TEST_F(TransformTest, WorldVersionChangesWhenAnAncestorMoves) {
    uint64_t own = child.version();
    uint64_t world = child.worldVersion();
    parent.SetPosition({0, 0, 0});
    EXPECT_EQ(child.version(), own);
    EXPECT_GT(child.worldVersion(), world);

    world = child.worldVersion();
    Transform& other = w.CreateObject("Other").transform();
    child.SetParent(&other, false);
    EXPECT_GT(child.worldVersion(), world) << "a new parent is a new world pose";
    world = child.worldVersion();
    parent.SetPosition({1, 1, 1});
    EXPECT_EQ(child.worldVersion(), world) << "the old parent no longer moves it";
}

} // namespace
} // namespace bistro::testing
