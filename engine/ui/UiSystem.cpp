#include "engine/ui/UiSystem.h"

#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace bistro {
namespace {

/// Walks the hierarchy in drawing order, keeping the topmost raycast target under the point.
class HitWalk {
public:
    explicit HitWalk(Vec2 point) : point_(point) {}

    void Visit(const GameObject& object, const std::optional<UiPlacement>& parent, int sortingOrder) {
        if (!object.activeInHierarchy()) {
            return;
        }
        std::optional<UiPlacement> placement = parent;
        if (const Canvas* canvas = object.GetComponent<Canvas>()) {
            if (!canvas->enabled()) {
                return; // a switched-off canvas hides its whole tree
            }
            if (!parent) {
                if (canvas->renderMode == RenderMode::WorldSpace) {
                    return; // world-space canvases are for display only
                }
                placement = UiLayout::PlaceRootCanvas(*canvas);
            } else {
                placement = UiLayout::PlaceChild(*parent, object);
            }
            sortingOrder = canvas->sortingOrder;
        } else if (parent) {
            placement = UiLayout::PlaceChild(*parent, object);
        }
        if (placement) {
            for (const auto& c : object.components()) {
                auto* graphic = dynamic_cast<Graphic*>(c.get());
                // Hierarchy order rises as the walk goes, so an equal sorting order means drawn later.
                if (graphic && graphic->raycastTarget && graphic->isActiveAndEnabled() &&
                    (!best_ || sortingOrder >= bestOrder_) && placement->rect().Contains(point_)) {
                    best_ = graphic;
                    bestOrder_ = sortingOrder;
                }
            }
        }
        for (const Transform* child : object.transform().children()) {
            Visit(child->gameObject(), placement, sortingOrder);
        }
    }

    Graphic* best() const { return best_; }

private:
    Vec2 point_;
    Graphic* best_ = nullptr;
    int bestOrder_ = 0;
};

/// Walks the hierarchy in drawing order, keeping the shown button drawn last that `key` clicks.
class KeyWalk {
public:
    explicit KeyWalk(KeyCode key) : key_(key) {}

    void Visit(const GameObject& object, bool onScreen, int sortingOrder) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (const Canvas* canvas = object.GetComponent<Canvas>()) {
            if (!canvas->enabled() || (!onScreen && canvas->renderMode == RenderMode::WorldSpace)) {
                return;
            }
            onScreen = true;
            sortingOrder = canvas->sortingOrder;
        }
        if (onScreen) {
            auto* button = object.GetComponent<Button>();
            if (button && button->key == key_ && button->isActiveAndEnabled() &&
                (!best_ || sortingOrder >= bestOrder_)) {
                best_ = button;
                bestOrder_ = sortingOrder;
            }
        }
        for (const Transform* child : object.transform().children()) {
            Visit(child->gameObject(), onScreen, sortingOrder);
        }
    }

    Button* best() const { return best_; }

private:
    KeyCode key_;
    Button* best_ = nullptr;
    int bestOrder_ = 0;
};

} // namespace

UiSystem::UiSystem(World& world) : world_(world), input_(world.System<InputSystem>()) {
    world_.AddPhaseHook(Phase::InterfaceInput, [this] { Dispatch(); });
}

UiSystem::~UiSystem() = default;

UiHit UiSystem::HitTest(Vec2 screenPoint) const {
    HitWalk walk(screenPoint);
    for (const GameObject* root : world_.Roots()) {
        walk.Visit(*root, std::nullopt, 0);
    }
    UiHit hit;
    hit.graphic = walk.best();
    hit.handler = hit.graphic ? Selectable::HandlerOf(hit.graphic->gameObject()) : nullptr;
    return hit;
}

Selectable* UiSystem::PressedBy(int fingerId) const {
    auto it = presses_.find(fingerId);
    return it == presses_.end() ? nullptr : it->second.Get();
}

void UiSystem::Dispatch() {
    // Handlers may switch widgets, load scenes or feed input: the frame's events were handed over before this step
    // and new ones wait for the next frame, so the list is stable while it is walked.
    const std::vector<TouchEvent> events = input_.TouchEvents();
    for (const TouchEvent& e : events) {
        switch (e.kind) {
        case TouchEvent::Kind::Down:
            Down(e);
            break;
        case TouchEvent::Kind::Move:
            if (Selectable* target = PressedBy(e.fingerId); !target || !target->DragPress(e.fingerId, e.position)) {
                presses_.erase(e.fingerId);
            }
            break;
        case TouchEvent::Kind::Up:
            Up(e, false);
            break;
        case TouchEvent::Kind::Cancel:
            Up(e, true);
            break;
        }
    }
    PressKeys();
}

void UiSystem::PressKeys() {
    for (int k = static_cast<int>(KeyCode::None) + 1; k < kKeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        if (!input_.GetKeyDown(key)) {
            continue;
        }
        KeyWalk walk(key);
        for (const GameObject* root : world_.Roots()) {
            walk.Visit(*root, false, 0);
        }
        if (Button* button = walk.best()) {
            button->Click(PointerEvent{});
        }
    }
}

void UiSystem::Down(const TouchEvent& e) {
    if (presses_.contains(e.fingerId)) {
        Up(e, true); // a finger that goes down again without lifting first lets go of its old widget
    }
    UiHit hit = HitTest(e.position);
    if (hit.handler) {
        presses_[e.fingerId] = Ref<Selectable>(hit.handler);
        hit.handler->BeginPress(e.fingerId, e.position);
    }
}

void UiSystem::Up(const TouchEvent& e, bool canceled) {
    Selectable* target = PressedBy(e.fingerId);
    presses_.erase(e.fingerId);
    PointerEvent ended;
    if (!target || !target->EndPress(e.fingerId, e.position, canceled, &ended)) {
        return; // released meanwhile (switched off) or destroyed
    }
    if (canceled || !target->IsAlive() || !target->isActiveAndEnabled()) {
        return;
    }
    // A click needs the finger to lift over the widget that took it.
    if (HitTest(e.position).handler == target) {
        target->Click(ended);
    }
}

} // namespace bistro
