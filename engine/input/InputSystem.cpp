/*
 * Collects raw input from polled sources and turns it into state that stays steady while a frame's
 * code reads it. Sources write through the setters; PlatformEvents polls them, eases the axes and
 * refreshes the frame's touch view, and FrameEnd clears what lasts one frame. Keys, buttons and
 * axes are shared by all readers, but touches have two views, one for the frame and one for fixed
 * steps, each with its own queue of down and up edges. Each view consumes its queue at its own
 * pace, so a short tap reaches both.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace bistro {
namespace {

// A view's queue of one finger never holds more edges than this: enough for "the press shown ends, another press
// begins and ends" before the view catches up.
constexpr size_t kMaxPendingEdges = 3;
// Fingers a view keeps track of beyond those held: taps still owed to a view that is not refreshed (time scale 0).
constexpr size_t kMaxViewFingers = 16;

} // namespace

// Records changes, not calls: setting a held press again adds no edge. The down and up flags stay
// set until FrameEnd, so a press and release within one frame leaves both true with held false.
void InputSystem::Press::Set(bool on) {
    if (on && !held) {
        down = true;
    } else if (!on && held) {
        up = true;
    }
    held = on;
}

InputSystem::InputSystem(World& world) : world_(world) {
    world_.AddPhaseHook(Phase::PlatformEvents, [this] { PlatformEvents(); });
    // The fixed view is latched lazily by the first read inside a frame's fixed steps; this hook makes sure a frame
    // whose fixed steps read nothing still counts as having shown its edges to a fixed step.
    world_.AddPhaseHook(Phase::FixedStep, [this] { LatchFixedView(); });
    world_.AddPhaseHook(Phase::FrameEnd, [this] { FrameEnd(); });
}

InputSystem::~InputSystem() = default;

// ---- sources ------------------------------------------------------------------------------------------------------

int InputSystem::AddSource(std::function<void()> poll) {
    // The id stored is the one returned, and the counter only goes up, so the id of a removed
    // source is not handed out again.
    sources_.emplace_back(nextSourceId_, std::move(poll));
    return nextSourceId_++;
}

void InputSystem::RemoveSource(int id) {
    std::erase_if(sources_, [id](const auto& s) { return s.first == id; });
}

// A second down for a finger that is already down counts as a move, which keeps the edges of each
// finger strictly alternating.
void InputSystem::FingerDown(int fingerId, Vec2 position) {
    if (fingers_.contains(fingerId)) {
        FingerMove(fingerId, position);
        return;
    }
    // The finger must be in fingers_ before the edges are pushed: PushEdge uses that map to tell
    // live fingers from finished ones when it has to forget one.
    fingers_[fingerId] = position;
    // Both views get the same edge with the same sequence number, which later orders touches by
    // when they began.
    const Edge edge{true, false, position, ++edgeSequence_};
    PushEdge(frameView_, fingerId, edge);
    PushEdge(fixedView_, fingerId, edge);
    incoming_.push_back({TouchEvent::Kind::Down, fingerId, position});
}

// A move queues no edge. It updates the live position, which Refresh compares with the position
// last shown, so several moves between two refreshes become one delta, while the event list keeps
// each of them.
void InputSystem::FingerMove(int fingerId, Vec2 position) {
    auto it = fingers_.find(fingerId);
    if (it == fingers_.end()) {
        return;
    }
    it->second = position;
    incoming_.push_back({TouchEvent::Kind::Move, fingerId, position});
}

// For sources that report no position on release; the finger lifts where it was last seen. A
// finger that is not down is ignored.
void InputSystem::FingerUp(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) {
        Release(fingerId, it->second, false);
    }
}

void InputSystem::FingerUp(int fingerId, Vec2 position) {
    if (fingers_.contains(fingerId)) {
        Release(fingerId, position, false);
    }
}

void InputSystem::FingerCancel(int fingerId) {
    auto it = fingers_.find(fingerId);
    if (it != fingers_.end()) {
        Release(fingerId, it->second, true);
    }
}

void InputSystem::CancelAllFingers() {
    // The ids are copied first because each cancel erases from fingers_, which would break a loop
    // running over it.
    std::vector<int> ids;
    for (const auto& [id, position] : fingers_) {
        ids.push_back(id);
    }
    for (int id : ids) {
        FingerCancel(id);
    }
}

// Callers have checked that the finger is down. The position is taken by value, since some callers
// pass it straight from the map entry that is erased on the first line.
void InputSystem::Release(int fingerId, Vec2 position, bool canceled) {
    fingers_.erase(fingerId);
    const Edge edge{false, canceled, position, ++edgeSequence_};
    PushEdge(frameView_, fingerId, edge);
    PushEdge(fixedView_, fingerId, edge);
    incoming_.push_back({canceled ? TouchEvent::Kind::Cancel : TouchEvent::Kind::Up, fingerId, position});
}

void InputSystem::SetAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        return;
    }
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        it = axes_.emplace(std::string(name), Axis{}).first;
    }
    // Only the target changes here; AdvanceAxes moves the smoothed value towards it. The target
    // persists across frames until it is set again or ReleaseAll clears it.
    it->second.target = Mathf::Clamp(value, -1.0f, 1.0f);
}

void InputSystem::AddAxisDelta(std::string_view name, float delta) {
    if (!std::isfinite(delta)) {
        return;
    }
    auto it = axes_.find(name);
    if (it == axes_.end()) {
        it = axes_.emplace(std::string(name), Axis{}).first;
    }
    // Deltas add up over all calls in a frame and are not clamped, so the sum can lie outside
    // -1..1. FrameEnd sets it back to zero.
    it->second.delta += delta;
}

void InputSystem::SetButton(std::string_view name, bool held) {
    auto it = buttons_.find(name);
    if (it == buttons_.end()) {
        // Releasing a name that has no entry changes nothing, so no entry is made for it.
        if (!held) {
            return;
        }
        it = buttons_.emplace(std::string(name), Press{}).first;
    }
    it->second.Set(held);
}

// Both edges fall in the same frame, and GetButton also accepts the down edge, so the tap reads as
// held until FrameEnd.
void InputSystem::PressButton(std::string_view name) {
    SetButton(name, true);
    SetButton(name, false);
}

// Guards the fixed-size key arrays: code 0 and anything from kKeyCodeCount up is refused.
bool InputSystem::Valid(KeyCode key) {
    const int k = static_cast<int>(key);
    return k > 0 && k < kKeyCodeCount;
}

void InputSystem::SetKey(KeyCode key, bool held) {
    if (Valid(key)) {
        keys_[static_cast<size_t>(key)].Set(held);
    }
}

void InputSystem::SetDeviceKey(KeyCode key, bool held) {
    if (Valid(key)) {
        deviceKeys_[static_cast<size_t>(key)].Set(held);
    }
}

void InputSystem::AddPointerDelta(Vec2 pixels) {
    if (std::isfinite(pixels.x) && std::isfinite(pixels.y)) {
        pointerDelta_ += pixels;
    }
}

void InputSystem::AddWheel(Vec2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) {
        wheel_ += delta;
    }
}

// Replaces the whole set, so keys missing from the new list are given back to the game. A claimed
// key is hidden from GetKey, GetKeyDown and GetKeyUp but can still be read through GetDeviceKey.
void InputSystem::ClaimDeviceKeys(const std::vector<KeyCode>& keys) {
    claimed_.fill(false);
    for (KeyCode key : keys) {
        if (Valid(key)) {
            claimed_[static_cast<size_t>(key)] = true;
        }
    }
}

void InputSystem::AddScroll(Vec2 delta) {
    if (std::isfinite(delta.x) && std::isfinite(delta.y)) {
        scroll_ += delta;
    }
}

// Goes through Set, so whatever was held gets a normal up edge that game code can see. Axes only
// lose their target and ease back to zero over the next frames. Fingers are not touched here;
// CancelAllFingers does that.
void InputSystem::ReleaseAll() {
    for (auto& [name, press] : buttons_) {
        press.Set(false);
    }
    for (Press& key : keys_) {
        key.Set(false);
    }
    for (Press& key : deviceKeys_) {
        key.Set(false);
    }
    for (auto& [name, axis] : axes_) {
        axis.target = 0.0f;
    }
}

// ---- reading ------------------------------------------------------------------------------------------------------

float InputSystem::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.value + it->second.delta;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
    auto it = axes_.find(name);
    return it == axes_.end() ? 0.0f : it->second.target + it->second.delta;
}

bool InputSystem::GetButton(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && (it->second.held || it->second.down);
}

bool InputSystem::GetButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.down;
}

bool InputSystem::GetButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && it->second.up;
}

// Indexes without a check, so callers test Valid first. A claimed key yields an empty Press, as if
// the device had never touched it.
InputSystem::Press InputSystem::DeviceAsKey(KeyCode key) const {
    const size_t k = static_cast<size_t>(key);
    return claimed_[k] ? Press{} : deviceKeys_[k];
}

// A key reads as held while any source holds it: the device, or a source that holds it as a game key (an on-screen
// button, the scripted source). It goes up only when neither holds it any more.
bool InputSystem::GetKey(KeyCode key) const {
    if (!Valid(key)) {
        return false;
    }
    const Press& own = keys_[static_cast<size_t>(key)];
    const Press device = DeviceAsKey(key);
    return own.held || own.down || device.held || device.down;
}

bool InputSystem::GetKeyDown(KeyCode key) const {
    return Valid(key) && (keys_[static_cast<size_t>(key)].down || DeviceAsKey(key).down);
}

bool InputSystem::GetKeyUp(KeyCode key) const {
    if (!Valid(key)) {
        return false;
    }
    const Press& own = keys_[static_cast<size_t>(key)];
    const Press device = DeviceAsKey(key);
    // If an on-screen button lets go while the device still holds the key, this is false; it turns
    // true in the frame in which the last holder lets go.
    return (own.up || device.up) && !own.held && !device.held;
}

bool InputSystem::GetDeviceKey(KeyCode key) const {
    return Valid(key) && (deviceKeys_[static_cast<size_t>(key)].held || deviceKeys_[static_cast<size_t>(key)].down);
}

bool InputSystem::DeviceKeyHeld(KeyCode key) const { return Valid(key) && deviceKeys_[static_cast<size_t>(key)].held; }

// Refers to a list that the next refresh of that view rewrites, so copy the touches to keep them
// longer.
const std::vector<Touch>& InputSystem::Touches() {
    return world_.time.inFixedStep ? FixedTouches() : frameView_.touches;
}

// Outside fixed steps this gives the view as last latched and does not consume any edges.
const std::vector<Touch>& InputSystem::FixedTouches() {
    if (world_.time.inFixedStep) {
        LatchFixedView();
    }
    return fixedView_.touches;
}

// ---- the frame ----------------------------------------------------------------------------------------------------

void InputSystem::PlatformEvents() {
    // A source may remove itself (or another) while polled: poll a snapshot of the ids.
    std::vector<int> ids;
    for (const auto& s : sources_) {
        ids.push_back(s.first);
    }
    for (int id : ids) {
        auto it = std::find_if(sources_.begin(), sources_.end(), [id](const auto& s) { return s.first == id; });
        if (it != sources_.end()) {
            // Copying the callable keeps it alive if the source removes itself while it runs. A
            // source removed by an earlier poll is not found and is skipped; one added meanwhile
            // is first polled next frame.
            auto poll = it->second; // the list may change under the call
            poll();
        }
    }
    // Runs after polling so that targets and edges set by the sources count in this same frame.
    // Unscaled time keeps the axes easing whatever the time scale is.
    AdvanceAxes(world_.time.unscaledDeltaTime);
    Refresh(frameView_);
    frameEvents_ = std::move(incoming_);
    // A moved-from vector has no guaranteed content, so it is cleared before new events are
    // gathered.
    incoming_.clear();
}

void InputSystem::FrameEnd() {
    for (auto& [name, axis] : axes_) {
        axis.delta = 0.0f;
    }
    scroll_ = Vec2::Zero();
    pointerDelta_ = Vec2::Zero();
    wheel_ = Vec2::Zero();
    // Names no longer held are dropped altogether, and a missing name reads as false in every
    // button query. This keeps the map down to the buttons being held.
    std::erase_if(buttons_, [](const auto& b) { return !b.second.held; });
    for (auto& [name, press] : buttons_) {
        press.down = press.up = false;
    }
    for (Press& key : keys_) {
        key.down = key.up = false;
    }
    for (Press& key : deviceKeys_) {
        key.down = key.up = false;
    }
}

void InputSystem::AdvanceAxes(float dt) {
    for (auto& [name, axis] : axes_) {
        // Reversing direction starts from rest, so a stick flipped from left to right does not coast through zero.
        if (axis.target != 0.0f && axis.value != 0.0f && (axis.target > 0.0f) != (axis.value > 0.0f)) {
            axis.value = 0.0f;
        }
        // Gravity applies on the way back to rest, sensitivity on the way to a target. For
        // example, a value of -0.4 with target 1, rate 3 and a step of 0.1 s is first reset to 0
        // and then reaches 0.3.
        const float rate = axis.target == 0.0f ? axisGravity : axisSensitivity;
        axis.value = Mathf::MoveTowards(axis.value, axis.target, rate * dt);
    }
}

// The frame number lets only the first call in a frame refresh the view, so all fixed steps of
// that frame see the same touches. In a frame that never gets here, the edges stay queued for a
// later one.
void InputSystem::LatchFixedView() {
    if (fixedViewFrame_ == world_.time.frameCount) {
        return;
    }
    fixedViewFrame_ = world_.time.frameCount;
    Refresh(fixedView_);
}

void InputSystem::PushEdge(View& view, int fingerId, const Edge& edge) {
    auto [it, added] = view.fingers.try_emplace(fingerId);
    std::deque<Edge>& pending = it->second.pending;
    pending.push_back(edge);
    // Edges alternate down and up after what the view shows, so dropping the oldest pair keeps them in step.
    while (pending.size() > kMaxPendingEdges) {
        // With a held finger shown and up, down, up waiting, another down makes four; the first up
        // and down go, leaving up, down, which still follows on from a held finger.
        pending.erase(pending.begin(), pending.begin() + 2);
    }
    if (added && view.fingers.size() > kMaxViewFingers) {
        // Forget the oldest tap owed to the view by a finger that is no longer down.
        auto oldest = view.fingers.end();
        for (auto f = view.fingers.begin(); f != view.fingers.end(); ++f) {
            // Fingers that are shown, still down or without edges are never chosen. If no other
            // finger is left, nothing is erased and the view may exceed the limit.
            if (f->second.shown || fingers_.contains(f->first) || f->second.pending.empty()) {
                continue;
            }
            if (oldest == view.fingers.end() ||
                f->second.pending.front().sequence < oldest->second.pending.front().sequence) {
                oldest = f;
            }
        }
        if (oldest != view.fingers.end()) {
            view.fingers.erase(oldest);
        }
    }
}

// Advances each finger by at most one accepted edge, then rebuilds the touch list. A tap queued as
// down, up shows Began on the first refresh and Ended on the second, and is gone on the third.
void InputSystem::Refresh(View& view) {
    for (auto it = view.fingers.begin(); it != view.fingers.end();) {
        ViewFinger& f = it->second;
        const bool ended = f.shown && (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled);
        // A down is due only when nothing is shown or the last touch has ended; an up only while a
        // touch is showing.
        if (!f.pending.empty() && (f.pending.front().down ? (!f.shown || ended) : (f.shown && !ended))) {
            const Edge e = f.pending.front();
            f.pending.pop_front();
            if (e.down) {
                f.shown = true;
                f.phase = TouchPhase::Began;
                f.delta = Vec2::Zero();
                // Set once per touch, so its place in the list does not change while it lasts.
                f.order = e.sequence;
            } else {
                f.phase = e.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
                // Must come before the position is overwritten below, since it measures the last
                // stretch from the shown position to the release point.
                f.delta = e.position - f.position;
            }
            f.position = e.position;
        } else if (!f.pending.empty()) {
            // An edge out of step with what the view shows cannot come from the sources; drop it rather than show
            // a touch that never began.
            f.pending.pop_front();
            // The iterator stays put, so the same finger is looked at again with its next edge.
            continue;
        } else if (!f.shown || ended) {
            // An ended touch has now been shown for one full refresh and has nothing waiting, so
            // its entry can go.
            it = view.fingers.erase(it);
            continue;
        } else {
            auto held = fingers_.find(it->first);
            // If the finger has no live position, the shown one is used, which gives a zero delta
            // and the phase Stationary.
            const Vec2 now = held != fingers_.end() ? held->second : f.position;
            f.delta = now - f.position;
            f.phase = f.delta == Vec2::Zero() ? TouchPhase::Stationary : TouchPhase::Moved;
            f.position = now;
        }
        ++it;
    }
    // The list is sorted by the sequence number of each down edge, so the touch that began first
    // comes first, whatever its finger id.
    std::vector<std::pair<uint64_t, Touch>> ordered;
    for (const auto& [id, f] : view.fingers) {
        if (f.shown) {
            ordered.push_back({f.order, Touch{id, f.position, f.delta, f.phase}});
        }
    }
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    view.touches.clear();
    for (const auto& [order, touch] : ordered) {
        view.touches.push_back(touch);
    }
}

} // namespace bistro
