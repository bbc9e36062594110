/*
 * Passes scripted input straight to the world's InputSystem, fetched once at construction. It
 * keeps no record of what is down, so held fingers, keys and buttons live in that system alone and
 * a script may mix these calls with another source's.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/input/InputSystem.h"

namespace bistro {

ScriptedInput::ScriptedInput(World& world) : input_(world.System<InputSystem>()) {}

void ScriptedInput::Down(int fingerId, Vec2 position) { input_.FingerDown(fingerId, position); }

void ScriptedInput::Move(int fingerId, Vec2 position) { input_.FingerMove(fingerId, position); }

void ScriptedInput::Up(int fingerId) { input_.FingerUp(fingerId); }

void ScriptedInput::Up(int fingerId, Vec2 position) { input_.FingerUp(fingerId, position); }

void ScriptedInput::Cancel(int fingerId) { input_.FingerCancel(fingerId); }

// Tests the live finger state, not a touch view, so the id is free at the moment of the call. With
// fingers 0 and 1 held it returns 2. The finger is up again on return, so a second Tap straight
// after gets the same id.
int ScriptedInput::Tap(Vec2 position) {
    int id = 0;
    while (input_.FingerHeld(id)) {
        ++id;
    }
    input_.FingerDown(id, position);
    input_.FingerUp(id, position);
    return id;
}

void ScriptedInput::Hold(KeyCode key) { input_.SetKey(key, true); }

void ScriptedInput::Release(KeyCode key) { input_.SetKey(key, false); }

// Goes in as device state, so a claimed key does not read through GetKey, unlike one held with
// Hold.
void ScriptedInput::HoldDeviceKey(KeyCode key) { input_.SetDeviceKey(key, true); }

void ScriptedInput::ReleaseDeviceKey(KeyCode key) { input_.SetDeviceKey(key, false); }

void ScriptedInput::MovePointer(Vec2 pixels) { input_.AddPointerDelta(pixels); }

void ScriptedInput::TurnWheel(Vec2 delta) { input_.AddWheel(delta); }

void ScriptedInput::SetAxis(std::string_view name, float value) { input_.SetAxis(name, value); }

void ScriptedInput::AddAxisDelta(std::string_view name, float delta) { input_.AddAxisDelta(name, delta); }

void ScriptedInput::PressButton(std::string_view name) { input_.PressButton(name); }

void ScriptedInput::HoldButton(std::string_view name) { input_.SetButton(name, true); }

void ScriptedInput::ReleaseButton(std::string_view name) { input_.SetButton(name, false); }

void ScriptedInput::Scroll(Vec2 delta) { input_.AddScroll(delta); }

} // namespace bistro
