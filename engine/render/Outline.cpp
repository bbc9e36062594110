/*
 * Lists the outline with its world's RenderWorld while enabled, and reflects its colour and width.
 */
#include "engine/render/Outline.h"

#include "engine/render/RenderWorld.h"

namespace bistro {

void Outline::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void Outline::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void Outline::Reflect(Reflector<Outline>& r) { BISTRO_FIELDS(r, color, width); }

} // namespace bistro
