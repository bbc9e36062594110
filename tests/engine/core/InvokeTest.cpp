/*
 * Checks calls that are scheduled by method name and fire after a delay in game time. The fixture
 * registers Kitchen's methods first, because a name can be called only once its type knows it.
 * Each test then schedules calls, steps the world by whole frames and filters the shared trace,
 * where a fired call leaves its object's label and the frame number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

/// A component whose private methods are called later by name.
class Kitchen : public Probe {
public:
    // The methods are private, so their addresses have to be taken inside the class. The fixture's
    // constructor calls this again for each test.
    static void Register() {
        TypeInfo& type = TypeOf<Kitchen>();
        type.AddMethod("ToggleStepData", &Kitchen::ToggleStepData);
        type.AddMethod("AfterMainWork", &Kitchen::AfterMainWork);
        type.AddMethod("SetCount", &Kitchen::SetCount);
    }
    std::function<void(Kitchen&)> onToggle;

private:
    void ToggleStepData() {
        // The frame count starts at zero, so a call that fires in the eighteenth frame is stamped
        // @17.
        Trace().push_back("ToggleStepData " + Label() + " @" + std::to_string(world().time.frameCount));
        if (onToggle) {
            onToggle(*this);
        }
    }
    void AfterMainWork() {
        Trace().push_back("AfterMainWork " + Label());
        // Schedules from inside a call that is itself firing, which is the case the zero-delay
        // test needs.
        Invoke("ToggleStepData", 0.0f);
    }
    // Registered like the others but takes an argument, so a call by name has to refuse it.
    void SetCount(int) {}
};

class InvokeTest : public CoreTest {
protected:
    InvokeTest() { Kitchen::Register(); }
    Kitchen& MakeKitchen(std::string name, Transform* parent = nullptr) {
        Kitchen& k = w.CreateObject(std::move(name), parent).AddComponent<Kitchen>();
        // Each object is spawned by itself, because a parent passed in has already been spawned
        // before this child existed.
        w.Spawn(k.gameObject());
        return k;
    }
    void Frames(int n, double dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            w.Frame(dt);
        }
    }
};

// 0.3 s is eighteen frames of 1/60 s: the call fires in the eighteenth, after Update and before LateUpdate.
TEST_F(InvokeTest, FiresOnGameTimeAtTheDelayedCallPoint) {
    Kitchen& k = MakeKitchen("K");
    k.Invoke("ToggleStepData", 0.3f);
    EXPECT_EQ(w.PendingInvokeCount(), 1u);
    Frames(17);
    // Take also empties the trace, so the next check sees the eighteenth frame alone.
    EXPECT_TRUE(Only(Take(), {"ToggleStepData"}).empty());
    Frames(1);
    EXPECT_EQ(Only(Take(), {"Update", "ToggleStepData", "LateUpdate"}),
              (Lines{"Update K", "ToggleStepData K @17", "LateUpdate K"}));
    EXPECT_EQ(w.PendingInvokeCount(), 0u);
}

TEST_F(InvokeTest, StandsStillAtTimeScaleZero) {
    Kitchen& k = MakeKitchen("K");
    k.Invoke("ToggleStepData", 0.05f);
    Frames(2);
    w.time.timeScale = 0.0f;
    // The delay of 0.05 s is three frames. Two have counted, these fifty add no game time, and the
    // frame after them is the third that counts, stamped @52.
    Frames(50);
    EXPECT_TRUE(Only(Take(), {"ToggleStepData"}).empty());
    w.time.timeScale = 1.0f;
    Frames(1);
    EXPECT_EQ(Only(Take(), {"ToggleStepData"}), (Lines{"ToggleStepData K @52"}));
}

// The drink view closes, yet its pending call still hides the panel.
TEST_F(InvokeTest, KeepsFiringWhileTheObjectIsInactive) {
    Probe& recipe = Make("Recipe");
    w.Spawn(recipe.gameObject());
    Kitchen& self = MakeKitchen("Self");
    Kitchen& child = MakeKitchen("Child", &recipe.transform());
    self.Invoke("ToggleStepData", 0.1f);
    child.Invoke("ToggleStepData", 0.1f);
    // One target goes inactive by its own switch, the other through its parent. Both calls still
    // come due in the sixth frame, @5.
    self.gameObject().SetActive(false);
    recipe.gameObject().SetActive(false);
    Frames(6);
    EXPECT_EQ(Only(Take(), {"ToggleStepData"}), (Lines{"ToggleStepData Self @5", "ToggleStepData Child @5"}));
}

TEST_F(InvokeTest, DroppedWhenTheObjectIsDestroyed) {
    Kitchen& parent = MakeKitchen("Parent");
    Kitchen& child = MakeKitchen("Child", &parent.transform());
    Kitchen& other = MakeKitchen("Other");
    child.Invoke("ToggleStepData", 0.1f);
    other.Invoke("ToggleStepData", 0.1f);
    // The call belongs to the child, yet destroying the parent has to drop it, since the whole
    // branch dies.
    w.Destroy(parent.gameObject());
    w.Frame(kFrame);
    EXPECT_EQ(w.PendingInvokeCount(), 1u) << "the destroyed object's call is gone at the end of the frame";
    Frames(10);
    EXPECT_EQ(Only(Take(), {"ToggleStepData"}), (Lines{"ToggleStepData Other @5"}));
}

TEST_F(InvokeTest, CallThatDestroysAnotherTargetDropsThatTargetsDueCall) {
    Kitchen& first = MakeKitchen("First");
    Kitchen& second = MakeKitchen("Second");
    // Both calls are due in the same frame and First was scheduled earlier. Its callback destroys
    // Second after that frame's calls have come due but before Second's turn, so the target has to
    // be checked again right before each call.
    first.onToggle = [&](Kitchen&) { w.Destroy(second.gameObject()); };
    first.Invoke("ToggleStepData", 0.1f);
    second.Invoke("ToggleStepData", 0.1f);
    Frames(8);
    EXPECT_EQ(Only(Take(), {"ToggleStepData"}), (Lines{"ToggleStepData First @5"}));
}

TEST_F(InvokeTest, SeveralPendingCallsFireInOrderOfDueTimeThenOfScheduling) {
    Kitchen& a = MakeKitchen("A");
    Kitchen& b = MakeKitchen("B");
    a.Invoke("ToggleStepData", 0.2f);
    b.Invoke("ToggleStepData", 0.1f);
    a.Invoke("ToggleStepData", 0.1f);
    // An equal call for the same object and method is kept beside the first, not merged with it.
    // The three calls due at 0.1 s fire as B, A, B, the order of scheduling, and the one at 0.2 s
    // comes six frames later.
    b.Invoke("ToggleStepData", 0.1f);
    EXPECT_EQ(w.PendingInvokeCount(), 4u);
    Frames(15);
    EXPECT_EQ(Only(Take(), {"ToggleStepData"}),
              (Lines{"ToggleStepData B @5", "ToggleStepData A @5", "ToggleStepData B @5", "ToggleStepData A @11"}));
}

TEST_F(InvokeTest, ZeroDelayFiresThisFrameButACallScheduledByAFiringCallWaitsForTheNext) {
    Kitchen& k = MakeKitchen("K");
    k.On("Update", [](Probe& self) {
        // The call is made in the Update of frame 2 and fires later in that same frame. The call
        // it schedules in turn waits for frame 3, so a method that reschedules itself with zero
        // delay cannot keep a frame from ending.
        if (self.world().time.frameCount == 2) {
            self.Invoke("AfterMainWork", 0.0f);
        }
    });
    Frames(4);
    EXPECT_EQ(Only(Take(), {"AfterMainWork", "ToggleStepData"}), (Lines{"AfterMainWork K", "ToggleStepData K @3"}));
}

struct BadNameCase {
    const char* name;
    const char* method;
};

class InvokeBadName : public InvokeTest, public ::testing::WithParamInterface<BadNameCase> {};

TEST_P(InvokeBadName, LogsOneWarningAndDoesNothing) {
    Kitchen& k = MakeKitchen("K");
    LogCapture log;
    k.Invoke(GetParam().method, 0.1f);
    // Ten frames go well past the due time of 0.1 s, so a second warning at firing time would be
    // caught too.
    Frames(10);
    EXPECT_EQ(log.Texts(LogLevel::Warning), (Lines{"Invoke: " + TypeOf<Kitchen>().name + " has no method " +
                                                   GetParam().method + " without arguments"}));
    EXPECT_EQ(w.PendingInvokeCount(), 0u);
}

// The cases are a name that was never registered, one that differs in case alone, and one that is
// registered but needs an argument. All three give the same warning text.
INSTANTIATE_TEST_SUITE_P(Core, InvokeBadName,
                         ::testing::Values(BadNameCase{"Unknown", "LoadTheGameplay"},
                                           BadNameCase{"WrongCase", "toggleStepData"},
                                           BadNameCase{"TakesAnArgument", "SetCount"}),
                         [](const auto& test) { return std::string(test.param.name); });

class Growing : public Component {
public:
    int pings = 0;
    void Ping() { ++pings; }
};

// Registering more methods after a call was scheduled must not invalidate it.
TEST_F(InvokeTest, PendingCallSurvivesLaterMethodRegistrations) {
    TypeOf<Growing>().AddMethod("Ping", &Growing::Ping);
    GameObject& o = w.CreateObject("G");
    auto& g = o.AddComponent<Growing>();
    w.Spawn(o);
    g.Invoke("Ping", 0.05f);
    // Adds enough names to make a growing container move its contents. A pending call that relied
    // on an address inside such storage would break here.
    for (int i = 0; i < 64; ++i) {
        TypeOf<Growing>().AddMethod("Extra" + std::to_string(i), &Growing::Ping);
    }
    // The call is due in the third frame; the two extra frames would show a second firing.
    Frames(5);
    EXPECT_EQ(g.pings, 1);
}

} // namespace
} // namespace bistro::testing
