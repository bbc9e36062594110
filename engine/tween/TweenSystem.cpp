#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/tween/TweenNode.h"

namespace bistro {

TweenSystem::TweenSystem(World& world) : world_(world) {
    // The hook is not removed on destruction: systems go after the world's hooks, and no frame runs between.
    world_.AddPhaseHook(Phase::Timers, [this] { Update(); });
}

TweenSystem::~TweenSystem() = default;

size_t TweenSystem::ActiveCount() const {
    return static_cast<size_t>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const auto& n) { return !n->parent && n->Alive(); }));
}

void TweenSystem::KillAll() {
    for (const auto& n : tweens_) {
        if (!n->parent) {
            n->Kill();
        }
    }
}

Tweener TweenSystem::Add(std::shared_ptr<detail::TweenNode> node) {
    tweens_.push_back(node);
    return Tweener(std::move(node));
}

TweenSequence TweenSystem::AddSequence(std::shared_ptr<detail::TweenNode> node) {
    tweens_.push_back(node);
    return TweenSequence(std::move(node));
}

void TweenSystem::Update() {
    const double game = world_.time.deltaTime;
    const double real = world_.time.unscaledDeltaTime;
    auto gone = [](const std::shared_ptr<detail::TweenNode>& n) { return n->killed || n->parent; };
    // A snapshot by count: callbacks may append (those wait for the next frame). The pass packs the survivors to
    // the front as it goes, by swapping, so the list never holds an empty slot while callbacks run; a tween that
    // dies after its turn is dropped by the next pass.
    const size_t count = tweens_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        detail::TweenNode* node = tweens_[i].get();
        if (!node->killed && !node->parent) {
            node->Advance(node->ignoreTimeScale ? real : game);
        }
        if (!gone(tweens_[i])) {
            if (kept != i) {
                tweens_[kept].swap(tweens_[i]);
            }
            ++kept;
        }
    }
    const auto started = std::remove_if(tweens_.begin() + static_cast<std::ptrdiff_t>(count), tweens_.end(), gone);
    const auto end = std::move(tweens_.begin() + static_cast<std::ptrdiff_t>(count), started,
                               tweens_.begin() + static_cast<std::ptrdiff_t>(kept));
    tweens_.erase(end, tweens_.end());
}

} // namespace bistro
