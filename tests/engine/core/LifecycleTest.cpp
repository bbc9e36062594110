/*
 * Steps a small world frame by frame and compares the exact order of lifecycle steps with expected
 * lists. Each probe writes a line for a step into a shared trace before it runs the callback a
 * test attached to that step, so callbacks can switch, create or destroy objects in the middle of
 * the world's work. Objects are created first, then spawned, then given frames; reading the trace
 * empties it, so each check covers what happened since the last one. The tests move from set-up
 * and switching to destruction, phase order, scene unloading, pause and quit.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr double kShortFrame = 0.01; // half a fixed step: a step runs every second such frame

// ---- set-up and start ------------------------------------------------------------------------------------------

TEST_F(CoreTest, SpawnRunsEverySetUpAndEnableBeforeAnyStartInCreationOrder) {
    Probe& a = Make("A");
    // B is never spawned by itself: spawning A sets up the whole branch below it.
    Make("B", &a.transform());
    Probe& c = Make("C");
    w.Spawn(a.gameObject());
    w.Spawn(c.gameObject());
    // OnEnable follows Awake object by object. The world does not finish every Awake before the
    // first OnEnable.
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnEnable A", "Awake B", "OnEnable B", "Awake C", "OnEnable C"}));

    w.Frame(kShortFrame);
    // All starts come before the first Update. No FixedUpdate shows up, because 0.01 s is too
    // short for a fixed step.
    EXPECT_EQ(Take(), (Lines{"Start A", "Start B", "Start C", "Update A", "Update B", "Update C", "LateUpdate A",
                             "LateUpdate B", "LateUpdate C"}));
}

TEST_F(CoreTest, NothingRunsBeforeSpawn) {
    Probe& a = Make("A");
    // Long enough for fixed steps, so the empty trace covers those as well as Update and
    // LateUpdate.
    w.Frame(0.05);
    a.gameObject().SetActive(false);
    a.gameObject().SetActive(true);
    EXPECT_TRUE(Take().empty());
}

// Each case leaves the child inactive in the hierarchy at spawn. The expected lists depend on
// parentActive alone for that reason, and a case with both flags true would not fit them.
struct DeferredSetUpCase {
    const char* name;
    bool parentActive;
    bool childActive;
};

class DeferredSetUp : public CoreTest, public ::testing::WithParamInterface<DeferredSetUpCase> {};

// An object that is not active in the hierarchy at spawn is set up at its first activation, inside that call.
TEST_P(DeferredSetUp, WaitsForFirstActivation) {
    const DeferredSetUpCase& p = GetParam();
    Probe& parent = Make("P");
    Probe& child = Make("C", &parent.transform());
    parent.gameObject().SetActive(p.parentActive);
    child.gameObject().SetActive(p.childActive);
    w.Spawn(parent.gameObject());
    w.Frame(0.05);
    EXPECT_EQ(Only(Take(), {"Awake"}), p.parentActive ? Lines{"Awake P"} : Lines{});

    // Switching the child on under an inactive parent runs nothing; the parent's switch brings both to life.
    child.gameObject().SetActive(true);
    EXPECT_EQ(Take(), p.parentActive ? (Lines{"Awake C", "OnEnable C"}) : Lines{});
    // When the parent was active from the beginning this call changes nothing. Otherwise it is the
    // first activation, and it sets up parent and child inside the call, parent first.
    parent.gameObject().SetActive(true);
    EXPECT_EQ(Take(), p.parentActive ? Lines{} : (Lines{"Awake P", "OnEnable P", "Awake C", "OnEnable C"}));

    // The frame is long enough for fixed steps, so its first line can show that the starts precede
    // them.
    w.Frame(0.05);
    Lines frame = Take();
    EXPECT_EQ(Only(frame, {"Awake", "Start"}), p.parentActive ? Lines{"Start C"} : (Lines{"Start P", "Start C"}));
    // The starts come first, before the frame's first fixed step.
    EXPECT_EQ(frame.front(), p.parentActive ? "Start C" : "Start P");
}

INSTANTIATE_TEST_SUITE_P(Core, DeferredSetUp,
                         ::testing::Values(DeferredSetUpCase{"InactiveObject", true, false},
                                           DeferredSetUpCase{"ChildOfInactiveParent", false, true},
                                           DeferredSetUpCase{"BothInactive", false, false}),
                         [](const auto& test) { return std::string(test.param.name); });

// The creator of an object sets it up after the spawn returns; the object's start sees what the creator wrote.
TEST_F(CoreTest, StartIsDeferredUntilAfterTheCreatingCallAndRunsBeforeTheFirstStep) {
    Probe& spawner = Make("Spawner");
    // Tells three outcomes apart: seenInStart stays -1 if Start never ran, would be 0 if it ran
    // inside Spawn, and is 7 if it ran after this callback had finished.
    int assigned = 0;
    int seenInStart = -1;
    spawner.On("Update", [&](Probe& self) {
        // Without this guard the spawner would make another clone in every frame.
        if (self.world().time.frameCount != 0) {
            return;
        }
        Probe& clone = self.world().CreateObject("Clone").AddComponent<Probe>();
        clone.On("Start", [&](Probe&) { seenInStart = assigned; });
        self.world().Spawn(clone.gameObject());
        Trace().push_back("spawned");
        assigned = 7;
    });
    w.Spawn(spawner.gameObject());
    w.Frame(kShortFrame);
    // The clone has no LateUpdate in this frame: a component gets no per-frame step before its
    // Start, which waits for the next frame.
    EXPECT_EQ(Only(Take(), {"Awake", "OnEnable", "Start", "spawned", "LateUpdate"}),
              (Lines{"Awake Spawner", "OnEnable Spawner", "Start Spawner", "Awake Clone", "OnEnable Clone", "spawned",
                     "LateUpdate Spawner"}));

    w.Frame(0.03); // one fixed step
    Lines frame = Take();
    EXPECT_EQ(seenInStart, 7);
    // Stops the test before the indexing below could read past the end of a short list.
    ASSERT_GE(frame.size(), 3u);
    EXPECT_EQ((Lines{frame[0], frame[1], frame[2]}),
              (Lines{"Start Clone", "FixedUpdate Spawner", "FixedUpdate Clone"}));
}

TEST_F(CoreTest, StartRunsOnceAcrossSwitchesAndEnableRunsEachTime) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    w.Frame(kShortFrame);
    // One enable from the spawn and one from each round make three, against two disables and a
    // single Start.
    for (int i = 0; i < 2; ++i) {
        a.gameObject().SetActive(false);
        a.gameObject().SetActive(true);
        w.Frame(kShortFrame);
    }
    Lines all = Take();
    EXPECT_EQ(Only(all, {"Awake", "Start"}), (Lines{"Awake A", "Start A"}));
    EXPECT_EQ(Only(all, {"OnEnable", "OnDisable"}),
              (Lines{"OnEnable A", "OnDisable A", "OnEnable A", "OnDisable A", "OnEnable A"}));
}

TEST_F(CoreTest, ObjectSwitchedOffBeforeItsStartStartsAtItsNextActivation) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    a.gameObject().SetActive(false);
    // The start was already queued when the object went off. These frames must neither run it nor
    // use it up.
    w.Frame(0.05);
    w.Frame(0.05);
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnEnable A", "OnDisable A"}));

    // Activation brings OnEnable inside the call, while the pending Start waits for the next
    // frame.
    a.gameObject().SetActive(true);
    w.Frame(kShortFrame);
    EXPECT_EQ(Take(), (Lines{"OnEnable A", "Start A", "Update A", "LateUpdate A"}));
}

// One object's start switches off another whose start is queued behind it in the same batch.
TEST_F(CoreTest, StartThatSwitchesOffAnotherObjectDefersThatObjectsStart) {
    Probe& manager = Make("Manager");
    Probe& player = Make("Player");
    // Both starts belong to the same frame and Manager's runs first. Player's state therefore has
    // to be checked when its turn comes, not when the batch was gathered.
    manager.On("Start", [&](Probe&) { player.gameObject().SetActive(false); });
    w.Spawn(manager.gameObject());
    w.Spawn(player.gameObject());
    w.Frame(kShortFrame);
    EXPECT_EQ(Only(Take(), {"Start", "Update", "OnDisable"}),
              (Lines{"Start Manager", "OnDisable Player", "Update Manager"}));

    player.gameObject().SetActive(true);
    w.Frame(kShortFrame);
    // Starting a frame later does not move Player in the update order, which still follows
    // creation.
    EXPECT_EQ(Only(Take(), {"Start", "Update"}), (Lines{"Start Player", "Update Manager", "Update Player"}));
}

TEST_F(CoreTest, DisabledComponentIsSetUpButNotEnabledOrStarted) {
    Probe& a = Make("A");
    // Awake depends on the object being active; OnEnable and Start also need the component to be
    // enabled.
    a.SetEnabled(false);
    w.Spawn(a.gameObject());
    w.Frame(kShortFrame);
    EXPECT_EQ(Take(), (Lines{"Awake A"}));
    a.SetEnabled(true);
    EXPECT_EQ(Take(), (Lines{"OnEnable A"}));
    w.Frame(kShortFrame);
    EXPECT_EQ(Only(Take(), {"Start", "Update"}), (Lines{"Start A", "Update A"}));
}

// ---- enable and disable ------------------------------------------------------------------------------------------

class ActivityTest : public CoreTest {
protected:
    // Builds a branch of three levels, runs its starts and throws the trace away, so that each
    // test sees only the steps it causes itself.
    ActivityTest() {
        Probe& root = Make("Root");
        Probe& child = Make("Child", &root.transform());
        Make("Grandchild", &child.transform());
        w.Spawn(root.gameObject());
        w.Frame(kShortFrame);
        Take();
    }
    // The path must name a living object, because the result is used without a null check.
    // Inactive objects are found too.
    GameObject& Get(const char* path) { return *w.Find(path); }
};

TEST_F(ActivityTest, SwitchingRunsEnableAndDisableInsideTheCallForTheWholeBranch) {
    GameObject& root = Get("Root");
    GameObject& child = Get("Root/Child");
    root.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"OnDisable Root", "OnDisable Child", "OnDisable Grandchild"}));
    // activeSelf is the object's own flag, while activeInHierarchy also needs every ancestor to be
    // on. Switching the root changes just the second for the child.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());

    root.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"OnEnable Root", "OnEnable Child", "OnEnable Grandchild"}));
    EXPECT_TRUE(Get("Root/Child/Grandchild").activeInHierarchy());
}

TEST_F(ActivityTest, ChildSwitchedOffStaysOffWhenItsParentComesBack) {
    GameObject& root = Get("Root");
    GameObject& child = Get("Root/Child");
    root.SetActive(false);
    Take();
    child.SetActive(false); // already inactive in the hierarchy: only the flag changes
    EXPECT_TRUE(Take().empty());
    root.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"OnEnable Root"}));
    // The grandchild's own flag was never touched; it stays inactive because the child above it is
    // off.
    EXPECT_FALSE(Get("Root/Child/Grandchild").activeInHierarchy());
}

struct SameStateCase {
    const char* name;
    const char* path;
    bool rootOffFirst;
    bool active;
};

class SameState : public ActivityTest, public ::testing::WithParamInterface<SameStateCase> {};

TEST_P(SameState, SettingTheStateItAlreadyHasDoesNothing) {
    const SameStateCase& p = GetParam();
    // With the root off, the child is inactive in the hierarchy but its own flag is still on.
    // Setting it on again must do nothing, so it is the flag that decides whether there is a
    // change.
    if (p.rootOffFirst) {
        Get("Root").SetActive(false);
        Take();
    }
    Get(p.path).SetActive(p.active);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Get(p.path).activeSelf(), p.active);
}

INSTANTIATE_TEST_SUITE_P(Core, SameState,
                         ::testing::Values(SameStateCase{"OnWhenOn", "Root/Child", false, true},
                                           SameStateCase{"OffWhenOff", "Root", true, false},
                                           SameStateCase{"OnUnderInactiveParent", "Root/Child", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(ActivityTest, ObjectMaySwitchItselfBackOnFromItsOwnDisableStep) {
    GameObject& root = Get("Root");
    auto& probe = *root.GetComponent<Probe>();
    // This runs inside the outer SetActive(false), before that call has reached the children. When
    // the nested switch returns, the outer one has to notice that the root is on again and stop;
    // going on would disable children of an active object.
    probe.On("OnDisable", [](Probe& self) { self.gameObject().SetActive(true); });
    root.SetActive(false);
    // The nested switch wins; the children never saw the branch go off.
    EXPECT_EQ(Take(), (Lines{"OnDisable Root", "OnEnable Root"}));
    EXPECT_TRUE(root.activeSelf());
    EXPECT_TRUE(Get("Root/Child/Grandchild").activeInHierarchy());
    EXPECT_TRUE(probe.isActiveAndEnabled());
}

TEST_F(ActivityTest, ObjectMaySwitchItselfOffFromItsOwnEnableStep) {
    GameObject& root = Get("Root");
    root.SetActive(false);
    Take();
    // The mirror case: the root goes off again before its children were enabled, so they get
    // neither step.
    root.GetComponent<Probe>()->On("OnEnable", [](Probe& self) { self.gameObject().SetActive(false); });
    root.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"OnEnable Root", "OnDisable Root"}));
    EXPECT_FALSE(Get("Root/Child").activeInHierarchy());
    // A frame shows that nothing of the branch was left in the update lists.
    w.Frame(kShortFrame);
    EXPECT_TRUE(Take().empty());
}

// A disable step that switches another object of the same branch (a tool's disable step closing its own panel).
TEST_F(ActivityTest, DisableStepMaySwitchObjectsOfTheBranchBeingSwitched) {
    GameObject& root = Get("Root");
    GameObject& grandchild = Get("Root/Child/Grandchild");
    // The grandchild's own flag goes off while the switch of the root is still on its way down. It
    // gets exactly one OnDisable, whichever of the two switches delivers it.
    Get("Root/Child").GetComponent<Probe>()->On("OnDisable", [&](Probe&) { grandchild.SetActive(false); });
    root.SetActive(false);
    EXPECT_EQ(Take(), (Lines{"OnDisable Root", "OnDisable Child", "OnDisable Grandchild"}));
    // The flag set from inside the callback outlasts the outer switch, so the grandchild does not
    // come back with the others.
    root.SetActive(true);
    EXPECT_EQ(Take(), (Lines{"OnEnable Root", "OnEnable Child"}));
    EXPECT_FALSE(grandchild.activeInHierarchy());
}

TEST_F(ActivityTest, EnableAndDisableStayBalancedWhenCallbacksFlipObjects) {
    GameObject& root = Get("Root");
    GameObject& child = Get("Root/Child");
    // Each callback flips an object of the branch, so switches nest inside switches (a budget ends the chain).
    int budget = 40;
    // The wanted state is captured by value, since the parameter is gone when the callback runs.
    // The budget is shared by reference, so all callbacks draw on one total and the chain of
    // switches must end.
    auto flip = [&](GameObject& o, bool on) {
        return [&o, on, &budget](Probe&) {
            if (budget-- > 0) {
                o.SetActive(on);
            }
        };
    };
    root.GetComponent<Probe>()->On("OnEnable", [&](Probe&) {
        if (budget-- > 0) {
            child.SetActive(!child.activeSelf());
        }
    });
    child.GetComponent<Probe>()->On("OnDisable", flip(root, true));
    Get("Root/Child/Grandchild").GetComponent<Probe>()->On("OnEnable", flip(root, false));
    for (int i = 0; i < 8; ++i) {
        // The two patterns drift against each other: both are off at i = 0, both on at i = 1, and
        // at i = 3 the root is on with the child off. The callbacks thus meet the branch in
        // different states.
        root.SetActive(i % 2 == 1);
        child.SetActive(i % 3 != 0);
    }
    // From 40, a rest below 30 means at least eleven flips came from callbacks. Without this check
    // the balance below could pass with hardly any nesting.
    EXPECT_LT(budget, 30) << "the callbacks nested as intended";
    std::map<std::string, int> balance;
    for (const std::string& line : Take()) {
        // A line is the step, a space and the label, so "OnEnable Child" counts for "Child".
        std::string label = line.substr(line.find(' ') + 1);
        if (line.starts_with("OnEnable ")) {
            ++balance[label];
        } else if (line.starts_with("OnDisable ")) {
            --balance[label];
        }
    }
    // An object that ends active must have had as many enables as disables, giving 0; one that
    // ends inactive had one more disable, giving -1. A step that was doubled or left out shows up
    // as another number.
    for (const char* path : {"Root", "Root/Child", "Root/Child/Grandchild"}) {
        GameObject& o = Get(path);
        // Every probe was enabled when the trace was cleared.
        EXPECT_EQ(balance[o.name()], o.activeInHierarchy() ? 0 : -1) << path;
        EXPECT_EQ(o.GetComponent<Probe>()->isActiveAndEnabled(), o.activeInHierarchy()) << path;
    }
}

// ---- destruction -------------------------------------------------------------------------------------------------

TEST_F(CoreTest, ObjectDestroyedInItsOwnSetUpGetsNoLaterStepNorDoItsSiblingsAndChildren) {
    Probe& a = Make("A");
    Probe& sibling = a.gameObject().AddComponent<Probe>();
    // The second probe sits on the same object, so it needs a label of its own to be told apart in
    // the trace.
    sibling.label = "A2";
    Make("Child", &a.transform());
    a.On("Awake", [](Probe& self) { self.world().Destroy(self.gameObject()); });
    Ref<Probe> handle(a);
    w.Spawn(a.gameObject());
    // The handle reads absent as soon as Spawn returns, before a frame has freed anything.
    EXPECT_FALSE(handle);
    for (int i = 0; i < 3; ++i) {
        w.Frame(0.05);
    }
    // A had its Awake but was never enabled, so it gets OnDestroy with no OnDisable before it. A2
    // and Child never had their Awake and get no step at all, not even OnDestroy.
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnDestroy A"}));
    EXPECT_EQ(w.ObjectCount(), 0u);
}

// A late duplicate of a singleton removes itself in its set-up; the first instance carries on.
TEST_F(CoreTest, LateDuplicateDestroysItselfInSetUp) {
    static Ref<Probe> instance;
    // The handle is static and outlives this test's world, so it is cleared both before use and at
    // the end.
    instance.Reset();
    auto singleton = [](Probe& self) {
        // The handle counts as true only while its object is alive, so a destroyed first instance
        // would not block a new one.
        if (instance) {
            self.world().Destroy(self.gameObject());
            return;
        }
        instance = Ref<Probe>(self);
    };
    Probe& first = Make("Audio1");
    first.On("Awake", singleton);
    w.Spawn(first.gameObject());
    w.Frame(kShortFrame);
    Probe& second = Make("Audio2");
    second.On("Awake", singleton);
    w.Spawn(second.gameObject());
    w.Frame(kShortFrame);
    EXPECT_EQ(instance.Get(), &first);
    Lines all = Take();
    EXPECT_EQ(Only(all, {"Awake", "OnEnable", "Start"}),
              (Lines{"Awake Audio1", "OnEnable Audio1", "Start Audio1", "Awake Audio2"}));
    // Two frames ran, and both updates belong to the first instance.
    EXPECT_EQ(Only(all, {"Update"}), (Lines{"Update Audio1", "Update Audio1"}));
    instance.Reset();
}

struct DestroyCase {
    const char* name;
    const char* destroyed; ///< the path of the object destroyed
};

class DestroyBranch : public ActivityTest, public ::testing::WithParamInterface<DestroyCase> {};

TEST_P(DestroyBranch, HandlesToTheObjectAndEverythingBelowReadAbsentAtOnce) {
    // The handles always point at the grandchild, while the case decides whether it is destroyed
    // itself or through an ancestor one or two levels up.
    GameObject& grandchild = Get("Root/Child/Grandchild");
    Ref<GameObject> object(grandchild);
    Ref<Probe> component(grandchild.GetComponent<Probe>());
    Ref<Transform> transform(grandchild.transform());
    bool freed = false;
    // The probe reports through this flag when it is freed, which lets the test separate handles
    // going absent from memory going away.
    grandchild.GetComponent<Probe>()->freed = &freed;

    w.Destroy(Get(GetParam().destroyed));
    EXPECT_FALSE(object);
    EXPECT_FALSE(component);
    EXPECT_FALSE(transform);
    EXPECT_EQ(component.Get(), nullptr);
    // The lookup by path stops finding the object at once as well, though its memory is still
    // there.
    EXPECT_EQ(w.Find("Root/Child/Grandchild"), nullptr);
    EXPECT_FALSE(freed) << "the memory lives until the end of the frame";
    w.Frame(kShortFrame);
    EXPECT_TRUE(freed);
}

INSTANTIATE_TEST_SUITE_P(Core, DestroyBranch,
                         ::testing::Values(DestroyCase{"Itself", "Root/Child/Grandchild"},
                                           DestroyCase{"Parent", "Root/Child"}, DestroyCase{"Root", "Root"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(CoreTest, DestroyInsideAStepLetsTheStepFinishAndEndsTheObjectAtTheEndOfTheFrame) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C");
    bool freed = false;
    a.freed = &freed;
    // At this point A has had its Update, B is in the middle of its own and C is still waiting, so
    // one callback covers all three positions.
    b.On("Update", [&](Probe& self) {
        self.world().Destroy(a.gameObject());
        self.world().Destroy(self.gameObject());
        self.world().Destroy(c.gameObject());
        // The step runs on: the object is still readable, its handles are not.
        Trace().push_back("still " + self.gameObject().name() + (Ref<Probe>(self) ? " present" : " absent"));
        EXPECT_FALSE(freed);
    });
    for (Probe* p : {&a, &b, &c}) {
        w.Spawn(p->gameObject());
    }
    w.Frame(kShortFrame);
    // C loses its Update and none of the three gets a LateUpdate. At the end of the frame every
    // OnDisable of the batch runs before the first OnDestroy.
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnEnable A", "Awake B", "OnEnable B", "Awake C", "OnEnable C", "Start A",
                             "Start B", "Start C", "Update A", "Update B", "still B absent", "OnDisable A",
                             "OnDisable B", "OnDisable C", "OnDestroy A", "OnDestroy B", "OnDestroy C"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(w.ObjectCount(), 0u);
    EXPECT_TRUE(w.Roots().empty());
}

TEST_F(CoreTest, DisableAndDestroyStepsMayDestroyMoreObjects) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    Probe& c = Make("C", &b.transform());
    // B is destroyed while the end of the frame is already tearing A down. B's branch forms a
    // second round in that same frame, after OnDestroy A, instead of waiting for another frame.
    a.On("OnDisable", [&](Probe& self) { self.world().Destroy(b.gameObject()); });
    c.On("OnDestroy", [&](Probe& self) {
        // A new object made while the old ones are being freed lives on.
        GameObject& d = self.world().CreateObject("D");
        d.AddComponent<Probe>();
        self.world().Spawn(d);
    });
    w.Spawn(a.gameObject());
    w.Spawn(b.gameObject());
    w.Frame(kShortFrame);
    Take();
    w.Destroy(a.gameObject());
    w.Frame(kShortFrame);
    EXPECT_EQ(
        Only(Take(), {"OnDisable", "OnDestroy", "Awake"}),
        (Lines{"OnDisable A", "OnDestroy A", "OnDisable B", "OnDisable C", "OnDestroy B", "OnDestroy C", "Awake D"}));
    // A, B and C are gone and D alone remains, so the teardown did not sweep up the object made
    // during it.
    EXPECT_EQ(w.ObjectCount(), 1u);
    ASSERT_NE(w.Find("D"), nullptr);
    // D had its Awake inside the teardown, so its Start falls in the next frame like that of any
    // other new object.
    w.Frame(kShortFrame);
    EXPECT_EQ(Take(), (Lines{"Start D", "Update D", "LateUpdate D"}));
}

TEST_F(CoreTest, ComponentAddedToADestroyedObjectNeverRuns) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    w.Frame(kShortFrame);
    w.Destroy(a.gameObject());
    // The object stays in memory until the end of the frame, so adding to it still works. The new
    // component counts as destroyed from the beginning and its handle is absent.
    Probe& late = a.gameObject().AddComponent<Probe>();
    late.label = "Late";
    EXPECT_FALSE(Ref<Probe>(late));
    w.Frame(kShortFrame);
    w.Frame(kShortFrame);
    EXPECT_EQ(Only(Take(), {"Awake", "OnEnable", "Update"}), (Lines{"Awake A", "OnEnable A", "Update A"}));
}

// ---- per-phase lists ---------------------------------------------------------------------------------------------

TEST_F(CoreTest, OrderWithinAPhaseIsCreationOrder) {
    Probe& a = Make("A");
    Probe& child = Make("Child", &a.transform());
    Probe& b = Make("B");
    // Added last, on the oldest object. A2 still runs after B, so the order follows the creation
    // of the components and not the object they sit on.
    Probe& a2 = a.gameObject().AddComponent<Probe>();
    a2.label = "A2";
    // B is spawned before A on purpose: the order of spawning must not matter within a phase.
    w.Spawn(b.gameObject());
    w.Spawn(a.gameObject());
    // Long enough for one fixed step, so each of the three phases appears once.
    w.Frame(0.03);
    EXPECT_EQ(
        Only(Take(), {"FixedUpdate", "Update", "LateUpdate"}),
        (Lines{"FixedUpdate A", "FixedUpdate Child", "FixedUpdate B", "FixedUpdate A2", "Update A", "Update Child",
               "Update B", "Update A2", "LateUpdate A", "LateUpdate Child", "LateUpdate B", "LateUpdate A2"}));
    (void)child;
}

class Quiet : public Component {
public:
    void Awake() override { Trace().push_back("Awake Quiet"); }
};

class Counter : public Component {
public:
    int updates = 0;
    int lateUpdates = 0;
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

// Overrides no per-frame step itself, so its hooks can come from the base class alone.
class DerivedCounter : public Counter {
public:
    void Awake() override {}
};

TEST_F(CoreTest, OnlyTypesThatOverrideAStepJoinItsList) {
    // Awake is overridden here but sets no bit, because the mask is about the steps that need a
    // list.
    EXPECT_EQ(TypeOf<Quiet>().hooks, 0u);
    EXPECT_EQ(TypeOf<Transform>().hooks, 0u);
    EXPECT_EQ(TypeOf<Counter>().hooks, HookUpdate | HookLateUpdate);
    EXPECT_EQ(TypeOf<Probe>().hooks, HookFixedUpdate | HookUpdate | HookLateUpdate | HookApplicationPause);

    // A step inherited from a base class still counts as overridden.
    EXPECT_EQ(TypeOf<DerivedCounter>().hooks, HookUpdate | HookLateUpdate);
    GameObject& o = w.CreateObject("O");
    auto& counter = o.AddComponent<DerivedCounter>();
    o.AddComponent<Quiet>();
    w.Spawn(o);
    w.Frame(kShortFrame);
    w.Frame(kShortFrame);
    EXPECT_EQ(counter.updates, 2);
    EXPECT_EQ(counter.lateUpdates, 2);
}

// ---- the frame ---------------------------------------------------------------------------------------------------

class Clerk : public Probe {
public:
    // Has to run before a call by this name is scheduled.
    static void Register() { TypeOf<Clerk>().AddMethod("Call", &Clerk::Call); }
    void Call() { Trace().push_back("Invoke " + Label()); }
};

TEST_F(CoreTest, FrameRunsItsPhasesInOrder) {
    Clerk::Register();
    Clerk& a = w.CreateObject("A").AddComponent<Clerk>();
    Probe& doomed = Make("Doomed");
    w.Spawn(a.gameObject());
    w.Spawn(doomed.gameObject());
    // With zero delay the call comes due in the first frame, at the delayed-call point after all
    // Updates and ahead of the routines.
    a.Invoke("Call", 0.0f);
    // The lambda captures nothing, because it is a temporary that is gone before the routine
    // resumes. The wait ends within the first frame, right after the delayed calls.
    a.StartCoroutine([]() -> Routine {
        co_await NextFrame{};
        Trace().push_back("Routine");
    }());
    const std::pair<Phase, const char*> phases[] = {
        {Phase::PlatformEvents, "PlatformEvents"}, {Phase::FixedStep, "FixedStep"},
        {Phase::InterfaceInput, "InterfaceInput"}, {Phase::Timers, "Timers"},
        {Phase::Animation, "Animation"},           {Phase::Render, "Render"},
        {Phase::SceneLoad, "SceneLoad"},           {Phase::FrameEnd, "FrameEnd"}};
    // A hook leaves its line after the world's own work of that phase: FixedStep follows the fixed
    // updates, and Timers follows both the delayed call and the routine.
    for (auto [phase, name] : phases) {
        w.AddPhaseHook(phase, [name = std::string(name)] { Trace().push_back(name); });
    }
    // Destroying it in LateUpdate leaves it alive through Render; its teardown comes after that
    // and before SceneLoad.
    doomed.On("LateUpdate", [](Probe& self) { self.world().Destroy(self.gameObject()); });
    Take();
    w.Frame(0.02);
    EXPECT_EQ(Take(),
              (Lines{"PlatformEvents", "Start A",          "Start Doomed",     "FixedUpdate A", "FixedUpdate Doomed",
                     "FixedStep",      "InterfaceInput",   "Update A",         "Update Doomed", "Invoke A",
                     "Routine",        "Timers",           "Animation",        "LateUpdate A",  "LateUpdate Doomed",
                     "Render",         "OnDisable Doomed", "OnDestroy Doomed", "SceneLoad",     "FrameEnd"}));
}

TEST_F(CoreTest, HookMayRemoveHooksOfItsOwnPhaseWhileItRuns) {
    std::vector<int> ran;
    int second = 0;
    // The lambda reads both ids by reference, since neither has its final value when the lambda is
    // built. It also removes itself and then goes on to add a hook, so the running function has to
    // stay alive until it returns.
    int first = w.AddPhaseHook(Phase::Animation, [&] {
        ran.push_back(1);
        w.RemovePhaseHook(first);
        w.RemovePhaseHook(second);
        w.AddPhaseHook(Phase::Animation, [&] { ran.push_back(4); });
    });
    second = w.AddPhaseHook(Phase::Animation, [&] { ran.push_back(2); });
    w.AddPhaseHook(Phase::Animation, [&] { ran.push_back(3); });
    w.Frame(0.01);
    // Hook 2 was removed before its turn and does not run, hook 3 keeps its turn, and hook 4 waits
    // for the next frame.
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    w.Frame(0.01);
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 3, 4}));
}

TEST_F(CoreTest, UnloadSceneKeepsPersistentObjectsWithTheirRoutinesAndCalls) {
    Clerk::Register();
    Clerk& kept = w.CreateObject("Kept").AddComponent<Clerk>();
    Clerk& scene = w.CreateObject("Scene").AddComponent<Clerk>();
    GameObject& child = w.CreateObject("Child", &scene.transform());
    w.DontDestroyOnLoad(kept.gameObject());
    w.Spawn(kept.gameObject());
    w.Spawn(scene.gameObject());
    // Both objects get a call and a routine due at the same time, so a leftover of the unloaded
    // one would show beside those of the kept one.
    for (Clerk* c : {&kept, &scene}) {
        c->Invoke("Call", 0.05f);
        // The object is passed as an argument, because a coroutine keeps copies of its parameters
        // in its own frame. A capture would live in the temporary lambda and be gone when the wait
        // ends.
        c->StartCoroutine([](Clerk* self) -> Routine {
            co_await Seconds{0.05f};
            Trace().push_back("Routine " + self->Label());
        }(c));
    }
    LogCapture log;
    // The child is not a root, so the request is refused with a log line and the child goes down
    // with its scene.
    w.DontDestroyOnLoad(child);
    EXPECT_EQ(log.Count("DontDestroyOnLoad only works for root objects: 'Child'"), 1);
    w.UnloadScene();
    // The count has dropped before another frame runs.
    EXPECT_EQ(w.ObjectCount(), 1u);
    Take();
    // Five frames of 0.02 s make 0.1 s, well past the 0.05 s at which the call and the routine are
    // due.
    for (int i = 0; i < 5; ++i) {
        w.Frame(0.02);
    }
    EXPECT_EQ(Only(Take(), {"Invoke", "Routine"}), (Lines{"Invoke Kept", "Routine Kept"}));
    EXPECT_EQ(w.Roots(), (std::vector<GameObject*>{&kept.gameObject()}));
}

TEST_F(CoreTest, UnloadSceneFromInsideAStepFreesAtTheEndOfTheFrame) {
    Probe& loader = Make("Loader");
    Probe& later = Make("Later");
    bool freed = false;
    loader.freed = &freed;
    // The step unloads the very object it runs on, so its memory has to last until the end of the
    // frame. Later is destroyed before its turn and gets no Update.
    loader.On("Update", [&](Probe& self) {
        self.world().UnloadScene();
        Trace().push_back("still " + self.gameObject().name());
        EXPECT_FALSE(freed);
    });
    w.Spawn(loader.gameObject());
    w.Spawn(later.gameObject());
    w.Frame(0.01);
    EXPECT_EQ(Only(Take(), {"Update", "still", "LateUpdate", "OnDestroy"}),
              (Lines{"Update Loader", "still Loader", "OnDestroy Loader", "OnDestroy Later"}));
    EXPECT_TRUE(freed);
    EXPECT_EQ(w.ObjectCount(), 0u);
}

// ---- application pause and quit ----------------------------------------------------------------------------------

TEST_F(CoreTest, ApplicationPauseOnlyOnTransitionsAndOnlyToActiveComponents) {
    Probe& on = Make("On");
    Probe& off = Make("Off");
    Probe& disabled = Make("Disabled");
    w.Spawn(on.gameObject());
    w.Spawn(off.gameObject());
    w.Spawn(disabled.gameObject());
    // One probe is ruled out by its object and the other by its own switch, so each of the two
    // conditions is tested alone.
    off.gameObject().SetActive(false);
    disabled.SetEnabled(false);
    std::vector<bool> heard;
    w.AddPauseListener([&](bool paused) {
        heard.push_back(paused);
        Trace().push_back("listener");
    });
    for (int i = 0; i < 3; ++i) {
        w.Frame(kShortFrame);
    }
    Take();
    EXPECT_TRUE(heard.empty()) << "never at start-up";

    w.ApplicationPause(true);
    // Repeating the current state is not a transition, so nobody hears it a second time.
    w.ApplicationPause(true);
    w.Frame(kShortFrame);
    w.ApplicationPause(false);
    w.ApplicationPause(false);
    // Components hear a change before the listeners do.
    EXPECT_EQ(Only(Take(), {"Pause", "Resume", "listener"}), (Lines{"Pause On", "listener", "Resume On", "listener"}));
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_FALSE(w.applicationPaused());
}

TEST_F(CoreTest, RemovedPauseListenerIsNotCalled) {
    int calls = 0;
    int id = w.AddPauseListener([&](bool) { ++calls; });
    w.ApplicationPause(true);
    w.RemovePauseListener(id);
    // A real transition, so a listener that was still registered would bring the count to 2.
    w.ApplicationPause(false);
    EXPECT_EQ(calls, 1);
}

TEST_F(CoreTest, QuitIsARequestTheCallingStepOutlives) {
    Probe& a = Make("A");
    // The request ends neither this step nor the frame: the line after it is written and
    // LateUpdate still runs. The loop that owns the world can read the flag between frames.
    a.On("Update", [](Probe&) {
        Application::Quit();
        Trace().push_back("after quit");
    });
    w.Spawn(a.gameObject());
    EXPECT_FALSE(w.QuitRequested());
    w.Frame(kShortFrame);
    EXPECT_TRUE(w.QuitRequested());
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnEnable A", "Start A", "Update A", "after quit", "LateUpdate A"}));
}

// A module system is made once per world, on first use, and outlives the world's objects.
struct CountingSystem : WorldSystem {
    explicit CountingSystem(World& w) : world(w) { ++made; }
    // Asks the world for its object count while being freed, so the world must still be able to
    // answer at that point.
    ~CountingSystem() override { freedWithObjectsAlive = world.ObjectCount() > 0; }
    World& world;
    // Both results are static so that they can be read after the system and its world are gone.
    static inline int made = 0;
    // Starts as true, so the test also fails if the destructor never runs.
    static inline bool freedWithObjectsAlive = true;
};

TEST(WorldSystemTest, MadeOncePerWorldAndFreedAfterTheObjects) {
    CountingSystem::made = 0;
    {
        // The inner scope ends the world, so its teardown is complete before the last two checks.
        World w;
        // Left alive on purpose: the world then has an object to free before it frees its systems.
        w.CreateObject("A");
        // FindSystem looks without creating, while System creates on the first request and returns
        // the same instance afterwards.
        EXPECT_EQ(w.FindSystem<CountingSystem>(), nullptr);
        CountingSystem& s = w.System<CountingSystem>();
        EXPECT_EQ(&w.System<CountingSystem>(), &s);
        EXPECT_EQ(w.FindSystem<CountingSystem>(), &s);
    }
    EXPECT_EQ(CountingSystem::made, 1);
    EXPECT_FALSE(CountingSystem::freedWithObjectsAlive);
}

} // namespace
} // namespace bistro::testing
