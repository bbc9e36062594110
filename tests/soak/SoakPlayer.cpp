/*
 * Plays the game at random through scripted fingers, one call of Play per frame. A call first
 * releases the back key and moves the drags already under way, then steers the current walk, then
 * starts at most one new move, and finally returns the length of the next frame. The stick, look,
 * button and slider drags have a finger id each, so they can overlap; a walk borrows the first two
 * and marks them with a huge frame count. Moves aim at what LiveWidgets and LiveTools report as
 * reachable. The latest moves stay in a short history, to show what led up to a failure.
 */
#include "tests/soak/SoakPlayer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/ads/ScriptedAdPresenter.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/HoldButton.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/LookPad.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/Triggers/Cleaning.h"
#include "tests/soak/LiveTools.h"
#include "tests/soak/LiveWidgets.h"
#include "tests/support/TestGame.h"
#include "tests/support/UiDriver.h"

namespace bistro::testing {
namespace {

// Finger ids of the held controls, clear of the low ids that taps take.
constexpr int kStickFinger = 10;
constexpr int kLookFinger = 11;
constexpr int kButtonFinger = 12;
constexpr int kSliderFinger = 13;
constexpr size_t kHistory = 40;
constexpr float kScreenW = 1280.0f;
constexpr float kScreenH = 720.0f;
// A walk ends this close to its goal (metres, along the floor), and steps around furniture after this many frames
// without coming closer.
constexpr float kArrived = 0.4f;
// Two seconds at 60 frames per second.
constexpr int kStuckFrames = 120;
// The stick's deflection while walking and the look drag's turn per frame, in pixels.
constexpr float kWalkDeflection = 110.0f;
// Limits how fast the walk turns the view, however far off the goal is.
constexpr float kMostTurn = 12.0f;
// The view turns toward the goal only when it is off by more than this (degrees).
constexpr float kFacing = 8.0f;
// A walk-owned drag lasts until the walk lifts it.
constexpr int kHeldByWalk = 1 << 30;

std::string Point(Vec2 p) { return fmt::format("({:.0f}, {:.0f})", p.x, p.y); }

// Keeps the order of the input, and a class derived from T counts as a T.
template <class T> std::vector<LiveWidget> OfType(const std::vector<LiveWidget>& all) {
    std::vector<LiveWidget> out;
    for (const LiveWidget& w : all) {
        if (dynamic_cast<T*>(w.widget)) {
            out.push_back(w);
        }
    }
    return out;
}

} // namespace

SoakPlayer::SoakPlayer(uint64_t seed) : rng_(seed) {}

void SoakPlayer::Record(const std::string& move) {
    history_.push_back(fmt::format("frame {}: {}", frame_, move));
    // A ring of the latest 40 entries: the 41st pushes out the first.
    if (history_.size() > kHistory) {
        history_.pop_front();
    }
}

void SoakPlayer::Record(const char* kind, const std::string& move) {
    ++counts_[kind];
    Record(move);
}

// The frame number is set first, so the entry carries the new run's frame and not that of the last
// Play.
void SoakPlayer::Note(int64_t frame, const std::string& move) {
    frame_ = frame;
    Record("new run", move);
}

std::vector<std::string> SoakPlayer::History() const { return {history_.begin(), history_.end()}; }

// Sends no input events at all, so it fits only a moment when the input no longer holds these
// fingers; otherwise the next Down would come with no Up before it. The history and the counts are
// kept.
void SoakPlayer::Forget() {
    stick_ = look_ = button_ = slider_ = Drag{};
    walk_ = Walk{};
    backKeyHeld_ = false;
}

void SoakPlayer::Continue(TestGame& game, Drag& drag) {
    const float jitter = drag.jitter;
    if (!drag.active) {
        return;
    }
    // A drag of 10 frames makes nine moves and lifts on the tenth call; a drag of 1 lifts at the
    // first call without moving.
    if (--drag.framesLeft <= 0) {
        Lift(game, drag);
        return;
    }
    drag.at = drag.at + drag.step +
              Vec2{static_cast<float>(Uniform(-jitter, jitter)), static_cast<float>(Uniform(-jitter, jitter))};
    // A stick drag can step 20 pixels a frame for some 400 frames, about 8000 pixels. The clamp
    // holds the finger within 50 pixels of the screen, which still lets it slide off the edge.
    drag.at.x = std::clamp(drag.at.x, -50.0f, kScreenW + 50.0f);
    drag.at.y = std::clamp(drag.at.y, -50.0f, kScreenH + 50.0f);
    game.world().System<ScriptedInput>().Move(drag.finger, drag.at);
}

void SoakPlayer::Lift(TestGame& game, Drag& drag) {
    game.world().System<ScriptedInput>().Up(drag.finger, drag.at);
    drag.active = false;
    Record(fmt::format("lift finger {} at {}", drag.finger, Point(drag.at)));
}

double SoakPlayer::Play(TestGame& game, int64_t frame) {
    frame_ = frame;
    World& world = game.world();
    ScriptedInput& fingers = world.System<ScriptedInput>();
    // The key went down in the previous call, so exactly one frame has seen it held.
    if (backKeyHeld_) {
        fingers.Release(KeyCode::Escape);
        backKeyHeld_ = false;
    }
    for (Drag* drag : {&stick_, &look_, &button_, &slider_}) {
        Continue(game, *drag);
    }

    // One search serves the rest of the call. It comes after the running drags have moved, and
    // what follows works from this same list.
    const std::vector<LiveWidget> live = LiveWidgets::Find(world);
    ++counts_[OfType<Joystick>(live).empty() ? "frames in menus" : "frames playing"];
    if (walk_.active) {
        ContinueWalk(game, live);
    }
    if (OfType<Joystick>(live).empty()) {
        // A view or a prompt took the controls away: the thumb comes off them, and a later tap is the first touch.
        for (Drag* drag : {&stick_, &look_}) {
            // A walk has already let go of its own drags in ContinueWalk, so this catches the
            // random ones. The button and slider drags may go on, since they belong to panels as
            // well.
            if (drag->active) {
                Lift(game, *drag);
            }
        }
    }
    StartMove(game, live);
    if (backFromBackground_) {
        // StartMove sets the flag earlier in this same call, so the long gap of 1 to 600 s becomes
        // the very next frame's length.
        backFromBackground_ = false;
        return Uniform(1.0, 600.0);
    }
    return NextDelta();
}

void SoakPlayer::StartMove(TestGame& game, const std::vector<LiveWidget>& live) {
    World& world = game.world();
    ScriptedInput& fingers = world.System<ScriptedInput>();
    const bool movementShown = !OfType<Joystick>(live).empty();
    // While walking, menu presses are rarer, so that play goes on for seconds between pauses.
    const double pressRate = movementShown ? 0.0015 : 0.02;
    double roll = Uniform();
    // Splits a single roll among the branches, so each p is the plain chance of its branch. While
    // playing, a roll of 0.003 misses the press (0.0015), leaves 0.0015 and falls within the
    // slider's 0.004. The rates then add up to about 0.086, so roughly nine frames in ten start
    // nothing. A branch that finds no target also ends the move, without passing the turn on.
    auto take = [&roll](double p) {
        if (roll < p) {
            return true;
        }
        roll -= p;
        return false;
    };

    if (take(pressRate)) {
        // Buttons and toggles share one list, so each of them is equally likely to be pressed.
        std::vector<LiveWidget> presses = OfType<Button>(live);
        for (const LiveWidget& t : OfType<Toggle>(live)) {
            presses.push_back(t);
        }
        if (presses.empty()) {
            return;
        }
        const LiveWidget& target = presses[static_cast<size_t>(Below(static_cast<int>(presses.size())))];
        const std::string path = LiveWidgets::PathOf(*target.object);
        Record("press", "press " + path);
        // Press by path where the path names this very object (a persistent root may share a scene root's name).
        if (world.Find(path) == target.object) {
            PressWidget(world, path);
        } else {
            TapScreen(world, target.centre);
        }
    } else if (take(0.004)) {
        const std::vector<LiveWidget> sliders = OfType<Slider>(live);
        // A second drag would reuse the finger id that is still down.
        if (sliders.empty() || slider_.active) {
            return;
        }
        const LiveWidget& target = sliders[static_cast<size_t>(Below(static_cast<int>(sliders.size())))];
        // Slides up to 60 pixels a frame, mostly sideways, for at most 12 frames.
        slider_ =
            Drag{true, kSliderFinger, target.centre,
                 Vec2{static_cast<float>(Uniform(-60.0, 60.0)), static_cast<float>(Uniform(-5.0, 5.0))}, 1 + Below(12)};
        fingers.Down(slider_.finger, slider_.at);
        Record("slider", "drag slider " + LiveWidgets::PathOf(*target.object));
    } else if (take(movementShown ? 0.003 : 0.015)) {
        // Searched only once this branch is drawn, since the search casts rays.
        const std::vector<LiveTool> tools = LiveTools::Find(world);
        if (tools.empty()) {
            return;
        }
        const LiveTool& target = tools[static_cast<size_t>(Below(static_cast<int>(tools.size())))];
        Record("tool", "tap the tool " + LiveWidgets::PathOf(*target.object) + " at " + Point(target.point));
        TapScreen(world, target.point);
    } else if (take(movementShown && !walk_.active ? 0.004 : 0.0)) {
        // The rate is 0 in menus and during a walk, and a roll is never below 0, so a new walk
        // cannot replace a running one.
        StartWalk(game);
    } else if (take(0.012)) {
        const Vec2 p{static_cast<float>(Uniform(0.0, kScreenW)), static_cast<float>(Uniform(0.0, kScreenH))};
        Record("tap", "tap " + Point(p));
        TapScreen(world, p);
    } else if (take(0.02)) {
        const std::vector<LiveWidget> sticks = OfType<Joystick>(live);
        if (sticks.empty() || stick_.active) {
            return;
        }
        const Vec2 centre = sticks.front().centre;
        if (Chance(0.3)) {
            // A long walk straight ahead: the way out of the kitchen, through the dining room and onto the street.
            const Vec2 ahead{static_cast<float>(Uniform(-8.0, 8.0)), 120.0f};
            // Lasts 300 to 1799 frames, about 5 to 30 s at 60 frames per second. The touch has to
            // land on the stick's centre first and is then pushed 120 pixels up; the small jitter
            // keeps the course nearly straight.
            stick_ = Drag{true, kStickFinger, centre + ahead, Vec2{}, 300 + Below(1500), 0.5f};
            fingers.Down(stick_.finger, centre);
            fingers.Move(stick_.finger, stick_.at);
            Record("stick", "stick held ahead " + Point(ahead));
            return;
        }
        // A tenth of the offset is added each frame, so an offset of 200 to the right moves the
        // thumb 20 pixels a frame.
        const Vec2 offset{static_cast<float>(Uniform(-200.0, 200.0)), static_cast<float>(Uniform(-200.0, 200.0))};
        stick_ = Drag{true, kStickFinger, centre, offset * 0.1f, 10 + Below(400), 12.0f};
        fingers.Down(stick_.finger, centre);
        Record("stick", "stick down, heading " + Point(offset));
    } else if (take(0.02)) {
        if (look_.active) {
            return;
        }
        const Vec2 p{static_cast<float>(Uniform(kScreenW / 2, kScreenW)), static_cast<float>(Uniform(0.0, kScreenH))};
        // A button or panel may lie over the look pad at this point; the drag starts only where
        // the pad itself would take the touch.
        if (!dynamic_cast<LookPad*>(world.System<UiSystem>().HitTest(p).handler)) {
            return;
        }
        look_ = Drag{true,
                     kLookFinger,
                     p,
                     Vec2{static_cast<float>(Uniform(-25.0, 25.0)), static_cast<float>(Uniform(-15.0, 15.0))},
                     3 + Below(120),
                     6.0f};
        fingers.Down(look_.finger, p);
        Record("look", "look drag from " + Point(p));
    } else if (take(0.01)) {
        const std::vector<LiveWidget> holds = OfType<HoldButton>(live);
        if (holds.empty() || button_.active) {
            return;
        }
        const LiveWidget& target = holds[static_cast<size_t>(Below(static_cast<int>(holds.size())))];
        button_ = Drag{true, kButtonFinger, target.centre, Vec2{}, 1 + Below(90)};
        fingers.Down(button_.finger, target.centre);
        Record("hold", "hold " + LiveWidgets::PathOf(*target.object));
    } else if (take(0.001)) {
        // Released at the start of the next Play, so that one whole frame sees the key down.
        fingers.Hold(KeyCode::Escape);
        backKeyHeld_ = true;
        Record("back key", "back key");
    } else if (take(0.0008)) {
        // A trip to the background: the platform cancels the fingers, the frames stop, and the first frame back
        // comes after a long real delta.
        for (Drag* drag : {&stick_, &look_, &button_, &slider_}) {
            // A cancelled finger gets no Up, and its drag is marked free so that the same id can
            // go down again later.
            if (drag->active) {
                fingers.Cancel(drag->finger);
                drag->active = false;
            }
        }
        // The walk's fingers are already cancelled, so it is just switched off, with no "walk"
        // count or closing entry.
        walk_.active = false;
        Record("background", "background and back");
        // Both calls fall between two frames; the time spent away shows only as the long delta
        // that Play returns.
        world.ApplicationPause(true);
        world.ApplicationPause(false);
        backFromBackground_ = true;
    } else if (take(0.01)) {
        ScriptedAdPresenter* ad = game.session().ads().scriptedPresenter();
        if (!ad || !ad->showing()) {
            return;
        }
        if (Chance(0.5)) {
            Record("advertisement", "tap the advertisement");
            ad->Click();
        } else {
            // Closing early and closing with the reward are equally likely, so the game meets both
            // answers.
            const bool rewarded = Chance(0.5);
            Record("advertisement", rewarded ? "close the advertisement, rewarded" : "close the advertisement early");
            ad->Close(rewarded);
        }
    }
}

// The text returned is searched for inside the goal names that StartWalk builds, so the wording
// must agree in both places.
std::string SoakPlayer::NextPlace() {
    const GameManager* hub = GameManager::instance();
    const PrepareOrder* order = hub ? hub->prepareOrderScript.Get() : nullptr;
    // Dishes that are being cleaned come before everything else, even before the state of the
    // order.
    if (const Chair* chair = hub ? hub->aiCurrentSelectedChair.Get() : nullptr;
        chair && chair->IsCleaning && !chair->IsCleaned) {
        return "the sink";
    }
    if (!order || !order->HaveOrder) {
        return Chance(0.5) ? "the utensils" : "the seat";
    }
    // With both parts missing, a coin decides between drink and food; with one missing, the walk
    // goes to that one. Once both are ready, it goes to the customer's seat.
    if (!order->IsDrinkReady && (order->IsFoodReady || Chance(0.5))) {
        return "the drink station";
    }
    if (!order->IsFoodReady) {
        return "the cooking station";
    }
    const Seat* seat = order->currentPreparingOrderSeat.Get();
    // The full path picks out the seat of this order, while the bare "the seat" matches any seat
    // among the goals.
    return seat ? "the seat " + LiveWidgets::PathOf(seat->gameObject()) : "the seat";
}

bool SoakPlayer::StartWalk(TestGame& game) {
    const GameManager* hub = GameManager::instance();
    if (!hub || !hub->playerLocation) {
        return false;
    }
    std::vector<std::pair<Transform*, std::string>> goals;
    auto add = [&goals](GameObject* object, const std::string& name) {
        // Goals that are missing or switched off are skipped, so a walk never starts toward a zone
        // that cannot react.
        if (object && object->activeInHierarchy()) {
            goals.emplace_back(&object->transform(), name);
        }
    };
    for (const GameObject* root : game.world().Roots()) {
        // A seat's zone is on while its customer sits there.
        for (Seat* seat : root->GetComponentsInChildren<Seat>()) {
            add(&seat->gameObject(), "the seat " + LiveWidgets::PathOf(seat->gameObject()));
        }
        for (Chair* chair : root->GetComponentsInChildren<Chair>()) {
            add(chair->dirtyUtensil.Get(), "the utensils of " + LiveWidgets::PathOf(chair->gameObject()));
        }
    }
    add(hub->cookTrigger.Get(), "the cooking station");
    add(hub->drinkTrigger.Get(), "the drink station");
    add(hub->cleanTrigger.Get(), "the clean zone");
    if (const Cleaning* sink = hub->cleaningTrigger.Get()) {
        add(&sink->gameObject(), "the sink");
    }
    if (goals.empty()) {
        return false;
    }
    // Most walks go where the service needs the player next, so that random play gets through whole orders.
    size_t pick = static_cast<size_t>(Below(static_cast<int>(goals.size())));
    // In the other three cases of ten the random pick stands, as it does when no goal carries the
    // wanted name.
    if (const std::string next = NextPlace(); !next.empty() && Chance(0.7)) {
        for (size_t i = 0; i < goals.size(); ++i) {
            if (goals[i].second.find(next) != std::string::npos) {
                // The loop runs on to the end, so among several matches the last one is taken.
                pick = i;
            }
        }
    }
    const auto& [goal, name] = goals[pick];
    walk_ = Walk{};
    walk_.active = true;
    walk_.goal = Ref<Transform>(goal);
    walk_.name = name;
    // Gives up after 600 to 2399 frames, about 10 to 40 s at 60 frames per second.
    walk_.framesLeft = 600 + Below(1800);
    // Larger than any real distance, so the first frame of the walk counts as progress.
    walk_.closest = 1e9f;
    Record("walk", "walk to " + name);
    return true;
}

void SoakPlayer::EndWalk(TestGame& game, const char* why) {
    walk_.active = false;
    for (Drag* drag : {&stick_, &look_}) {
        // Tells the walk's own drags from random ones by their count. A walk's drag starts at 2^30
        // and loses one per frame for at most some 2400 frames, while a random drag starts below
        // 1800, so half of 2^30 divides them clearly.
        if (drag->active && drag->framesLeft > kHeldByWalk / 2) {
            Lift(game, *drag);
        }
    }
    ++counts_[std::string("walk ") + why];
    Record(fmt::format("the walk to {} ends: {}", walk_.name, why));
}

void SoakPlayer::ContinueWalk(TestGame& game, const std::vector<LiveWidget>& live) {
    World& world = game.world();
    ScriptedInput& fingers = world.System<ScriptedInput>();
    const GameManager* hub = GameManager::instance();
    const Transform* body = hub ? hub->playerLocation.Get() : nullptr;
    const Transform* goal = walk_.goal.Get();
    const std::vector<LiveWidget> sticks = OfType<Joystick>(live);
    if (!body || !goal || !goal->gameObject().activeInHierarchy()) {
        EndWalk(game, "the goal is gone");
        return;
    }
    if (sticks.empty()) {
        // A prompt or a view came up: the walk got somewhere.
        EndWalk(game, "the controls are hidden");
        return;
    }
    Vec3 way = goal->position() - body->position();
    // The goal may lie higher or lower than the player, and a stick cannot close that gap; with y
    // kept, the walk might never count as arrived.
    way.y = 0.0f;
    const float distance = way.Length();
    if (distance < kArrived) {
        EndWalk(game, "arrived");
        return;
    }
    if (--walk_.framesLeft <= 0) {
        EndWalk(game, "gave up");
        return;
    }
    // Progress means at least 0.1 m closer than ever before, so that trembling against a wall does
    // not reset the counter.
    if (distance < walk_.closest - 0.1f) {
        walk_.closest = distance;
        walk_.sinceCloser = 0;
    } else if (++walk_.sinceCloser > kStuckFrames && walk_.detour == 0) {
        // A detour lasts 30 to 119 frames, with its side drawn afresh, so a second try may go
        // round the other way.
        walk_.detour = 30 + Below(90);
        walk_.detourSide = Chance(0.5) ? 1.0f : -1.0f;
        walk_.sinceCloser = 0;
        // Progress is measured anew from here. If the best was 2.0 m and the player now stands at
        // 2.5 m, reaching 2.3 m counts; against the old mark it would have to be below 1.9 m.
        walk_.closest = distance;
        Record("detour", "step around what blocks the walk");
    }
    // Turns the world direction into the player's own frame: x becomes the stick's sideways push
    // and z its forward push, whichever way the player faces.
    const Vec3 local = body->rotation().Inverse() * way;
    Vec2 heading = Vec2{local.x, local.z}.Normalized();
    if (walk_.detour > 0) {
        --walk_.detour;
        // Mostly sideways with a little of the old direction. A heading of (0, 1) and side 1 gives
        // (1, 0.3), normalized to about (0.96, 0.29): a step to the right that still gains ground.
        heading = (heading * 0.3f + Vec2{heading.y, -heading.x} * walk_.detourSide).Normalized();
    }
    const Vec2 centre = sticks.front().centre;
    // If a random drag already holds the stick, the walk waits for it to end before it puts its
    // own finger down.
    if (!stick_.active) {
        stick_ = Drag{true, kStickFinger, centre, Vec2{}, kHeldByWalk, 0.0f};
        fingers.Down(stick_.finger, centre);
    }
    // Steers only a stick the walk itself holds; a random drag keeps its own course.
    if (stick_.framesLeft > kHeldByWalk / 2) {
        stick_.at = centre + heading * kWalkDeflection;
        fingers.Move(stick_.finger, stick_.at);
    }

    // Turn the view toward the goal, so that what waits there comes into sight.
    const float error = std::atan2(local.x, local.z) * 57.29578f;
    // The error above is in degrees, positive to the right: a goal one metre ahead and one to the
    // right gives 45.
    const bool walkLooks = look_.active && look_.framesLeft > kHeldByWalk / 2;
    // Close enough is good enough, which keeps the view from swinging back and forth. A random
    // look drag is also left to finish undisturbed.
    if (std::abs(error) <= kFacing || (look_.active && !walkLooks)) {
        if (walkLooks) {
            Lift(game, look_);
        }
        return;
    }
    // The thumb has run out of room, below x = 704 or above x = 1260. It lifts, and a later frame
    // puts it down at the starting point again, so a long turn is made of several strokes.
    if (walkLooks && (look_.at.x < kScreenW * 0.55f || look_.at.x > kScreenW - 20.0f)) {
        Lift(game, look_);
        return;
    }
    if (!look_.active) {
        const Vec2 p{kScreenW * 0.78f, kScreenH * 0.45f};
        if (!dynamic_cast<LookPad*>(world.System<UiSystem>().HitTest(p).handler)) {
            return;
        }
        look_ = Drag{true, kLookFinger, p, Vec2{}, kHeldByWalk, 0.0f};
        fingers.Down(look_.finger, p);
        // The touch only lands in this frame; turning begins with the next one.
        return;
    }
    // Half a pixel per degree, limited to 12: an error of 10 degrees moves the finger 5 pixels,
    // and one of 45 would ask for 22.5 and gets 12.
    look_.at.x += std::clamp(error * 0.5f, -kMostTurn, kMostTurn);
    fingers.Move(look_.finger, look_.at);
}

double SoakPlayer::NextDelta() {
    double roll = Uniform();
    // The limits add up step by step: 70% of frames run at 60 per second, 10% at 30, 5% at 120, 8%
    // last 1 to 50 ms, 4.5% last 50 to 250 ms, 2% are long hitches and the last 0.5% have no
    // length at all. The last two kinds are recorded, since they are the likeliest to explain a
    // failure.
    if (roll < 0.70) {
        return 1.0 / 60.0;
    }
    if (roll < 0.80) {
        return 1.0 / 30.0;
    }
    if (roll < 0.85) {
        return 1.0 / 120.0;
    }
    if (roll < 0.93) {
        return Uniform(0.001, 0.05);
    }
    if (roll < 0.975) {
        return Uniform(0.05, 0.25);
    }
    if (roll < 0.995) {
        const double d = Uniform(0.3, 5.0); // a hitch, clamped by the frame to its longest delta
        Record("long frame", fmt::format("long frame {:.2f} s", d));
        return d;
    }
    Record("zero-length frame", "zero-length frame");
    return 0.0;
}

} // namespace bistro::testing
