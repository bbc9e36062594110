/*
 * Works out a canvas's screen scale and validates the settings it depends on. The settings are
 * read from the outermost canvas, so a nested canvas's own resolution and match value do not
 * affect scaleFactor().
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/data/Validation.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace bistro {

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    if (root.renderMode == RenderMode::WorldSpace) {
        return 1.0f;
    }
    const Vec2 ref = root.referenceResolution;
    // Negated comparisons also catch NaN, which would pass a plain "<= 0" test.
    if (!(ref.x > 0.0f) || !(ref.y > 0.0f)) {
        return 1.0f;
    }
    // Blending logarithms lets opposite ratios cancel: twice the reference width and half its
    // height give 1 and -1, which a match of 0.5 blends to 0, a scale of 1.
    const float byWidth = std::log2(static_cast<float>(Screen::width()) / ref.x);
    const float byHeight = std::log2(static_cast<float>(Screen::height()) / ref.y);
    return std::exp2(Mathf::LerpUnclamped(byWidth, byHeight, Mathf::Clamp01(root.matchWidthOrHeight)));
}

bool Canvas::isRootCanvas() const { return &rootCanvas() == this; }

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = UiLayout::RootCanvasOf(gameObject());
    return root ? *root : *this;
}

void Canvas::OnEnable() { world().System<UiSystem>(); }

void Canvas::Reflect(Reflector<Canvas>& r) {
    BISTRO_FIELDS(r, renderMode, sortingOrder, referenceResolution, matchWidthOrHeight, worldCamera);
    r.Check([](const Canvas& c, ValidationReport& report) {
        if (!(c.referenceResolution.x > 0.0f) || !(c.referenceResolution.y > 0.0f)) {
            report.Error("referenceResolution must be positive");
        }
        if (!(c.matchWidthOrHeight >= 0.0f && c.matchWidthOrHeight <= 1.0f)) {
            report.Error("matchWidthOrHeight must lie between 0 and 1");
        }
    });
}

} // namespace bistro
