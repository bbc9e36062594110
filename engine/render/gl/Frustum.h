#pragma once

#include <array>

#include "engine/core/Math.h"

namespace bistro {

/// The clip volume of a view-projection as six planes, to drop objects wholly outside the view before they cost a
/// vertex, and the matrix measures the renderer needs to pick a level of detail and a winding for each object.
class Frustum {
public:
    /// The planes of `viewProjection`'s clip volume.
    explicit Frustum(const Mat4& viewProjection);

    /// False only when a primitive drawn with `model` lies wholly outside: every primitive fits the unit cube about
    /// its origin, whose image lies within half the summed lengths of the model's axes from the model's origin.
    bool MayContain(const Mat4& model) const;

    /// Half the summed lengths of the model's axes: the radius about its origin that holds the unit cube's image.
    static float BoundingRadius(const Mat4& model);
    /// The longest of the model's three axes (the world length of a unit along it).
    static float LongestAxis(const Mat4& model);
    /// True when the upper 3x3 part of `m` mirrors (a negative determinant), which turns triangles' winding over.
    static bool Mirrors(const Mat4& m);
    /// True when the whole 4x4 matrix `m` has a negative determinant.
    static bool Mirrors4(const Mat4& m);

private:
    std::array<std::array<float, 4>, 6> planes_{};
};

} // namespace bistro
