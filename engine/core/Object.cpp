/*
 * Manages the slots that ids resolve through. Construction reuses the most recently freed slot
 * before growing the table; marking retires the id, while the slot itself becomes reusable only in
 * the destructor.
 */
#include "engine/core/Object.h"

namespace bistro {
namespace {
// Immortal, like the slot table it indexes.
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t>& free = *new std::vector<uint32_t>();
    return free;
}
} // namespace

Object::Object() {
    auto& slots = Slots();
    auto& free = FreeSlots();
    uint32_t index;
    if (!free.empty()) {
        index = free.back();
        free.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[index].object = this;
    id_ = ObjectId{index, slots[index].generation};
}

Object::~Object() {
    MarkDestroyed();
    FreeSlots().push_back(id_.index);
}

void Object::MarkDestroyed() {
    if (!alive_) {
        return;
    }
    alive_ = false;
    ++destructions_;
    Slot& s = Slots()[id_.index];
    s.object = nullptr;
    ++s.generation;
    // Generation 0 names no object, so a wrap past 4294967295 continues at 1.
    if (s.generation == 0) {
        s.generation = 1;
    }
}

} // namespace bistro
