/*
 * Reduces a view-projection to six planes and tests a sphere around each model against them. The
 * constructor scales the planes so that their values are distances, which MayContain relies on
 * when it compares them with BoundingRadius. The static measures read only the matrix they are
 * given and work without a Frustum.
 */
#include "engine/render/gl/Frustum.h"

#include <algorithm>
#include <cmath>

namespace bistro {
namespace {

// Columns hold the images of the model's axes, so a column's length is the scale along that axis,
// without its sign.
float AxisLength(const Mat4& model, int column) {
    return std::sqrt(model(0, column) * model(0, column) + model(1, column) * model(1, column) +
                     model(2, column) * model(2, column));
}

} // namespace

Frustum::Frustum(const Mat4& viewProjection) {
    // Each plane is the last row plus or minus one of the others (a point is inside when -w <= x, y, z <= w).
    auto row = [&](int r) {
        return std::array<float, 4>{viewProjection(r, 0), viewProjection(r, 1), viewProjection(r, 2),
                                    viewProjection(r, 3)};
    };
    const std::array<float, 4> w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        const std::array<float, 4> a = row(axis);
        for (int side = 0; side < 2; ++side) {
            std::array<float, 4>& plane = planes_[static_cast<size_t>(axis * 2 + side)];
            const float sign = side == 0 ? 1.0f : -1.0f;
            for (size_t k = 0; k < 4; ++k) {
                plane[k] = w[k] + sign * a[k];
            }
            // Dividing all four terms by the normal's length makes the plane's value a distance:
            // (2, 0, 0, 4) becomes (1, 0, 0, 2), and x = -3 gives -1. A zero normal stays unscaled
            // to avoid dividing by zero.
            const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
            if (length > 0.0f) {
                for (float& v : plane) {
                    v /= length;
                }
            }
        }
    }
}

bool Frustum::MayContain(const Mat4& model) const {
    const float radius = BoundingRadius(model);
    // An infinite or NaN radius can't be compared usefully, so the object is kept.
    if (!std::isfinite(radius)) {
        return true;
    }
    const float x = model(0, 3), y = model(1, 3), z = model(2, 3);
    return std::all_of(planes_.begin(), planes_.end(),
                       [&](const std::array<float, 4>& p) { return p[0] * x + p[1] * y + p[2] * z + p[3] >= -radius; });
}

float Frustum::BoundingRadius(const Mat4& model) {
    return 0.5f * (AxisLength(model, 0) + AxisLength(model, 1) + AxisLength(model, 2));
}

float Frustum::LongestAxis(const Mat4& model) {
    return std::max({AxisLength(model, 0), AxisLength(model, 1), AxisLength(model, 2)});
}

bool Frustum::Mirrors(const Mat4& m) {
    const float det = m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) -
                      m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
                      m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
    // A scale of (-1, 1, 1) gives -1 and mirrors; (-1, -1, 1) gives 1 and doesn't, nor does a
    // flattened model with determinant 0.
    return det < 0.0f;
}

bool Frustum::Mirrors4(const Mat4& m) {
    // Laplace expansion over the 2x2 minors of the top two rows and the bottom two.
    const float s0 = m(0, 0) * m(1, 1) - m(1, 0) * m(0, 1), s1 = m(0, 0) * m(1, 2) - m(1, 0) * m(0, 2);
    const float s2 = m(0, 0) * m(1, 3) - m(1, 0) * m(0, 3), s3 = m(0, 1) * m(1, 2) - m(1, 1) * m(0, 2);
    const float s4 = m(0, 1) * m(1, 3) - m(1, 1) * m(0, 3), s5 = m(0, 2) * m(1, 3) - m(1, 2) * m(0, 3);
    const float c5 = m(2, 2) * m(3, 3) - m(3, 2) * m(2, 3), c4 = m(2, 1) * m(3, 3) - m(3, 1) * m(2, 3);
    const float c3 = m(2, 1) * m(3, 2) - m(3, 1) * m(2, 2), c2 = m(2, 0) * m(3, 3) - m(3, 0) * m(2, 3);
    const float c1 = m(2, 0) * m(3, 2) - m(3, 0) * m(2, 2), c0 = m(2, 0) * m(3, 1) - m(3, 0) * m(2, 1);
    // Each top minor multiplies the bottom minor of the two columns it leaves out: s0 takes
    // columns 0 and 1, c5 takes 2 and 3.
    return s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0 < 0.0f;
}

} // namespace bistro
