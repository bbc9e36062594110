#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace bistro {

/// The world's input state: named axes and buttons, keys, the scroll wheel, the cursor lock and the touches. Sources
/// (the platform backend, the scripted source of tests, on-screen controls) write into it at any time through the
/// source methods; game code reads it through Input (engine/input/Input.h).
///
/// The platform's own keyboard, mouse buttons, pointer motion and wheel are kept apart as device state. A device key
/// reads as that key to game code unless it is claimed (the keys the on-screen controls answer to in a window, so a
/// key that drives a hidden control does nothing, as on a phone); the pointer motion and the wheel reach game code
/// only through whatever drives a control with them.
///
/// Frame timing:
///  - At frame step 1 (platform events) the registered sources are polled, the smoothed axes move toward their
///    targets on the real clock, the frame's touch view is refreshed and the finger events that arrived since the
///    previous frame become this frame's touch events.
///  - Per-frame values (raw axis deltas, scroll, "went down / up this frame" of buttons and keys) collect from the end
///    of one frame to the end of the next and reset at frame step 9, so a press delivered before a frame, or during
///    it before the late step, is seen down through that frame's late step exactly once.
///
/// Touches are shown through two views, each fed every finger edge (down, up, cancel) in its own queue:
///  - the frame view, refreshed once per frame at step 1, read everywhere outside fixed steps;
///  - the fixed view, refreshed once per frame that runs fixed steps, when its first fixed step begins, read inside
///    fixed steps (Time::inFixedStep). Every fixed step of one frame sees the same fixed view.
/// A refresh shows at most one edge per finger: a queued down shows as Began, a queued up as Ended (Canceled); with
/// no edge queued a held finger reads Moved or Stationary against the position last shown, and an Ended touch leaves
/// the view. So a tap that begins and ends between two refreshes is shown Began, then Ended, to each view, and a tap
/// that falls in frames without a fixed step still reaches the next fixed step. A queue keeps at most three edges:
/// older complete presses are dropped (long time-scale-0 spells cannot pile up taps to replay). Touches are ordered
/// by the moment the press shown began, so touch 0 is the earliest finger still down, a later finger never takes its
/// place while it is held, and a finger that just ended keeps its place for the refresh that shows Ended.
class InputSystem final : public WorldSystem {
public:
    /// Hooks into the world's platform-event, fixed and end-of-frame steps.
    explicit InputSystem(World& world);
    ~InputSystem() override;

    /// Smoothed axes move toward a nonzero target by this many units per real second.
    float axisSensitivity = 3.0f;
    /// Smoothed axes fall back to 0 by this many units per real second when their target is 0.
    float axisGravity = 3.0f;

    // ---- sources --------------------------------------------------------------------------------------------------

    /// Registers a source polled at the start of frame step 1, before the views refresh (backends that pump their
    /// events inside the frame); returns its id.
    int AddSource(std::function<void()> poll);
    /// Removes a source added by AddSource.
    void RemoveSource(int id);

    /// A finger touched the screen at `position` (pixels, bottom-left origin). A finger already down just moves.
    void FingerDown(int fingerId, Vec2 position);
    /// A finger that is down moved; ignored for a finger that is not down.
    void FingerMove(int fingerId, Vec2 position);
    /// A finger left the screen where it last was; ignored for a finger that is not down.
    void FingerUp(int fingerId);
    /// A finger left the screen at `position`.
    void FingerUp(int fingerId, Vec2 position);
    /// The platform took a finger away (shown as Canceled); ignored for a finger that is not down.
    void FingerCancel(int fingerId);
    /// Cancels every finger that is down (focus lost, application sent to the background).
    void CancelAllFingers();

    /// The value a smoothed axis moves toward ("Horizontal", "Vertical"), kept within -1..1; it stays until changed.
    void SetAxis(std::string_view name, float value);
    /// Adds to a raw axis's delta for the frame ("Mouse X", "Mouse Y": look-pad pixels times a scale).
    void AddAxisDelta(std::string_view name, float delta);
    /// Holds or releases a named button ("Jump"); holding one already held does nothing (no repeat).
    void SetButton(std::string_view name, bool held);
    /// Presses and releases a named button at once: it reads down (and held) for one frame.
    void PressButton(std::string_view name);
    /// Holds or releases a key; holding one already held does nothing. KeyCode::None and unknown values are ignored.
    void SetKey(KeyCode key, bool held);
    /// Adds to the scroll delta of the frame (y > 0: scroll up, or a pinch spreading).
    void AddScroll(Vec2 delta);
    /// Releases every key (device keys too) and button and sets every axis target to 0 (focus lost).
    void ReleaseAll();

    // ---- the platform's devices -----------------------------------------------------------------------------------

    /// A keyboard key or mouse button of the platform went down or up; holding one already held does nothing.
    void SetDeviceKey(KeyCode key, bool held);
    /// The platform's pointer moved by `pixels` (x right, y up) outside a finger drag; summed for the frame.
    void AddPointerDelta(Vec2 pixels);
    /// The platform's wheel turned (y > 0: away from the user); summed for the frame.
    void AddWheel(Vec2 delta);
    /// Replaces the set of claimed device keys: those no longer read as themselves through GetKey.
    void ClaimDeviceKeys(const std::vector<KeyCode>& keys);

    /// Asks for the cursor to be locked and hidden (the windowed backend honours it; on touch it only records it).
    void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
    /// The cursor lock last asked for.
    bool cursorLocked() const { return cursorLocked_; }

    // ---- reading --------------------------------------------------------------------------------------------------

    /// A smoothed axis's value plus the frame's raw delta on that name; 0 for a name never written.
    float GetAxis(std::string_view name) const;
    /// A smoothed axis's target (unsmoothed) plus the frame's raw delta on that name; 0 for a name never written.
    float GetAxisRaw(std::string_view name) const;
    /// Held now, or went down this frame.
    bool GetButton(std::string_view name) const;
    /// Went down this frame (from its delivery until the end of the frame).
    bool GetButtonDown(std::string_view name) const;
    /// Went up this frame.
    bool GetButtonUp(std::string_view name) const;
    /// Held now, or went down this frame.
    bool GetKey(KeyCode key) const;
    /// Went down this frame.
    bool GetKeyDown(KeyCode key) const;
    /// Went up this frame.
    bool GetKeyUp(KeyCode key) const;
    /// The scroll delta of the frame.
    Vec2 mouseScrollDelta() const { return scroll_; }

    /// The device key is held, or went down this frame (claimed or not).
    bool GetDeviceKey(KeyCode key) const;
    /// The device key is held at this moment (a press and release within one frame reads false).
    bool DeviceKeyHeld(KeyCode key) const;
    /// The pointer motion of the frame, in pixels.
    Vec2 pointerDelta() const { return pointerDelta_; }
    /// The wheel's turn in the frame.
    Vec2 wheelDelta() const { return wheel_; }

    /// The touches as the caller's step sees them: the fixed view inside fixed steps, else the frame view.
    const std::vector<Touch>& Touches();
    /// The frame view (refreshed at frame step 1).
    const std::vector<Touch>& FrameTouches() const { return frameView_.touches; }
    /// The fixed view, latched for this frame if the frame runs fixed steps and it has not been yet.
    const std::vector<Touch>& FixedTouches();
    /// The finger events that arrived between the previous frame's step 1 and this frame's, in order (the interface
    /// dispatch takes its presses and releases from these, so a tap within one frame still clicks).
    const std::vector<TouchEvent>& TouchEvents() const { return frameEvents_; }
    /// True while the finger is down (as the sources last said, not as a view shows it).
    bool FingerHeld(int fingerId) const { return fingers_.contains(fingerId); }

private:
    struct Edge {
        bool down = false;
        bool canceled = false;
        Vec2 position;
        uint64_t sequence = 0;
    };
    struct ViewFinger {
        std::deque<Edge> pending;
        bool shown = false;
        TouchPhase phase = TouchPhase::Began;
        Vec2 position;
        Vec2 delta;
        uint64_t order = 0;
    };
    struct View {
        std::map<int, ViewFinger> fingers;
        std::vector<Touch> touches;
    };
    struct Axis {
        float target = 0.0f;
        float value = 0.0f;
        float delta = 0.0f;
    };
    struct Press {
        bool held = false;
        bool down = false;
        bool up = false;
        void Set(bool on);
    };

    void PlatformEvents();
    void FrameEnd();
    void AdvanceAxes(float dt);
    void LatchFixedView();
    void Release(int fingerId, Vec2 position, bool canceled);
    void PushEdge(View& view, int fingerId, const Edge& edge);
    void Refresh(View& view);
    static bool Valid(KeyCode key);
    /// The device key as game code reads it: nothing while claimed.
    Press DeviceAsKey(KeyCode key) const;

    World& world_;
    std::vector<std::pair<int, std::function<void()>>> sources_;
    int nextSourceId_ = 1;

    std::map<int, Vec2> fingers_; ///< fingers down now, with their latest positions
    View frameView_;
    View fixedView_;
    int64_t fixedViewFrame_ = -1; ///< the frame whose fixed steps the fixed view was refreshed for
    std::vector<TouchEvent> incoming_;
    std::vector<TouchEvent> frameEvents_;
    uint64_t edgeSequence_ = 0;

    std::map<std::string, Axis, std::less<>> axes_;
    std::map<std::string, Press, std::less<>> buttons_;
    std::array<Press, kKeyCodeCount> keys_{};
    std::array<Press, kKeyCodeCount> deviceKeys_{};
    std::array<bool, kKeyCodeCount> claimed_{};
    Vec2 scroll_;
    Vec2 pointerDelta_;
    Vec2 wheel_;
    bool cursorLocked_ = false;
};

} // namespace bistro
