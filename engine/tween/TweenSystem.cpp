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
    // A snapshot by count: callbacks may append (those wait for the next frame) but nothing is removed until the
    // pass ends, so the nodes stay where they are even if the vector grows.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        detail::TweenNode* node = tweens_[i].get();
        if (!node->killed && !node->parent) {
            node->Advance(node->ignoreTimeScale ? real : game);
        }
    }
    std::erase_if(tweens_, [](const auto& n) { return n->killed || n->parent; });
}

} // namespace bistro
