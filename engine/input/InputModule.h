#pragma once

namespace bistro {

/// Registers the input module with the engine. Input has no component types or assets (its state is the per-world
/// InputSystem; KeyCode and TouchPhase are named through BISTRO_ENUM), so this only keeps the module convention;
/// idempotent.
void RegisterInputModule();

} // namespace bistro
