/*
 * Checks the running game from outside after a frame and returns the first broken rule as text, or
 * an empty string. Check runs the six rules in a fixed order; most of them only read the world,
 * while the tappable and service rules also carry memory from one check to the next. That memory
 * holds the last time something could be tapped and whether an order or a station view was up,
 * from which the milestones are counted. NewRun must be called when the program restarts, because
 * the clock then begins again.
 */
#include "tests/soak/SoakInvariants.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"
#include "game/PlayerRig/FirstPersonLook.h"
#include "game/Scripts/Chair.h"
#include "game/Scripts/Data.h"
#include "game/Scripts/GameManager.h"
#include "game/Scripts/PrepareOrder.h"
#include "game/Scripts/Seat.h"
#include "game/Scripts/UIManager.h"
#include "tests/soak/LiveTools.h"
#include "tests/soak/LiveWidgets.h"
#include "tests/support/TestGame.h"

namespace bistro::testing {
namespace {

// A full walk over every object is costly under the sanitizers: it runs on every few checks only.
constexpr int64_t kFullSweepEvery = 16;
// Seconds of unscaled time without a single live target before the game counts as stuck.
constexpr double kTappableWithin = 60.0;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(Vec2 v) { return Finite(v.x) && Finite(v.y); }
bool Finite(Vec3 v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
bool Finite(const Quat& q) { return Finite(q.x) && Finite(q.y) && Finite(q.z) && Finite(q.w); }
std::string Show(Vec3 v) { return fmt::format("({}, {}, {})", v.x, v.y, v.z); }

// An empty reference counts as not up, so an unassigned panel never excuses a fault.
bool Up(const Ref<GameObject>& object) { return object && object->activeInHierarchy(); }

/// The first object below `object` (itself included) whose pose, velocity or field of view is not finite.
std::string FirstNonFinite(const GameObject& object) {
    // Local values are tested because a broken parent would spoil the world pose of all its
    // children; this way the report names the object that holds the bad number.
    const Transform& t = object.transform();
    if (!Finite(t.localPosition()) || !Finite(t.localRotation()) || !Finite(t.localScale())) {
        return fmt::format("'{}' has a non-finite pose: position {}", LiveWidgets::PathOf(object),
                           Show(t.localPosition()));
    }
    for (const auto& component : object.components()) {
        if (const auto* body = dynamic_cast<const Rigidbody*>(component.get()); body && !Finite(body->velocity())) {
            return fmt::format("'{}' has a non-finite velocity {}", LiveWidgets::PathOf(object),
                               Show(body->velocity()));
        }
        if (const auto* camera = dynamic_cast<const Camera*>(component.get()); camera && !Finite(camera->fieldOfView)) {
            return fmt::format("'{}' has a non-finite field of view", LiveWidgets::PathOf(object));
        }
        if (const auto* view = dynamic_cast<const VirtualCamera*>(component.get());
            view && !Finite(view->fieldOfView)) {
            return fmt::format("'{}' has a non-finite field of view", LiveWidgets::PathOf(object));
        }
    }
    for (const Transform* child : t.children()) {
        // The parent has been tested before its children, and the first fault ends the search.
        std::string fault = FirstNonFinite(child->gameObject());
        if (!fault.empty()) {
            return fault;
        }
    }
    return {};
}

/// A station or seat view is live: some virtual camera other than the main menu's is eligible.
bool StationViewUp(World& world, const GameObject* menuCamera) {
    for (const GameObject* root : world.Roots()) {
        for (const VirtualCamera* view : root->GetComponentsInChildren<VirtualCamera>()) {
            // With a null menu camera nothing is excluded, and any eligible view counts as a
            // station view.
            if (view->IsEligible() && &view->gameObject() != menuCamera) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

SoakInvariants::SoakInvariants(bool checkArea) : checkArea_(checkArea) {}

// The time mark must go back to 0 with the clock. A mark of 500 s kept into a run that stands at
// 100 s would give a gap of -400 s and hide a stuck game for minutes. The order flag is cleared so
// that an order lost with the old run is not counted as released. The milestones go on adding up
// across runs.
void SoakInvariants::NewRun() {
    lastTappable_ = 0.0;
    hadOrder_ = false;
}

std::string SoakInvariants::Check(TestGame& game) {
    // Counted before the rules run, so the full sweep in CheckFinite falls on checks 16, 32 and so
    // on.
    ++checks_;
    World& world = game.world();
    // The list is built in full before the loop looks at it, so all six rules run each time, left
    // to right. CheckService thus keeps its milestones up to date even when an earlier rule has
    // failed.
    for (const std::string& fault : {CheckTimeScale(world), CheckControls(game), CheckTappable(game),
                                     CheckFinite(world), CheckService(), CheckArea(world)}) {
        if (!fault.empty()) {
            return fault;
        }
    }
    return {};
}

std::string SoakInvariants::CheckTimeScale(World& world) const {
    const float scale = world.time.timeScale;
    // An exact comparison is meant: a slow-motion value such as 0.5 is a fault.
    if (scale != 0.0f && scale != 1.0f) {
        return fmt::format("the time scale is {}", scale);
    }
    const UIManager* ui = UIManager::instance();
    // The rule works one way only: a stopped clock needs the pause menu, but a pause menu over a
    // running clock passes.
    if (scale == 0.0f && !(ui && Up(ui->pausePanel))) {
        return "the time scale is 0 but the pause menu is not up";
    }
    return {};
}

std::string SoakInvariants::CheckControls(TestGame& game) const {
    const UIManager* ui = UIManager::instance();
    // Without an interface, or with the controls in view, there is nothing to explain; the rest
    // looks for a reason why they are hidden.
    if (!ui || !ui->movementUI || ui->movementUI->activeInHierarchy()) {
        return {};
    }
    for (const Ref<GameObject>* cover : {&ui->mainMenuPanel, &ui->settingPanel, &ui->dailyRewardPanel, &ui->exitPanel,
                                         &ui->pausePanel, &ui->loadingPanel, &ui->takeOrderPanel, &ui->cookingPanel,
                                         &ui->cleaningDonePanel, &ui->customerReviewPanel, &ui->gameStartCutscene}) {
        if (Up(*cover)) {
            return {};
        }
    }
    if (game.session().ads().showing()) {
        return {};
    }
    const GameManager* hub = GameManager::instance();
    // The menu's own camera is left out, because it says nothing about a station; a menu that is
    // really up was already found among the panels.
    if (StationViewUp(game.world(), hub ? hub->mainMenuCamera.Get() : nullptr)) {
        return {};
    }
    return "the movement controls are hidden, with no menu, panel, prompt, cutscene, station view or "
           "advertisement up";
}

std::string SoakInvariants::CheckTappable(TestGame& game) {
    World& world = game.world();
    // Unscaled time goes on during a pause, so a pause menu that cannot be tapped is caught as
    // well.
    const double now = world.time.unscaledTime;
    // The 3D tools are the costlier search, and only matter when no widget is up (a station view).
    if (game.session().ads().showing() || !LiveWidgets::Find(world).empty() || !LiveTools::Find(world).empty()) {
        lastTappable_ = now;
        return {};
    }
    // The gap is measured from the last check that found a target; exactly 60 s still passes.
    if (now - lastTappable_ > kTappableWithin) {
        return fmt::format("nothing could be tapped for {:.1f} s", now - lastTappable_);
    }
    return {};
}

std::string SoakInvariants::CheckFinite(World& world) const {
    if (!Finite(Data::SoftCurreny())) {
        return "the money is not finite";
    }
    if (!Finite(Data::XP())) {
        return "the XP is not finite";
    }
    if (const Camera* main = Camera::main(); main && !Finite(main->fieldOfView)) {
        return "the main camera's field of view is not finite";
    }
    if (const GameManager* hub = GameManager::instance()) {
        if (const Transform* body = hub->playerLocation.Get(); body && !Finite(body->position())) {
            return "the player's position is not finite: " + Show(body->position());
        }
        if (const FirstPersonLook* look = hub->lookScript.Get(); look && !Finite(look->LookAngles())) {
            return "the view's look angles are not finite";
        }
    }
    // The checks above are cheap and run every time. An object that only the sweep covers can
    // therefore carry a bad value for up to 15 checks before it is reported.
    if (checks_ % kFullSweepEvery == 0) {
        for (const GameObject* root : world.Roots()) {
            std::string fault = FirstNonFinite(*root);
            if (!fault.empty()) {
                return fault;
            }
        }
    }
    return {};
}

std::string SoakInvariants::CheckService() {
    const GameManager* hub = GameManager::instance();
    const PrepareOrder* order = hub ? hub->prepareOrderScript.Get() : nullptr;
    const bool inService = order && order->HaveOrder;
    const UIManager* ui = UIManager::instance();
    const bool view = ui && Up(ui->cookingPanel);
    // Only the change from down to up counts: a panel that stays up for 100 checks adds one.
    if (view && !hadView_) {
        ++milestones_["station views opened"];
    }
    hadView_ = view;
    if (inService != hadOrder_) {
        // Reached only when the state has changed, so the new state alone tells which of the two
        // events took place.
        ++milestones_[inService ? "orders taken" : "orders released"];
        hadOrder_ = inService;
    }
    if (!inService) {
        // The work panel belongs to a station view of the order in service.
        if (view) {
            return "a station's work panel is up with no order in service";
        }
        return {};
    }
    const Seat* seat = order->currentPreparingOrderSeat.Get();
    if (!seat) {
        return "an order is in service without its seat";
    }
    const Chair* chair = seat->parentChairOfSeat.Get();
    if (!chair) {
        return fmt::format("the order of seat {} is in service without its chair", seat->seatID);
    }
    // Once the dishes are washed the customer walks out (and is gone at the exit) while the order stays in service
    // until its review is collected; before that, the customer must be there.
    if (!chair->aiCharacterClone && !chair->IsCleaned) {
        return fmt::format("the order of seat {} is in service without its customer", seat->seatID);
    }
    return {};
}

std::string SoakInvariants::CheckArea(World& world) const {
    if (!checkArea_) {
        return {};
    }
    const GameManager* hub = GameManager::instance();
    const Transform* body = hub ? hub->playerLocation.Get() : nullptr;
    const GameObject* floorObject = world.Find("Environment/Floor");
    const BoxCollider* floor = floorObject ? floorObject->GetComponent<BoxCollider>() : nullptr;
    // With no player, no floor or an inactive player, as during the opening cutscene, there is no
    // position to judge.
    if (!body || !body->gameObject().activeInHierarchy() || !floor) {
        return {};
    }
    // The floor spans the building and the street; the dining room's ceiling stands 3.45 m above it.
    const Bounds area = floor->bounds();
    const Vec3 p = body->position();
    // Heights are measured from the floor's upper face. With that face at 0, the player may be
    // anywhere from -0.5 to 4.0, which leaves room for small dips and for the height of the body.
    const float top = area.max().y;
    if (p.x < area.min().x || p.x > area.max().x || p.z < area.min().z || p.z > area.max().z || p.y < top - 0.5f ||
        p.y > top + 4.0f) {
        return "the player left the building and the street: at " + Show(p);
    }
    return {};
}

} // namespace bistro::testing
