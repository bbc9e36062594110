#include "engine/anim/AnimSystem.h"

#include <algorithm>

namespace bistro {

AnimSystem::AnimSystem(World& world) {
    world.AddPhaseHook(Phase::Animation, [this] { Run(); });
}

void AnimSystem::Add(Component& player, StepFn step) { entries_.push_back(Entry{Ref<Component>(player), step}); }

void AnimSystem::Run() {
    // Steps run game code (clip events, end bindings) that may start players: those join the list behind the ones
    // stepped now, so index instead of holding references.
    const size_t count = entries_.size();
    for (size_t i = 0; i < count; ++i) {
        Component* player = entries_[i].player.Get();
        const StepFn step = entries_[i].step;
        if (!player || !step(*player)) {
            entries_[i].dropped = true;
        }
    }
    std::erase_if(entries_, [](const Entry& e) { return e.dropped; });
}

} // namespace bistro
