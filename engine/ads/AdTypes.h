#pragma once

#include <string>
#include <utility>

#include "engine/core/EnumInfo.h"

namespace bistro {

/// The kinds of advertisement the service serves.
enum class AdFormat { Interstitial, Rewarded, AppOpen, Banner, MRec };
BISTRO_ENUM(AdFormat, Interstitial, Rewarded, AppOpen, Banner, MRec)

/// Where a banner or rectangle view sits on the screen.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    Centered,
    CenterLeft,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight
};
BISTRO_ENUM(AdViewPosition, TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter,
            BottomRight)

/// The service's named error codes. A service may report codes outside this list; AdError keeps any int.
enum class AdErrorCode {
    Unspecified,
    NoFill,
    NetworkError,
    NetworkTimeout,
    NotInitialized,
    InvalidAdUnit,
    NotReady,
    AlreadyShowing,
    DisplayFailed,
};
BISTRO_ENUM(AdErrorCode, Unspecified, NoFill, NetworkError, NetworkTimeout, NotInitialized, InvalidAdUnit, NotReady,
            AlreadyShowing, DisplayFailed)

/// A failed load or display as the service reports it.
struct AdError {
    /// A value of AdErrorCode, or any other number the service sends.
    int code = 0;
    /// The service's own description (free text from the service: never a format string).
    std::string message;

    AdError() = default;
    AdError(AdErrorCode named, std::string text = {}) : code(static_cast<int>(named)), message(std::move(text)) {}
    AdError(int raw, std::string text = {}) : code(raw), message(std::move(text)) {}

    /// The code's name in AdErrorCode ("NoFill"), or its signed decimal number when it has none ("-7").
    std::string CodeName() const { return EnumInfoOf<AdErrorCode>().NameOf(code); }
};

/// What the service tells about the advertisement an event concerns.
struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Interstitial;
    /// The network that filled the request.
    std::string networkName;
};

/// The reward of a rewarded advertisement.
struct AdReward {
    std::string label;
    int amount = 0;
};

/// What the service reports once it is initialised.
struct AdConfiguration {
    /// True when the advertisements come from the simulated network rather than a real one.
    bool simulated = true;
};

} // namespace bistro
