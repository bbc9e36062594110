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
    /// samples per segment (at least 1; straight segments are exact at any resolution). A curve is followed through
    /// a few chords per sample, which stay within a few millimetres of it on a path metres long.
    TweenPath(std::vector<Vec3> points, PathType type, int resolution);

    /// The point at `fraction` of the path length (limited to [0, 1]); the first point for an empty path.
    Vec3 PointAt(float fraction) const;
    /// The measured length.
    float Length() const { return length_; }

private:
    /// Chords per measuring sample on a curve: the chord leaves the curve by about curvature * step^2 / 8.
    static constexpr int ChordsPerSample = 4;

    /// A point on the path and the length of the chords from the start to it.
    struct Sample {
        float length;
        Vec3 point;
    };

    std::vector<Vec3> points_;
    /// Every corner of a straight path, or the points a curve is followed through; worked out once, so placing
    /// the target each frame is a binary search and a lerp.
    std::vector<Sample> samples_;
    float length_ = 0.0f;
};

} // namespace bistro
