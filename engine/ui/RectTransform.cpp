/*
 * Computes interface rectangles afresh from the parent chain, with no cached layout. Place
 * collects the objects up to the outermost canvas, places that canvas, then runs PlaceChild down
 * the chain, each placement being the input for the next. ScreenRect reduces the result to a
 * rectangle.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace bistro {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

} // namespace

bool Rect::Contains(Vec2 point) const {
    // A negative size puts max() below min, so the bounds are sorted per axis: min 100 with size
    // -40 covers 60 to 100.
    const Vec2 a = min;
    const Vec2 b = max();
    return point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) && point.y >= std::min(a.y, b.y) &&
           point.y <= std::max(a.y, b.y);
}

std::optional<Rect> RectTransform::ScreenRect() const {
    std::optional<UiPlacement> placement = UiLayout::Place(gameObject());
    if (!placement) {
        return std::nullopt;
    }
    return placement->rect();
}

void RectTransform::Reflect(Reflector<RectTransform>& r) {
    BISTRO_FIELDS(r, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

// ---- layout -------------------------------------------------------------------------------------------------------

UiPlacement UiLayout::PlaceRootCanvas(const Canvas& canvas) {
    UiPlacement p;
    if (canvas.renderMode == RenderMode::WorldSpace) {
        const RectTransform* rt = canvas.GetComponent<RectTransform>();
        const Vec2 pivot = rt ? rt->pivot : Vec2{0.5f, 0.5f};
        p.localSize = rt ? rt->sizeDelta : canvas.referenceResolution;
        // Puts the pivot at the plane's zero point: 800 by 600 with pivot 0.5 starts at (-400,
        // -300).
        p.origin = -Mul(p.localSize, pivot);
        return p;
    }
    const float scale = canvas.scaleFactor();
    p.unit = {scale, scale};
    // Dividing by the scale gives reference units, which rect() multiplies back: 1920 pixels at
    // scale 1.5 are 1280 units.
    p.localSize = Vec2{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())} / scale;
    return p;
}

UiPlacement UiLayout::PlaceChild(const UiPlacement& parent, const GameObject& child) {
    const RectTransform* rt = child.GetComponent<RectTransform>();
    if (!rt) {
        return parent;
    }
    const Vec2 anchorLow = Mul(parent.localSize, rt->anchorMin);
    const Vec2 anchorSpan = Mul(parent.localSize, rt->anchorMax - rt->anchorMin);
    const Vec2 pivotInParent = anchorLow + Mul(anchorSpan, rt->pivot) + rt->anchoredPosition;
    const Vec3 scale = child.transform().localScale();

    UiPlacement p;
    p.localSize = anchorSpan + rt->sizeDelta;
    p.unit = Mul(parent.unit, Vec2{scale.x, scale.y});
    const Vec2 pivotInRoot = parent.origin + Mul(pivotInParent, parent.unit);
    // The pivot was placed with the parent's unit, but the size uses the object's own, so local
    // scale acts about the pivot. With pivot 0.5 at 1040 and a width of 100, it spans 940 to 1140
    // at unit 2 and 990 to 1090 at unit 1.
    p.origin = pivotInRoot - Mul(Mul(p.localSize, rt->pivot), p.unit);
    return p;
}

Canvas* UiLayout::RootCanvasOf(const GameObject& object) {
    Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        if (Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
        }
    }
    return root;
}

std::optional<UiPlacement> UiLayout::Place(const GameObject& object) {
    // The chain from the outermost canvas down to the object.
    std::vector<const GameObject*> chain;
    const GameObject* rootObject = nullptr;
    const Canvas* root = nullptr;
    for (const GameObject* o = &object; o; o = o->parent()) {
        chain.push_back(o);
        if (const Canvas* c = o->GetComponent<Canvas>()) {
            root = c;
            rootObject = o;
        }
    }
    if (!root) {
        return std::nullopt;
    }
    // Objects above the root canvas take no part. The canvas itself is dropped next because
    // PlaceRootCanvas handles it; nested canvases stay and are laid out as plain children.
    while (chain.back() != rootObject) {
        chain.pop_back();
    }
    chain.pop_back();
    UiPlacement p = PlaceRootCanvas(*root);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        p = PlaceChild(p, **it);
    }
    return p;
}

} // namespace bistro
