// The settings file on any content: the window size and the simulated ad network's settings load without crashing,
// and what they keep is within the ranges the game relies on.
#include <cmath>

#include "engine/ads/AdSettings.h"
#include "engine/app/WindowSettings.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace bistro;

namespace {

bool Share(double v) { return v >= 0.0 && v <= 1.0; }
bool Seconds(double v) { return std::isfinite(v) && v >= 0.0; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::SetUp();
    const std::filesystem::path file = fuzz::FreshScratch() / "settings.json";
    fuzz::WriteBytes(file, std::string_view(reinterpret_cast<const char*>(data), size));

    if (const std::optional<WindowSize> window = LoadWindowSize(file)) {
        if (window->width <= 0 || window->height <= 0) {
            fuzz::Fail("a window size that is not positive was accepted");
        }
    }
    const AdSettings ads = LoadAdSettings(file);
    if (!Share(ads.fillRate) || !Share(ads.displayFailureRate)) {
        fuzz::Fail("an ad rate outside 0..1 was accepted");
    }
    if (!Seconds(ads.initializeLatency) || !Seconds(ads.loadLatency) || !Seconds(ads.showSeconds)) {
        fuzz::Fail("an ad time that is negative or not finite was accepted");
    }
    return 0;
}
