/*
 * Lists the indicator with its world's RenderWorld while it is enabled and reflects its target and
 * colour.
 */
#include "engine/render/OffscreenIndicator.h"

#include "engine/render/RenderWorld.h"

namespace bistro {

void OffscreenIndicator::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void OffscreenIndicator::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void OffscreenIndicator::Reflect(Reflector<OffscreenIndicator>& r) { BISTRO_FIELDS(r, target, color); }

} // namespace bistro
