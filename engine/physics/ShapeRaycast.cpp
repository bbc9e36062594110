#include "engine/physics/ShapeRaycast.h"

#include <algorithm>
#include <cmath>

namespace bistro {
namespace {

// The ray in the solid's own frame, in double precision: the float scene coordinates lose nothing, and the
// quadratics below keep their last digits when the ray starts far away.
struct LocalRay {
    double o[3];
    double d[3];
};

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Entry into the box of half-size `half` centred on the origin (slabs). `axis` gets the face's axis, `side` its sign.
bool Box(const LocalRay& r, const btVector3& half, double& t, int& axis, double& side) {
    double enter = -INFINITY;
    double leave = INFINITY;
    for (int i = 0; i < 3; ++i) {
        const double h = half[i];
        if (r.d[i] == 0.0) {
            if (std::abs(r.o[i]) > h) {
                return false;
            }
            continue;
        }
        const double inv = 1.0 / r.d[i];
        double t0 = (-h - r.o[i]) * inv;
        double t1 = (h - r.o[i]) * inv;
        if (t0 > t1) {
            std::swap(t0, t1);
        }
        if (t0 > enter) {
            enter = t0;
            axis = i;
            side = r.d[i] > 0.0 ? -1.0 : 1.0;
        }
        leave = std::min(leave, t1);
    }
    if (!(enter <= leave) || enter < 0.0) {
        return false;
    }
    t = enter;
    return true;
}

// Entry into the sphere of `radius` around `centre`: from the ray's closest approach, which keeps the difference
// of the squares exact for far origins.
bool Sphere(const LocalRay& r, const double centre[3], double radius, double& t) {
    const double o[3] = {r.o[0] - centre[0], r.o[1] - centre[1], r.o[2] - centre[2]};
    const double along = -Dot(o, r.d);
    double miss2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double c = o[i] + along * r.d[i];
        miss2 += c * c;
    }
    const double chord2 = radius * radius - miss2;
    if (chord2 < 0.0) {
        return false;
    }
    const double enter = along - std::sqrt(chord2);
    if (enter < 0.0) {
        return false;
    }
    t = enter;
    return true;
}

// Entry into the capsule around the segment from -half to +half on `axis`: the nearer of the side (where it lies
// between the ends) and the two end spheres, the ray starting outside all three.
bool Capsule(const LocalRay& r, int axis, double half, double radius, double& t) {
    bool found = false;
    const int a = (axis + 1) % 3;
    const int b = (axis + 2) % 3;
    const double across2 = r.d[a] * r.d[a] + r.d[b] * r.d[b];
    if (across2 > 0.0) {
        // Closest approach to the axis line in the plane across it, as for the sphere.
        const double along = -(r.o[a] * r.d[a] + r.o[b] * r.d[b]) / across2;
        const double ca = r.o[a] + along * r.d[a];
        const double cb = r.o[b] + along * r.d[b];
        const double chord2 = (radius * radius - (ca * ca + cb * cb)) / across2;
        if (chord2 >= 0.0) {
            const double enter = along - std::sqrt(chord2);
            const double height = r.o[axis] + enter * r.d[axis];
            if (enter >= 0.0 && std::abs(height) <= half) {
                t = enter;
                found = true;
            }
        }
    }
    for (const double end : {-half, half}) {
        double centre[3] = {0, 0, 0};
        centre[axis] = end;
        double enter = 0.0;
        if (Sphere(r, centre, radius, enter) && (!found || enter < t)) {
            t = enter;
            found = true;
        }
    }
    return found;
}

} // namespace

bool ShapeRaycast::Cast(const ColliderShape& shape, const btTransform& pose, const btVector3& from,
                        const btVector3& direction, float maxDistance, ShapeHit& hit) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3 offset = from - pose.getOrigin();
    LocalRay r;
    for (int i = 0; i < 3; ++i) {
        // Row i of the transposed basis is column i: the local axes in world space.
        r.o[i] = static_cast<double>(basis[0][i]) * offset.x() + static_cast<double>(basis[1][i]) * offset.y() +
                 static_cast<double>(basis[2][i]) * offset.z();
        r.d[i] = static_cast<double>(basis[0][i]) * direction.x() + static_cast<double>(basis[1][i]) * direction.y() +
                 static_cast<double>(basis[2][i]) * direction.z();
    }
    double t = 0.0;
    btVector3 normal(0, 0, 0);
    switch (shape.kind) {
    case ColliderShape::Kind::Box: {
        int axis = 0;
        double side = 1.0;
        if (!Box(r, btVector3(shape.size.x, shape.size.y, shape.size.z) * 0.5f, t, axis, side)) {
            return false;
        }
        normal[axis] = static_cast<btScalar>(side);
        break;
    }
    case ColliderShape::Kind::Sphere: {
        const double centre[3] = {0, 0, 0};
        if (!Sphere(r, centre, shape.radius, t)) {
            return false;
        }
        normal = btVector3(static_cast<btScalar>(r.o[0] + t * r.d[0]), static_cast<btScalar>(r.o[1] + t * r.d[1]),
                           static_cast<btScalar>(r.o[2] + t * r.d[2]));
        break;
    }
    case ColliderShape::Kind::Capsule: {
        const double half = std::max(0.0, static_cast<double>(shape.height) * 0.5 - shape.radius);
        if (!Capsule(r, shape.direction, half, shape.radius, t)) {
            return false;
        }
        double p[3] = {r.o[0] + t * r.d[0], r.o[1] + t * r.d[1], r.o[2] + t * r.d[2]};
        p[shape.direction] -= std::clamp(p[shape.direction], -half, half);
        normal = btVector3(static_cast<btScalar>(p[0]), static_cast<btScalar>(p[1]), static_cast<btScalar>(p[2]));
        break;
    }
    }
    if (!(t < static_cast<double>(maxDistance))) {
        return false;
    }
    hit.distance = static_cast<float>(t);
    const btScalar length = normal.length();
    hit.normal = length > 0 ? basis * (normal / length) : -direction;
    return true;
}

} // namespace bistro
