#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/tween/Tween.h"

namespace bistro {

/// The world's tween layer: every running tween, sequence and tween-layer delayed call, updated once per frame at
/// frame step 5 (after delayed calls by name and routines), each on game time or, when it ignores the time scale,
/// on real time. A clock that does not advance (time scale 0 for game time) leaves its tweens standing still.
/// Tweens update in creation order over a snapshot: tweens started by callbacks first update next frame, and
/// tweens that die are dropped from the list by the end of the next pass at the latest.
class TweenSystem final : public WorldSystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    /// Tweens, sequences and delayed calls still alive at the top level (nested ones count with their sequence).
    size_t ActiveCount() const;
    /// Kills every tween and delayed call of the world; no callback runs.
    void KillAll();

    /// Adds a freshly made node at the end of the running list (module code builds tweens through Tween::).
    Tweener Add(std::shared_ptr<detail::TweenNode> node);
    /// Adds a freshly made sequence node.
    TweenSequence AddSequence(std::shared_ptr<detail::TweenNode> node);

private:
    void Update();

    World& world_;
    std::vector<std::shared_ptr<detail::TweenNode>> tweens_;
};

} // namespace bistro
