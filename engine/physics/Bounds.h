#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace bistro {

/// An axis-aligned box in world space, given by its centre and half-size.
struct Bounds {
    Vec3 center;
    /// Half the size along each axis; never negative.
    Vec3 extents;

    Bounds() = default;
    /// The box centred on `middle` with the full `size` along each axis.
    Bounds(Vec3 middle, Vec3 size) : center(middle), extents(size * 0.5f) {}

    /// The full size along each axis.
    Vec3 size() const { return extents * 2.0f; }
    /// The corner with the smallest coordinates.
    Vec3 min() const { return center - extents; }
    /// The corner with the largest coordinates.
    Vec3 max() const { return center + extents; }
    /// True when `point` lies inside the box or on its surface.
    bool Contains(Vec3 point) const {
        const Vec3 d = point - center;
        return std::abs(d.x) <= extents.x && std::abs(d.y) <= extents.y && std::abs(d.z) <= extents.z;
    }
    /// Grows the box just enough to hold `point`.
    void Encapsulate(Vec3 point) {
        const Vec3 lo{std::min(min().x, point.x), std::min(min().y, point.y), std::min(min().z, point.z)};
        const Vec3 hi{std::max(max().x, point.x), std::max(max().y, point.y), std::max(max().z, point.z)};
        center = (lo + hi) * 0.5f;
        extents = (hi - lo) * 0.5f;
    }
};

} // namespace bistro
