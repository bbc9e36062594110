#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace bistro {
class World;
}

namespace bistro::testing {

class TestGame;

/// What must hold between any two frames of the real game, whatever the player does:
///  - the time scale is 0 or 1, and 0 only while the pause menu is up;
///  - the movement controls are hidden only while a menu, a panel, a prompt, the cutscene, a station view or a
///    full-screen advertisement is up;
///  - something can be tapped (a live widget, or the advertisement) at least once in every 60 s of the real clock,
///    which never runs slower than game time;
///  - every pose, velocity and field of view, the money and the XP are finite;
///  - an order in service has its seat and that seat's customer, or it has been released;
///  - when asked for, the player stands within the floor's footprint, not below it and not far above it.
class SoakInvariants {
public:
    /// `checkArea` turns on the playable-area check.
    explicit SoakInvariants(bool checkArea);

    /// Checks the game as the last frame left it: "" when everything holds, else what broke.
    std::string Check(TestGame& game);
    /// A new run of the program starts (its clocks start again).
    void NewRun();
    /// How often the service got somewhere: "orders taken", "orders released", "station views opened".
    const std::map<std::string, int64_t>& Milestones() const { return milestones_; }

private:
    std::string CheckTimeScale(World& world) const;
    std::string CheckControls(TestGame& game) const;
    std::string CheckTappable(TestGame& game);
    std::string CheckFinite(World& world) const;
    std::string CheckService();
    std::string CheckArea(World& world) const;

    bool checkArea_;
    double lastTappable_ = 0.0;
    int64_t checks_ = 0;
    bool hadOrder_ = false;
    bool hadView_ = false;
    std::map<std::string, int64_t> milestones_;
};

} // namespace bistro::testing
