#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace bistro {

class Component;
class Graphic;
class Image;

/// Tweens of interface widgets, on top of the tween layer's value tween (same start, ease, loop and backwards
/// rules). Each is linked to `owner` and to the widget: it dies silently when either is destroyed.
namespace ImageTweens {

/// Tweens an image's fill amount from its value at the tween's first update to `end` (clamped to 0..1).
Tweener FillAmount(Component* owner, Image& image, float end, float duration);
/// Tweens a graphic's colour (an image's or a text's) to `end`.
Tweener Color(Component* owner, Graphic& graphic, bistro::Color end, float duration);
/// Tweens a graphic's alpha to `end`, leaving its red, green and blue as they are at each update.
Tweener Fade(Component* owner, Graphic& graphic, float end, float duration);

} // namespace ImageTweens

} // namespace bistro
