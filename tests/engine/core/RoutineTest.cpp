/*
 * Drives coroutine routines owned by game objects and checks when they step, what they wait on and
 * what ends them. The small routines write lines into the shared Trace, which the probes'
 * callbacks also fill, so one list shows routine steps in order against Update, LateUpdate and the
 * enable callbacks. A test spawns an object, starts a routine on its probe, advances the world
 * with Frame and reads the lines with Take, which also empties the list. frameCount is 0 during
 * the first Frame call, so a frame numbered 5 is the sixth call.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "tests/engine/core/CoreFixture.h"

namespace bistro::testing {
namespace {

using Lines = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

/// Sets a flag when the coroutine frame holding it is released.
struct Guard {
    bool* released;
    ~Guard() { *released = true; }
};

// Waits one frame after each counted line and ends with the done line: tag "r" and count 1 give "r
// 0", one wait, "r done". The tag is taken by value so that it lives in the coroutine frame; a
// reference to the caller's temporary would dangle after the first wait.
Routine Steps(std::string tag, int count) {
    for (int i = 0; i < count; ++i) {
        Trace().push_back(tag + " " + std::to_string(i));
        co_await NextFrame{};
    }
    Trace().push_back(tag + " done");
}

Routine WaitSeconds(float seconds, World* world, int64_t* resumedAt) {
    co_await Seconds{seconds};
    *resumedAt = world->time.frameCount;
}

// The predicate is moved into the awaiter and called in later frames, so whatever its lambda
// captured by reference has to last until the routine ends.
Routine WaitUntil(std::function<bool()> predicate, std::string tag) {
    co_await Until{std::move(predicate)};
    Trace().push_back(tag);
}

// guard lives in the coroutine frame across the wait. Destroying the suspended frame runs its
// destructor but not the code after the wait, so released being true while "resumed" is absent
// tells an abandoned routine from a finished one.
Routine WaitGuarded(bool* released) {
    Guard guard{released};
    Trace().push_back("waiting");
    co_await NextFrame{};
    Trace().push_back("resumed");
}

// ---- steps and awaiters ----------------------------------------------------------------------------------------

TEST_F(CoreTest, FirstStepRunsInsideStartCoroutine) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    a.StartCoroutine(Steps("r", 2));
    EXPECT_EQ(Take(), (Lines{"Awake A", "OnEnable A", "r 0"}));
    EXPECT_EQ(w.RoutineCount(), 1u);
}

enum class StartPoint { BetweenFrames, FixedUpdate, Update, LateUpdate };
struct NextFrameCase {
    const char* name;
    StartPoint where;
};

class NextFrameResume : public CoreTest, public ::testing::WithParamInterface<NextFrameCase> {};

// Wherever a routine starts, `NextFrame` resumes it in the next frame's routine point: after Update, before
// LateUpdate.
TEST_P(NextFrameResume, ResumesInTheRoutinePointOfTheNextFrame) {
    const StartPoint where = GetParam().where;
    Probe& a = Make("A");
    // The handler is called again in later frames; the check on frameCount limits it to one start,
    // in the second frame. A frame of 0.02 s holds one fixed step, so the FixedUpdate case does
    // not start the routine twice either.
    auto start = [](Probe& self) {
        if (self.world().time.frameCount == 1) {
            self.StartCoroutine(Steps("r", 1));
        }
    };
    if (where == StartPoint::FixedUpdate) {
        a.On("FixedUpdate", start);
    } else if (where == StartPoint::Update) {
        a.On("Update", start);
    } else if (where == StartPoint::LateUpdate) {
        a.On("LateUpdate", start);
    }
    w.Spawn(a.gameObject());
    w.Frame(0.02);
    if (where == StartPoint::BetweenFrames) {
        w.Frame(0.02);
        a.StartCoroutine(Steps("r", 1));
    } else {
        w.Frame(0.02);
    }
    // In the FixedUpdate and Update cases the starting frame's routine point is still ahead when
    // the routine starts. "r 0" alone shows that this point passes the routine over and leaves it
    // for the next frame.
    std::vector<std::string> before = Take();
    ASSERT_EQ(Only(before, {"r"}), (Lines{"r 0"}));
    w.Frame(0.02);
    EXPECT_EQ(Only(Take(), {"Update", "r", "LateUpdate"}), (Lines{"Update A", "r done", "LateUpdate A"}));
    EXPECT_EQ(w.RoutineCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Core, NextFrameResume,
                         ::testing::Values(NextFrameCase{"BetweenFrames", StartPoint::BetweenFrames},
                                           NextFrameCase{"FixedUpdate", StartPoint::FixedUpdate},
                                           NextFrameCase{"Update", StartPoint::Update},
                                           NextFrameCase{"LateUpdate", StartPoint::LateUpdate}),
                         [](const auto& test) { return std::string(test.param.name); });

// A routine started while a scene is set up, before the first frame, resumes in that first frame.
TEST_F(CoreTest, RoutineStartedInSetUpBeforeTheFirstFrameResumesInIt) {
    Probe& a = Make("A");
    a.On("Awake", [](Probe& self) { self.StartCoroutine(Steps("r", 1)); });
    w.Spawn(a.gameObject());
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"r"}), (Lines{"r 0", "r done"}));
}

TEST_F(CoreTest, SecondsWaitOnGameTimeAndStandStillAtTimeScaleZero) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    int64_t resumedAt = -1;
    a.StartCoroutine(WaitSeconds(0.1f, &w, &resumedAt));
    for (int i = 0; i < 3; ++i) {
        w.Frame(kFrame);
    }
    w.time.timeScale = 0.0f;
    for (int i = 0; i < 30; ++i) {
        w.Frame(kFrame);
    }
    EXPECT_EQ(resumedAt, -1);
    w.time.timeScale = 1.0f;
    for (int i = 0; i < 10 && resumedAt < 0; ++i) {
        w.Frame(kFrame);
    }
    // 0.1 s is six frames of game time: three before the pause and three after it (frames 33, 34, 35).
    EXPECT_EQ(resumedAt, 35);
}

TEST_F(CoreTest, SecondsFollowTheTimeScale) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    w.time.timeScale = 0.5f;
    int64_t resumedAt = -1;
    a.StartCoroutine(WaitSeconds(0.25f, &w, &resumedAt));
    for (int i = 0; i < 40 && resumedAt < 0; ++i) {
        w.Frame(0.05);
    }
    EXPECT_EQ(resumedAt, 9); // 0.25 s of game time is ten frames of 0.025 s
}

// The predicate is polled once per frame, also at time scale 0; the step runs in the frame in which it holds.
TEST_F(CoreTest, UntilPollsEachFrameAndResumesInTheFrameThePredicateHolds) {
    Probe& a = Make("A");
    bool cleaned = false;
    int polls = 0;
    // Update sets the flag in the sixth frame before the routine point polls, so the sixth poll
    // already sees it and the step lands between Update and LateUpdate of that same frame.
    a.On("Update", [&](Probe& self) {
        if (self.world().time.frameCount == 5) {
            cleaned = true;
        }
    });
    w.Spawn(a.gameObject());
    w.time.timeScale = 0.0f;
    a.StartCoroutine(WaitUntil(
        [&] {
            ++polls;
            return cleaned;
        },
        "resumed"));
    for (int i = 0; i < 5; ++i) {
        w.Frame(kFrame);
    }
    EXPECT_EQ(polls, 5);
    Take();
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"Update", "resumed", "LateUpdate"}), (Lines{"Update A", "resumed", "LateUpdate A"}));
    EXPECT_EQ(polls, 6);
    EXPECT_EQ(w.RoutineCount(), 0u);
}

Routine LoadAndWait(std::shared_ptr<AsyncOperation> op) {
    Trace().push_back("load started");
    co_await op;
    Trace().push_back("load done");
}

TEST_F(CoreTest, AsyncOperationResumesInTheFrameItFinishes) {
    Probe& a = Make("A");
    auto op = std::make_shared<AsyncOperation>();
    // Frames 0 to 2 pass with the operation open. Finish is called from Update of frame 3, ahead
    // of that frame's routine point, so "load done" follows without a further frame of delay.
    a.On("Update", [&](Probe& self) {
        if (self.world().time.frameCount == 3) {
            op->Finish();
        }
    });
    w.Spawn(a.gameObject());
    a.StartCoroutine(LoadAndWait(op));
    for (int i = 0; i < 3; ++i) {
        w.Frame(kFrame);
    }
    EXPECT_EQ(Only(Take(), {"load"}), (Lines{"load started"}));
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"Update", "load", "LateUpdate"}), (Lines{"Update A", "load done", "LateUpdate A"}));
}

TEST_F(CoreTest, SeveralInstancesOfOneRoutineRunAtOnceWithTheirOwnArguments) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    int64_t first = -1, second = -1, third = -1;
    a.StartCoroutine(WaitSeconds(0.05f, &w, &first));
    a.StartCoroutine(WaitSeconds(0.02f, &w, &second));
    a.StartCoroutine(WaitSeconds(0.05f, &w, &third));
    EXPECT_EQ(w.RoutineCount(), 3u);
    // In frames of 0.01 s the waits of 0.05, 0.02 and 0.05 s end in the fifth, second and fifth
    // frame, which are numbered 4, 1 and 4.
    for (int i = 0; i < 6; ++i) {
        w.Frame(0.01);
    }
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(third, 4);
}

// ---- owners switched off or destroyed ----------------------------------------------------------------------------

enum class Stop { SwitchOff, SwitchOffAndOnInOneFrame, SwitchOffParent, Destroy, DestroyParent };
struct StopCase {
    const char* name;
    Stop how;
};

class RoutineStop : public CoreTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(RoutineStop, RoutineOfAnObjectSwitchedOffOrDestroyedMidWaitNeverResumes) {
    Probe& parent = Make("Parent");
    Probe& seat = Make("Seat", &parent.transform());
    w.Spawn(parent.gameObject());
    bool released = false;
    seat.StartCoroutine(WaitGuarded(&released));
    switch (GetParam().how) {
    case Stop::SwitchOff:
        seat.gameObject().SetActive(false);
        break;
    // Here and in the SwitchOffParent case the seat is active again before a frame runs. The
    // routine must therefore be ended by the switch-off itself; a check for an inactive owner at
    // resume time would let it go on.
    case Stop::SwitchOffAndOnInOneFrame:
        seat.gameObject().SetActive(false);
        seat.gameObject().SetActive(true);
        break;
    case Stop::SwitchOffParent:
        parent.gameObject().SetActive(false);
        parent.gameObject().SetActive(true);
        break;
    case Stop::Destroy:
        w.Destroy(seat.gameObject());
        break;
    case Stop::DestroyParent:
        w.Destroy(parent.gameObject());
        break;
    }
    for (int i = 0; i < 3; ++i) {
        w.Frame(kFrame);
    }
    EXPECT_EQ(Only(Take(), {"waiting", "resumed"}), (Lines{"waiting"}));
    EXPECT_EQ(w.RoutineCount(), 0u);
    EXPECT_TRUE(released) << "the routine's frame is freed";
}

INSTANTIATE_TEST_SUITE_P(Core, RoutineStop,
                         ::testing::Values(StopCase{"SwitchOff", Stop::SwitchOff},
                                           StopCase{"SwitchOffAndOnInOneFrame", Stop::SwitchOffAndOnInOneFrame},
                                           StopCase{"SwitchOffParent", Stop::SwitchOffParent},
                                           StopCase{"Destroy", Stop::Destroy},
                                           StopCase{"DestroyParent", Stop::DestroyParent}),
                         [](const auto& test) { return std::string(test.param.name); });

// Switches off the object that runs it from within a step. The step carries on past SetActive,
// with OnDisable run in the middle of it, so the coroutine frame must not be freed before the step
// reaches its next wait.
Routine SwitchOwnObjectOff(GameObject* self) {
    Trace().push_back("step 0");
    co_await NextFrame{};
    Trace().push_back("step 1 before");
    self->SetActive(false);
    Trace().push_back("step 1 after");
    co_await NextFrame{};
    Trace().push_back("step 2");
}

TEST_F(CoreTest, StepThatSwitchesItsOwnObjectOffCompletesAndIsTheLast) {
    Probe& seat = Make("Seat");
    w.Spawn(seat.gameObject());
    seat.StartCoroutine(SwitchOwnObjectOff(&seat.gameObject()));
    w.Frame(kFrame);
    seat.gameObject().SetActive(true);
    for (int i = 0; i < 3; ++i) {
        w.Frame(kFrame);
    }
    EXPECT_EQ(Only(Take(), {"step", "OnDisable", "OnEnable"}),
              (Lines{"OnEnable Seat", "step 0", "step 1 before", "OnDisable Seat", "step 1 after", "OnEnable Seat"}));
    EXPECT_EQ(w.RoutineCount(), 0u);

    // A new routine on the object, once it is back on, runs as usual.
    seat.StartCoroutine(Steps("again", 1));
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"again"}), (Lines{"again 0", "again done"}));
}

TEST_F(CoreTest, FirstStepThatSwitchesItsObjectOffEndsTheRoutine) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    // The object comes in as a parameter and not as a capture. Parameters are copied into the
    // coroutine frame, while captures stay in the lambda object, a temporary that is gone once
    // this statement ends and before a later step would use them.
    a.StartCoroutine([](GameObject* o) -> Routine {
        o->SetActive(false);
        Trace().push_back("first step finished");
        co_await NextFrame{};
        Trace().push_back("resumed");
    }(&a.gameObject()));
    a.gameObject().SetActive(true);
    w.Frame(kFrame);
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"first", "resumed"}), (Lines{"first step finished"}));
}

TEST_F(CoreTest, PredicateThatSwitchesItsOwnerOffDoesNotResumeTheRoutine) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    GameObject* owner = &a.gameObject();
    // The predicate returns true in the very call that switches the owner off. The switch-off has
    // to win, so the routine's state matters again after the call and before a resume.
    a.StartCoroutine(WaitUntil(
        [owner] {
            owner->SetActive(false);
            return true;
        },
        "resumed"));
    w.Frame(kFrame);
    EXPECT_TRUE(Only(Take(), {"resumed"}).empty());
}

TEST_F(CoreTest, RoutineOnAnInactiveObjectDoesNotRun) {
    Probe& a = Make("A");
    w.Spawn(a.gameObject());
    a.gameObject().SetActive(false);
    Take();
    LogCapture log;
    // Calling Steps creates the coroutine without running its body, which starts inside
    // StartCoroutine. A refused start therefore leaves no "r 0" in the trace, just the warning.
    a.StartCoroutine(Steps("r", 1));
    w.Frame(kFrame);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(log.Texts(LogLevel::Warning), (Lines{"StartCoroutine: 'A' is inactive; the routine does not run"}));
    EXPECT_EQ(w.RoutineCount(), 0u);
}

TEST_F(CoreTest, RoutineStepMayStartRoutinesOnOtherObjects) {
    Probe& a = Make("A");
    Probe& b = Make("B");
    w.Spawn(a.gameObject());
    w.Spawn(b.gameObject());
    a.StartCoroutine([](Probe* other) -> Routine {
        co_await NextFrame{};
        // Adds a routine while the world is in the middle of stepping its routines. The inner
        // first step runs inside this call, which puts "inner 0" ahead of "outer done"; its wait
        // then needs the second frame.
        other->StartCoroutine(Steps("inner", 1));
        Trace().push_back("outer done");
    }(&b));
    w.Frame(kFrame);
    w.Frame(kFrame);
    EXPECT_EQ(Only(Take(), {"inner", "outer"}), (Lines{"inner 0", "outer done", "inner done"}));
}

} // namespace
} // namespace bistro::testing
