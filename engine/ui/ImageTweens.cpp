/*
 * Builds widget tweens from a getter and a setter around Tween::To, which also receives the widget
 * as the tween's target.
 */
#include "engine/ui/ImageTweens.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace bistro {

Tweener ImageTweens::FillAmount(Component* owner, Image& image, float end, float duration) {
    Image* target = &image;
    // The end is clamped because the setter clamps too: a linear run from 0 to 1.5 would otherwise
    // stop moving after two thirds of its time.
    return Tween::To<float>(
        owner, target, [target] { return target->fillAmount(); }, [target](float v) { target->SetFillAmount(v); },
        Mathf::Clamp01(end), duration);
}

Tweener ImageTweens::Color(Component* owner, Graphic& graphic, bistro::Color end, float duration) {
    Graphic* target = &graphic;
    return Tween::To<bistro::Color>(
        owner, target, [target] { return target->color; }, [target](bistro::Color c) { target->color = c; }, end,
        duration);
}

// Color writes alpha as well, so when both run on one graphic, the one updated later decides the
// alpha.
Tweener ImageTweens::Fade(Component* owner, Graphic& graphic, float end, float duration) {
    Graphic* target = &graphic;
    return Tween::To<float>(
        owner, target, [target] { return target->color.a; }, [target](float a) { target->color.a = a; }, end, duration);
}

} // namespace bistro
