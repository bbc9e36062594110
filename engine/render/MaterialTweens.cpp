#include "engine/render/MaterialTweens.h"

#include <memory>

#include "engine/render/Material.h"

namespace bistro {

Tweener MaterialTweens::Color(Component* owner, Material& material, bistro::Color end, float duration) {
    // Materials are always shared-owned (assets and scene instances); one that is not has to outlive the tween.
    std::shared_ptr<Material> kept = material.weak_from_this().lock();
    Material* target = &material;
    return Tween::To<bistro::Color>(
        owner, nullptr, [kept, target] { return target->color; },
        [kept, target](bistro::Color c) { target->color = c; }, end, duration);
}

} // namespace bistro
