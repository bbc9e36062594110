/*
 * Lists the interface widgets a finger could press now, by walking the active hierarchy and asking
 * the UI system who would take a touch at the centre of a widget. Because it uses the game's own
 * hit test, a panel drawn on top removes what lies under it. PathOf gives the name that logs and
 * path lookups use.
 */
#include "tests/soak/LiveWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace bistro::testing {
namespace {

void Collect(World& world, const GameObject& object, std::vector<LiveWidget>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (const auto& component : object.components()) {
        auto* widget = dynamic_cast<Selectable*>(component.get());
        if (!widget || !widget->isActiveAndEnabled() || !widget->interactable) {
            continue;
        }
        const Canvas* canvas = UiLayout::RootCanvasOf(object);
        if (!canvas || !canvas->isActiveAndEnabled() || canvas->renderMode != RenderMode::ScreenSpaceOverlay) {
            continue;
        }
        const std::optional<UiPlacement> placement = UiLayout::Place(object);
        if (!placement) {
            continue;
        }
        const Vec2 centre = placement->rect().center();
        // Only the centre is tried: a widget with its centre covered is left out even if an edge
        // is still free.
        if (world.System<UiSystem>().HitTest(centre).handler == widget) {
            // The walk reads through const, but the world hands out its objects as mutable, so the
            // cast is well defined.
            out.push_back({widget, const_cast<GameObject*>(&object), centre});
        }
    }
    for (const Transform* child : object.transform().children()) {
        Collect(world, child->gameObject(), out);
    }
}

} // namespace

std::vector<LiveWidget> LiveWidgets::Find(World& world) {
    std::vector<LiveWidget> widgets;
    for (const GameObject* root : world.Roots()) {
        Collect(world, *root, widgets);
    }
    return widgets;
}

std::string LiveWidgets::PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        path = o->name() + "/" + path;
    }
    return path;
}

} // namespace bistro::testing
