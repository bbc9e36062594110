#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace bistro {

/// The world's animation step (frame step 6): advances every playing legacy clip, cutscene and animator once per frame.
/// A player joins when it starts playing and leaves when its step reports it has stopped or it is destroyed.
class AnimSystem final : public WorldSystem {
public:
    explicit AnimSystem(World& world);

    /// Steps `player` (an Animation, CutscenePlayer or Animator) at every animation phase from the next one on, until
    /// its step returns false or it is destroyed. A player added during the phase waits for the next frame.
    template <class T> void Schedule(T& player) {
        Add(player, [](Component& c) { return static_cast<T&>(c).AnimStep(); });
    }
    /// Players stepped at the next animation phase.
    size_t ScheduledCount() const { return entries_.size(); }

private:
    using StepFn = bool (*)(Component&);
    struct Entry {
        Ref<Component> player;
        StepFn step;
        bool dropped = false;
    };

    void Add(Component& player, StepFn step);
    void Run();

    std::vector<Entry> entries_;
};

} // namespace bistro
