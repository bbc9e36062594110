#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace bistro {

class Component;
class Material;

/// Tweens of material properties, on top of the tween layer's value tween (same start, ease, loop and backwards
/// rules). Tween a scene instance (Material::Instance), never the shared asset.
namespace MaterialTweens {

/// Tweens the material's colour from its value at the tween's first update to `end` over `duration` seconds. The
/// tween is linked to `owner` and dies silently with it (a scene load included); while it runs it keeps the
/// material alive, so it never writes to freed memory.
Tweener Color(Component* owner, Material& material, bistro::Color end, float duration);

} // namespace MaterialTweens

} // namespace bistro
