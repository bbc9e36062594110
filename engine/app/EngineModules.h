#pragma once

namespace bistro {

/// Registers every engine module that docs/modules.md gives a registration function (component types and asset
/// loaders, with the data layer), in table order; idempotent. The runner and the test harness call it before any
/// scene or asset is read; the game registers its own types on top.
void RegisterEngineModules();

} // namespace bistro
