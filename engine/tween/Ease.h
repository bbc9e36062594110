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
/// The curves other than the default and Linear, for t strictly inside (0, 1).
float EvaluateCurve(Ease ease, float t);
/// The eased progress for linear progress t in [0, 1]: 0 at 0 and 1 at 1 for every curve; Back and Elastic
/// overshoot in between. An out-of-range enum value evaluates as the default.
inline float Evaluate(Ease ease, float t) {
    // The ends are exact for every curve, so a finished tween lands on its end value to the bit. The default and
    // Linear, which most tweens use, stay inline in the per-frame loop.
    if (t <= 0.0f) {
        return 0.0f;
    }
    if (t >= 1.0f) {
        return 1.0f;
    }
    if (ease == Ease::Unset || ease == Ease::OutQuad) {
        return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return ease == Ease::Linear ? t : EvaluateCurve(ease, t);
}
} // namespace Easing

} // namespace bistro
