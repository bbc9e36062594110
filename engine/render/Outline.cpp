/*
 * Registers the outline with the RenderWorld while enabled, and exposes its colour and width to
 * scene data.
 */
#include "engine/render/Outline.h"

#include "engine/render/RenderWorld.h"

namespace bistro {

void Outline::OnEnable() { RenderWorld::Of(*this).Add(*this); }

void Outline::OnDisable() { RenderWorld::Of(*this).Remove(*this); }

void Outline::Reflect(Reflector<Outline>& r) { r.Field("color", &Outline::color).Field("width", &Outline::width); }

} // namespace bistro
