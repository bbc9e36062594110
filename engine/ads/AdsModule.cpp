#include "engine/ads/AdsModule.h"

namespace bistro {

void RegisterAdsModule() {}

} // namespace bistro
