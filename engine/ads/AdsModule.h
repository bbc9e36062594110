#pragma once

namespace bistro {

/// Registers the ads module with the data layer (idempotent). It has no component types or assets of its own: the
/// service is reached through AdService::Current(), and the session installs the simulated network for each run.
void RegisterAdsModule();

} // namespace bistro
