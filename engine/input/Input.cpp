/*
 * Forwards each static read to the InputSystem of the current world and falls back to a neutral
 * value when there is no world. The system is looked up again on every call and never stored here,
 * so a change of world takes effect at the next read.
 */
#include "engine/input/Input.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace bistro {
namespace {

// Null only when no world is current; callers test for that before each use.
InputSystem* Current() {
    World* world = World::Current();
    return world ? &world->System<InputSystem>() : nullptr;
}

} // namespace

float Input::GetAxis(std::string_view name) {
    InputSystem* input = Current();
    return input ? input->GetAxis(name) : 0.0f;
}

float Input::GetAxisRaw(std::string_view name) {
    InputSystem* input = Current();
    return input ? input->GetAxisRaw(name) : 0.0f;
}

bool Input::GetButtonDown(std::string_view name) {
    InputSystem* input = Current();
    return input && input->GetButtonDown(name);
}

bool Input::GetButton(std::string_view name) {
    InputSystem* input = Current();
    return input && input->GetButton(name);
}

bool Input::GetButtonUp(std::string_view name) {
    InputSystem* input = Current();
    return input && input->GetButtonUp(name);
}

bool Input::GetKey(KeyCode key) {
    InputSystem* input = Current();
    return input && input->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    InputSystem* input = Current();
    return input && input->GetKeyDown(key);
}

bool Input::GetKeyUp(KeyCode key) {
    InputSystem* input = Current();
    return input && input->GetKeyUp(key);
}

Vec2 Input::mouseScrollDelta() {
    InputSystem* input = Current();
    return input ? input->mouseScrollDelta() : Vec2::Zero();
}

int Input::touchCount() {
    // Inside a fixed step this call may itself latch the fixed view, as Touches() does so on the
    // first read.
    InputSystem* input = Current();
    return input ? static_cast<int>(input->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    InputSystem* input = Current();
    if (!input) {
        return Touch{};
    }
    const std::vector<Touch>& touches = input->Touches();
    // With two touches, 0 and 1 are valid, while -1 and 2 give the default touch.
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        return Touch{};
    }
    // Returned as a copy, so it stays as it was when the view is next refreshed.
    return touches[static_cast<size_t>(index)];
}

void Input::SetCursorLocked(bool locked) {
    // Without a world the wish is dropped, not kept for a later one.
    if (InputSystem* input = Current()) {
        input->SetCursorLocked(locked);
    }
}

bool Input::cursorLocked() {
    InputSystem* input = Current();
    return input && input->cursorLocked();
}

} // namespace bistro
