/*
 * Registers the indicator with the RenderWorld while it is enabled and exposes its target and
 * colour to scene data.
 */
#include "engine/render/OffscreenIndicator.h"

#include "engine/render/RenderWorld.h"

namespace bistro {

void OffscreenIndicator::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void OffscreenIndicator::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void OffscreenIndicator::Reflect(Reflector<OffscreenIndicator>& r) {
    r.Field("target", &OffscreenIndicator::target).Field("color", &OffscreenIndicator::color);
}

} // namespace bistro
