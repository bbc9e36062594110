#include "engine/tween/TweenPath.h"

#include <algorithm>

namespace bistro {

TweenPath::TweenPath(std::vector<Vec3> points, PathType type, int resolution)
    : points_(std::move(points)), type_(type) {
    if (points_.size() < 2) {
        return;
    }
    const int perSegment = type_ == PathType::Linear ? 1 : std::max(resolution, 1);
    const int segments = static_cast<int>(points_.size()) - 1;
    cubics_.reserve(static_cast<size_t>(segments));
    for (size_t s = 0; s + 1 < points_.size(); ++s) {
        const Vec3& p1 = points_[s];
        const Vec3& p2 = points_[s + 1];
        if (type_ == PathType::Linear) {
            cubics_.push_back({p1, p2 - p1, {}, {}});
            continue;
        }
        // Uniform Catmull-Rom; the missing neighbours at the ends are mirrored so the curve leaves and arrives
        // along its end segments.
        const Vec3 p0 = s > 0 ? points_[s - 1] : p1 * 2.0f - p2;
        const Vec3 p3 = s + 2 < points_.size() ? points_[s + 2] : p2 * 2.0f - p1;
        cubics_.push_back(
            {p1 * 2.0f, p2 - p0, p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3, p1 * 3.0f - p0 - p2 * 3.0f + p3});
    }
    samples_.reserve(static_cast<size_t>(segments * perSegment + 1));
    samples_.push_back({0.0f, 0, 0.0f});
    Vec3 previous = points_.front();
    for (int s = 0; s < segments; ++s) {
        for (int j = 1; j <= perSegment; ++j) {
            const float t = static_cast<float>(j) / static_cast<float>(perSegment);
            const Vec3 p = SegmentPoint(s, t);
            length_ += Distance(previous, p);
            samples_.push_back({length_, s, t});
            previous = p;
        }
    }
}

Vec3 TweenPath::SegmentPoint(int segment, float t) const {
    // Sampled several times per frame while the playhead is placed: the coefficients come from the constructor.
    const Cubic& k = cubics_[static_cast<size_t>(segment)];
    if (type_ == PathType::Linear) {
        return k.a + k.b * t;
    }
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (k.a + k.b * t + k.c * t2 + k.d * t3) * 0.5f;
}

Vec3 TweenPath::PointAt(float fraction) const {
    if (points_.empty()) {
        return Vec3::Zero();
    }
    if (samples_.empty() || !(length_ > 0.0f)) {
        return points_.front();
    }
    const float target = Mathf::Clamp01(fraction) * length_;
    auto it = std::lower_bound(samples_.begin(), samples_.end(), target,
                               [](const Sample& s, float value) { return s.length < value; });
    if (it == samples_.begin()) {
        return points_.front();
    }
    if (it == samples_.end()) {
        return points_.back();
    }
    const Sample& b = *it;
    const Sample& a = *(it - 1);
    const float span = b.length - a.length;
    const float want = target - a.length;
    // Samples of consecutive segments meet at t == 1 of the earlier one, which is t == 0 of the later.
    const float ta = a.segment == b.segment ? a.t : 0.0f;
    if (!(span > 0.0f)) {
        return SegmentPoint(b.segment, ta);
    }
    // The curve's speed changes within a sample span, so a linear guess at the parameter would make the speed
    // wobble near tight bends; a few false-position steps on the chord length from the span's start settle it.
    const Vec3 start = SegmentPoint(b.segment, ta);
    float lo = ta, hi = b.t, loErr = -want, hiErr = span - want;
    float t = ta + (b.t - ta) * (want / span);
    for (int i = 0; i < 3; ++i) {
        const float err = Distance(SegmentPoint(b.segment, t), start) - want;
        if (err < 0.0f) {
            lo = t;
            loErr = err;
        } else {
            hi = t;
            hiErr = err;
        }
        if (!(hiErr - loErr > 1e-7f)) {
            break;
        }
        t = lo + (hi - lo) * (-loErr / (hiErr - loErr));
    }
    return SegmentPoint(b.segment, t);
}

} // namespace bistro
