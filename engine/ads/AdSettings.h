#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ads/AdTypes.h"

namespace bistro {

/// One scripted result of a load or a show: success, or a failure with an error code (named or not).
struct AdOutcome {
    /// Empty for success.
    std::optional<int> error;

    static AdOutcome Ok() { return {}; }
    static AdOutcome Fail(AdErrorCode code) { return {static_cast<int>(code)}; }
    static AdOutcome Fail(int code) { return {code}; }
    bool ok() const { return !error.has_value(); }
};

/// How the simulated ad network behaves. Latencies and showing times run on real time: the network stands for a
/// service outside the game, which the game's time scale (the pause panel) does not stop.
struct AdSettings {
    /// The share of loads without a scripted outcome that fill (0..1); the others fail with `noFillCode`.
    double fillRate = 1.0;
    /// The share of shows without a scripted outcome that fail to display (0..1), with `displayFailureCode`.
    double displayFailureRate = 0.0;
    /// Seeds the network's own draws, which never touch the game's generator.
    uint32_t seed = 1;
    /// Real seconds from the call to Initialize to the initialised event.
    double initializeLatency = 0.0;
    /// Real seconds from a load request (or the end of initialisation, if later) to its loaded or failed event.
    double loadLatency = 0.5;
    /// Real seconds the scripted presenter keeps a full-screen advertisement up.
    double showSeconds = 5.0;
    /// Whether a rewarded advertisement shown to its end grants its reward (scripted presenter).
    bool grantReward = true;
    /// The reward event comes before the hidden event (true) or right after it (false).
    bool rewardBeforeHidden = true;
    /// A full-screen showing raises the application pause step, true when it goes up and false when it closes
    /// (before its hidden event), as a phone's advertisement screen does.
    bool pauseOnShow = true;
    std::string rewardLabel = "Coins";
    int rewardAmount = 1;
    /// The code of an unfilled load.
    int noFillCode = static_cast<int>(AdErrorCode::NoFill);
    /// The code of a drawn display failure.
    int displayFailureCode = static_cast<int>(AdErrorCode::DisplayFailed);
    /// Scripted outcomes per format, used in order before the rates apply: loads (views too) and shows.
    std::map<AdFormat, std::vector<AdOutcome>> loadScript;
    std::map<AdFormat, std::vector<AdOutcome>> showScript;
};

/// Reads the "ads" section of a settings document (JSON with comments) over `settings`: a missing section keeps
/// everything; each entry of the wrong type or range is skipped with a line in `problems`. False, with `problems`
/// holding the reason, when the text is not a JSON object.
///     {"ads": {"fillRate": 1, "loadLatency": 0.5, "showSeconds": 5, "pauseOnShow": true,
///              "loadScript": {"Interstitial": ["NoFill", "ok", -7]}, "showScript": {"Rewarded": ["DisplayFailed"]}}}
/// Outcomes are "ok", an AdErrorCode name or an integer code; formats are AdFormat names.
bool ParseAdSettings(std::string_view text, AdSettings& settings, std::vector<std::string>& problems);

/// The simulated network's settings from a settings file: the defaults when the file does not exist; a file that
/// cannot be read or parsed, and each bad entry, logs one warning and keeps the defaults for what it covers.
AdSettings LoadAdSettings(const std::filesystem::path& path);

} // namespace bistro
