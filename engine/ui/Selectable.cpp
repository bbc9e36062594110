/*
 * Keeps the list of pointers pressing a widget and turns their begin, drag and end calls into the
 * pointer hooks. Each press records whether it was announced with OnPointerDown, and that flag
 * decides whether OnPointerUp follows. The list is updated before a hook is called, since a hook
 * may change it.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

namespace bistro {

void Selectable::BeginPress(int fingerId, Vec2 position) {
    const bool notify = interactable;
    presses_.push_back(Press{fingerId, position, position, notify});
    if (notify) {
        OnPointerDown(PointerEvent{fingerId, position, position, Vec2::Zero(), false});
    }
}

bool Selectable::DragPress(int fingerId, Vec2 position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
    if (it == presses_.end()) {
        return false;
    }
    // Built before the stored position is overwritten, because delta is measured from it; `it` is
    // not used again once OnDrag may have changed the list.
    const PointerEvent event{fingerId, position, it->pressPosition, position - it->position, false};
    it->position = position;
    if (interactable && it->notified) {
        OnDrag(event);
    }
    return true;
}

bool Selectable::EndPress(int fingerId, Vec2 position, bool canceled, PointerEvent* ended) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.fingerId == fingerId; });
    if (it == presses_.end()) {
        return false;
    }
    const Press press = *it;
    presses_.erase(it);
    const PointerEvent event{fingerId, position, press.pressPosition, position - press.position, canceled};
    if (ended) {
        *ended = event;
    }
    // The recorded flag is tested, not interactable, so a widget made non-interactable in
    // mid-press still gets its release.
    if (press.notified) {
        OnPointerUp(event);
    }
    return true;
}

void Selectable::Click(const PointerEvent& event) {
    if (interactable) {
        OnPointerClick(event);
    }
}

void Selectable::ReleaseAll() {
    // Hooks may press or release again: work from a snapshot taken out of the list first.
    std::vector<Press> released;
    released.swap(presses_);
    for (const Press& p : released) {
        if (p.notified) {
            OnPointerUp(PointerEvent{p.fingerId, p.position, p.pressPosition, Vec2::Zero(), true});
        }
    }
}

void Selectable::OnDisable() { ReleaseAll(); }

void Selectable::Reflect(Reflector<Selectable>& r) { BISTRO_FIELDS(r, interactable); }

Selectable* Selectable::HandlerOf(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent()) {
        for (const auto& c : o->components()) {
            auto* s = dynamic_cast<Selectable*>(c.get());
            // A disabled Selectable is passed over and the search goes on upward, so an enabled
            // ancestor can take the touch.
            if (s && s->IsAlive() && s->enabled()) {
                return s;
            }
        }
    }
    return nullptr;
}

} // namespace bistro
