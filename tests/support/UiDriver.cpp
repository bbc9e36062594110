/*
 * Finds interface objects by path and turns presses into scripted touches. PressWidget first
 * checks that a touch at the widget's centre would reach the intended control, then queues the
 * tap; TapScreen queues one at a given point with no such check. Neither steps a frame, so the
 * caller must do that before looking for an effect.
 */
#include "tests/support/UiDriver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace bistro::testing {
namespace {

// Walks up the parents and puts each name in front: "PlayButton" becomes "Canvas/PlayButton", then
// "UI/Canvas/PlayButton". It lets a failure message name the covering object in the form that
// lookups take.
std::string PathOf(const GameObject& object) {
    std::string path = object.name();
    for (const GameObject* o = object.parent(); o; o = o->parent()) {
        path = o->name() + "/" + path;
    }
    return path;
}

} // namespace

std::optional<Vec2> WidgetCentre(World& world, std::string_view path) {
    GameObject* object = world.Find(path);
    if (!object) {
        return std::nullopt;
    }
    std::optional<UiPlacement> placement = UiLayout::Place(*object);
    if (!placement) {
        return std::nullopt;
    }
    return placement->rect().center();
}

bool PressWidget(World& world, std::string_view path) {
    const std::string name(path);
    GameObject* object = world.Find(path);
    if (!object) {
        ADD_FAILURE() << "PressWidget: no object at '" << name << "'";
        return false;
    }
    if (!object->activeInHierarchy()) {
        ADD_FAILURE() << "PressWidget: '" << name << "' is inactive";
        return false;
    }
    const Canvas* canvas = UiLayout::RootCanvasOf(*object);
    if (!canvas || canvas->renderMode != RenderMode::ScreenSpaceOverlay) {
        ADD_FAILURE() << "PressWidget: '" << name << "' lies under no screen canvas";
        return false;
    }
    // The control may sit on an ancestor, so the path can name a label inside a button.
    Selectable* wanted = Selectable::HandlerOf(*object);
    if (!wanted) {
        ADD_FAILURE() << "PressWidget: nothing clickable at '" << name
                      << "' (no button, toggle or slider on it or above it)";
        return false;
    }
    const Vec2 centre = UiLayout::Place(*object)->rect().center();
    const UiHit hit = world.System<UiSystem>().HitTest(centre);
    // Handlers are compared, not graphics: a hit on another graphic still counts when it leads to
    // the same control. An empty hit fails here too, as `wanted` is not null.
    if (hit.handler != wanted) {
        ADD_FAILURE() << "PressWidget: the centre of '" << name << "' (" << centre.x << ", " << centre.y << ") "
                      << (hit ? "is covered by '" + PathOf(hit.graphic->gameObject()) + "'"
                              : std::string("has no raycast target under it"));
        return false;
    }
    world.System<ScriptedInput>().Tap(centre);
    return true;
}

void TapScreen(World& world, Vec2 screenPoint) {
    world.System<UiSystem>(); // taps reach the interface even before a canvas has switched on
    world.System<ScriptedInput>().Tap(screenPoint);
}

} // namespace bistro::testing
