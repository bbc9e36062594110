#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace bistro {

namespace {

/// A segment's curve as a cubic in its parameter: (a + b t + c t^2 + d t^3) * scale.
struct Cubic {
    Vec3 a, b, c, d;
    float scale;

    Vec3 At(float t) const { return (a + b * t + c * (t * t) + d * (t * t * t)) * scale; }
};

} // namespace

TweenPath::TweenPath(std::vector<Vec3> points, PathType type, int resolution) : points_(std::move(points)) {
    if (points_.size() < 2) {
        return;
    }
    const bool linear = type == PathType::Linear;
    const int perSegment = linear ? 1 : std::max(resolution, 1) * ChordsPerSample;
    const size_t segments = points_.size() - 1;
    samples_.reserve(segments * static_cast<size_t>(perSegment) + 1);
    samples_.push_back({0.0f, points_.front()});
    for (size_t s = 0; s < segments; ++s) {
        const Vec3& p1 = points_[s];
        const Vec3& p2 = points_[s + 1];
        if (linear) {
            length_ += Distance(p1, p2);
            samples_.push_back({length_, p2});
            continue;
        }
        // Uniform Catmull-Rom; the missing neighbours at the ends are mirrored so the curve leaves and arrives
        // along its end segments.
        const Vec3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
        const Vec3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 * 2.0f - p1;
        const Cubic k{p1 * 2.0f, p2 - p0, p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3, p1 * 3.0f - p0 - p2 * 3.0f + p3,
                      0.5f};
        for (int j = 1; j <= perSegment; ++j) {
            const Vec3 p = k.At(static_cast<float>(j) / static_cast<float>(perSegment));
            length_ += Distance(samples_.back().point, p);
            samples_.push_back({length_, p});
        }
    }
}

Vec3 TweenPath::PointAt(float fraction) const {
    if (points_.empty()) {
        return Vec3::Zero();
    }
    if (!(length_ > 0.0f)) {
        return points_.front();
    }
    const float target = Mathf::Clamp01(fraction) * length_;
    // The first sample at or past the target; never the first, whose length is 0.
    const auto it = std::lower_bound(samples_.begin() + 1, samples_.end() - 1, target,
                                     [](const Sample& s, float value) { return s.length < value; });
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.length - a.length;
    return span > 0.0f ? LerpUnclamped(a.point, b.point, (target - a.length) / span) : a.point;
}

} // namespace bistro
