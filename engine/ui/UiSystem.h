#pragma once

#include <map>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/input/Touch.h"

namespace bistro {

class GameObject;
class Graphic;
class InputSystem;
class Selectable;

/// What lies under a screen point: the topmost graphic that catches touches there and the widget that would take
/// the touch (null when the graphic belongs to no Selectable: a panel that only blocks what is below it).
struct UiHit {
    /// The graphic drawn topmost at the point among those that catch touches.
    Graphic* graphic = nullptr;
    /// The widget that takes a touch there, or null.
    Selectable* handler = nullptr;
    /// Something catches touches at the point.
    explicit operator bool() const { return graphic != nullptr; }
};

/// The world's interface dispatch, made by the first canvas switched on. At frame step 3 (interface input, which runs
/// at time scale 0 too) it takes the finger events that arrived for the frame, in order, from the input system:
/// a finger going down is hit-tested and handed to the widget that takes it; moves drag it; lifting releases it and
/// clicks it when the finger lifts over the same widget. The input state is only read: every touch still reaches
/// game code as a raw touch, over a button or not.
///
/// Hit testing looks at screen-space canvases whose object is active and whose Canvas is enabled; it picks, among
/// the active and enabled graphics marked raycastTarget whose rectangle holds the point, the one drawn last:
/// highest canvas sortingOrder, then latest in hierarchy order (later siblings and children draw on top). Its
/// handler is the nearest enabled Selectable on its object or above it. A key that went down clicks the button drawn
/// last, in the same order, among the shown buttons with that key (Button::key), interactable or not.
class UiSystem final : public WorldSystem {
public:
    /// Hooks the dispatch into the world's interface-input step (and makes the input system if need be).
    explicit UiSystem(World& world);
    ~UiSystem() override;

    /// The topmost raycast target at a screen point (pixels, bottom-left origin) and the widget that would take it.
    UiHit HitTest(Vec2 screenPoint) const;
    /// The widget a finger is pressing (the one that took it), or null.
    Selectable* PressedBy(int fingerId) const;

private:
    void Dispatch();
    void Down(const TouchEvent& e);
    void Up(const TouchEvent& e, bool canceled);
    /// Clicks, for each key that went down this frame, the topmost shown button with that key (Button::key).
    void PressKeys();

    World& world_;
    InputSystem& input_;
    std::map<int, Ref<Selectable>> presses_;
};

} // namespace bistro
