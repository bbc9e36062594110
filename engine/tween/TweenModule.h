#pragma once

namespace bistro {

/// Registers the tween layer with the engine. The layer has no component types or assets of its own (its enums are
/// named through BISTRO_ENUM), so this only keeps the module convention; idempotent.
void RegisterTweenModule();

} // namespace bistro
