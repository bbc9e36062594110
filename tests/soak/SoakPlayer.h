#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "tests/soak/LiveWidgets.h"

namespace bistro::testing {

class TestGame;

/// A seeded random player of the real game. Before each frame it makes the moves a restless player would, through
/// the same widgets and controls a finger reaches: presses of whatever button, toggle or slider is live, taps
/// anywhere and on whatever 3D tool the main camera shows (kitchen and sink tools, dirty utensils), drags of the
/// movement stick and the look pad, walks that steer the stick and the view toward a seated customer, a station or
/// the utensils, holds of the on-screen buttons, the back key, trips to the background and back, early closes and
/// taps of a full-screen advertisement; and it picks the frame's real delta from an uneven mix. The same seed makes the
/// same moves on the same game.
class SoakPlayer {
public:
    explicit SoakPlayer(uint64_t seed);

    /// Makes this frame's moves on `game` and returns the real delta to run the frame with.
    double Play(TestGame& game, int64_t frame);
    /// Lets go of everything held without lifting it: the run that held it is gone (a new run of the program).
    void Forget();
    /// Records a move the driver made itself ("new run").
    void Note(int64_t frame, const std::string& move);
    /// The latest moves, oldest first, each line starting with its frame.
    std::vector<std::string> History() const;
    /// How many moves of each kind were made ("press", "stick", "frames playing"...).
    const std::map<std::string, int64_t>& Counts() const { return counts_; }

private:
    /// A finger held down on a control: where it is and how it goes on.
    struct Drag {
        bool active = false;
        int finger = 0;
        Vec2 at;
        Vec2 step;
        int framesLeft = 0;
        /// The most the finger wanders off its course in one frame, in pixels.
        float jitter = 0.0f;
    };

    double Uniform() { return static_cast<double>(rng_() >> 11) * 0x1.0p-53; }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * Uniform(); }
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    bool Chance(double p) { return Uniform() < p; }
    void Record(const std::string& move);
    void Record(const char* kind, const std::string& move);

    void Continue(TestGame& game, Drag& drag);
    void Lift(TestGame& game, Drag& drag);
    void StartMove(TestGame& game, const std::vector<LiveWidget>& live);
    /// Where the service needs the player next, as a part of a walk goal's name ("the sink"); may be empty.
    std::string NextPlace();
    /// Picks a place of the service to walk to; false when there is none.
    bool StartWalk(TestGame& game);
    /// Steers the stick and the view one frame further toward the walk's goal, or ends the walk.
    void ContinueWalk(TestGame& game, const std::vector<LiveWidget>& live);
    void EndWalk(TestGame& game, const char* why);
    double NextDelta();

    std::mt19937_64 rng_;
    int64_t frame_ = 0;
    std::deque<std::string> history_;
    std::map<std::string, int64_t> counts_;
    Drag stick_;
    Drag look_;
    Drag button_;
    Drag slider_;
    /// A walk toward a place of the service, steered frame by frame.
    struct Walk {
        bool active = false;
        Ref<Transform> goal;
        std::string name;
        int framesLeft = 0;
        /// The closest the walk has come, and the frame it came there, to see it stuck against furniture.
        float closest = 0.0f;
        int sinceCloser = 0;
        /// Frames left of a step sideways around what blocks the way, and to which side (+1 right, -1 left).
        int detour = 0;
        float detourSide = 1.0f;
    };
    Walk walk_;
    bool backKeyHeld_ = false;
    bool backFromBackground_ = false;
};

} // namespace bistro::testing
