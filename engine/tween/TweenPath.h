#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace bistro {

/// The geometry of a path tween: a curve through points in order, measured by arc length so a fraction of the
/// path maps to a fraction of its length (even speed whatever the spacing of the points).
class TweenPath {
public:
    TweenPath() = default;
    /// A path through `points` (the first is where it starts), joined as `type` says, measured with `resolution`
    /// samples per segment (at least 1; straight segments are exact at any resolution).
    TweenPath(std::vector<Vec3> points, PathType type, int resolution);

    /// The point at `fraction` of the path length (limited to [0, 1]); the first point for an empty path.
    Vec3 PointAt(float fraction) const;
    /// The measured length.
    float Length() const { return length_; }

private:
    struct Sample {
        float length; ///< arc length from the start to this sample
        int segment;
        float t; ///< parameter within the segment
    };

    /// A segment's curve as a cubic in its parameter, worked out once: a + b t + c t^2 + d t^3 (halved for
    /// Catmull-Rom).
    struct Cubic {
        Vec3 a, b, c, d;
    };

    Vec3 SegmentPoint(int segment, float t) const;

    std::vector<Vec3> points_;
    std::vector<Cubic> cubics_;
    PathType type_ = PathType::CatmullRom;
    std::vector<Sample> samples_;
    float length_ = 0.0f;
};

} // namespace bistro
