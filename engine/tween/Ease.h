#pragma once

#include "engine/core/EnumInfo.h"

namespace bistro {

/// The easing curves a tween can follow, by the names scene data uses. Unset (the value of a field nobody set)
/// means the tween layer's default, OutQuad.
enum class Ease {
    Unset,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};
BISTRO_ENUM(Ease, Unset, Linear, InSine, OutSine, InOutSine, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic,
            InQuart, OutQuart, InOutQuart, InQuint, OutQuint, InOutQuint, InExpo, OutExpo, InOutExpo, InCirc, OutCirc,
            InOutCirc, InElastic, OutElastic, InOutElastic, InBack, OutBack, InOutBack, InBounce, OutBounce,
            InOutBounce)

/// How a looping tween starts each new leg: from its start again, or back the way it came.
enum class LoopType { Restart, Yoyo };
BISTRO_ENUM(LoopType, Restart, Yoyo)

namespace Easing {
/// The ease used for Unset.
inline constexpr Ease Default = Ease::OutQuad;
/// The eased progress for linear progress t in [0, 1]: 0 at 0 and 1 at 1 for every curve; Back and Elastic
/// overshoot in between. An out-of-range enum value evaluates as the default.
float Evaluate(Ease ease, float t);
} // namespace Easing

} // namespace bistro
