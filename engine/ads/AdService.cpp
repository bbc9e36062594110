#include "engine/ads/AdService.h"

#include <utility>
#include <vector>

namespace bistro {
namespace {
AdService* installed = nullptr;
} // namespace

AdService::~AdService() {
    if (installed == this) {
        installed = nullptr;
    }
}

AdService* AdService::Current() { return installed; }

void AdService::Install(AdService* service) { installed = service; }

void AdService::Post(std::function<void(World&)> delivery) { queue_.push_back(std::move(delivery)); }

void AdService::Pump(World& world) {
    // A handler that asks for more (a reload, another showing) hears back in a later frame, as from a real service.
    std::vector<std::function<void(World&)>> due(std::make_move_iterator(queue_.begin()),
                                                 std::make_move_iterator(queue_.end()));
    queue_.clear();
    for (auto& delivery : due) {
        delivery(world);
    }
}

FullScreenAdEvents& AdService::FullScreenEvents(AdFormat format) {
    switch (format) {
    case AdFormat::Rewarded:
        return rewardedEvents;
    case AdFormat::AppOpen:
        return appOpenEvents;
    default:
        return interstitialEvents;
    }
}

AdViewEvents& AdService::ViewEvents(AdFormat format) { return format == AdFormat::MRec ? mrecEvents : bannerEvents; }

} // namespace bistro
