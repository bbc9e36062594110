#pragma once

namespace bistro {

/// Registers every engine module's component types and asset loaders with the data layer (idempotent). The runner
/// and the test harness call it before any scene or asset is read; the game registers its own types on top.
void RegisterEngineModules();

} // namespace bistro
