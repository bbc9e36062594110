/*
 * Takes a component's memory from the pool and passes its routines, delayed calls and enable
 * changes to its world.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentPool.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace bistro {

void* Component::operator new(std::size_t size) { return ComponentPool::Allocate(size); }

void Component::operator delete(void* p, std::size_t size) noexcept { ComponentPool::Free(p, size); }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) {
        return;
    }
    enabled_ = on;
    // Before the object is spawned, or once the component is no longer alive, only the flag
    // changes.
    if (gameObject_->spawned() && IsAlive()) {
        gameObject_->world().ReconcileComponent(*this);
    }
}

bool Component::isActiveAndEnabled() const { return enabled_ && IsAlive() && gameObject_->activeInHierarchy(); }

void Component::StartCoroutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }

void Component::Invoke(std::string_view method, float seconds) { world().Invoke(*this, method, seconds); }

bool Component::FirstNotice(unsigned slot) const {
    // Shifting a 64-bit value by 64 or more is undefined, so these slots return first.
    if (slot >= 64) {
        return true;
    }
    // Slot 3 gives bit 8: the first call finds it clear and sets it, so later calls return false.
    const uint64_t bit = uint64_t{1} << slot;
    const bool first = (notices_ & bit) == 0;
    notices_ |= bit;
    return first;
}

} // namespace bistro
