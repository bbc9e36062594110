#pragma once

#include <cmath>
#include <concepts>

// The frame is left-handed: X right, Y up, Z forward, angles in degrees. Rotations follow the usual quaternion
// algebra on these coordinates, so a positive angle about +Y turns +Z toward +X, about +X turns +Z toward -Y
// (the view tilts down) and about +Z turns +Y toward -X.

namespace bistro {

namespace detail {
/// Shorter vectors have no meaningful direction (and dividing by their length amplifies noise).
inline constexpr float kMinNormalizeLength = 1e-5f;
/// Degrees to radians in double, for the rotations built from angles.
inline constexpr double kDeg2RadD = 3.14159265358979323846 / 180.0;
} // namespace detail

/// Scalar helpers in degrees and the game's conventions.
namespace Mathf {

inline constexpr float PI = 3.14159265358979323846f;
/// Multiply degrees by this to get radians.
inline constexpr float Deg2Rad = PI / 180.0f;
/// Multiply radians by this to get degrees.
inline constexpr float Rad2Deg = 180.0f / PI;

/// `value` limited to [min, max].
inline constexpr float Clamp(float value, float min, float max) {
    return value < min ? min : (value > max ? max : value);
}
/// `value` limited to [min, max], for integers. A template so that mixed calls such as Clamp(x, 0, 1) with a float
/// x take the float form.
template <std::integral T> constexpr T Clamp(T value, T min, T max) {
    return value < min ? min : (value > max ? max : value);
}
/// `value` limited to [0, 1].
inline constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
/// From a to b by t, with t limited to [0, 1].
inline constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
/// From a to b by t, extrapolating outside [0, 1].
inline constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where value lies between a and b, in [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float value) {
    return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
}
/// current moved toward target by at most maxDelta, never past it (a negative maxDelta moves away).
float MoveTowards(float current, float target, float maxDelta);
/// t wrapped into [0, length): Repeat(-1, 360) == 359. length must be positive.
float Repeat(float t, float length);
/// The shortest signed turn from current to target, in (-180, 180].
float DeltaAngle(float current, float target);
/// a and b equal within 1e-6 of the larger magnitude, and within 1e-6 absolute for magnitudes below 1.
bool Approximately(float a, float b);
/// -1 for negative values, 1 otherwise (0 included).
inline constexpr float Sign(float value) { return value < 0.0f ? -1.0f : 1.0f; }

} // namespace Mathf

/// A 2D vector (screen points, touch deltas, axes).
struct Vec2 {
    float x = 0, y = 0;

    /// (0, 0).
    static constexpr Vec2 Zero() { return {0, 0}; }
    /// (1, 1).
    static constexpr Vec2 One() { return {1, 1}; }

    /// Euclidean length.
    float Length() const { return std::sqrt(x * x + y * y); }
    /// Squared length (no square root).
    constexpr float SqrLength() const { return x * x + y * y; }
    /// The unit vector in this direction; zero for a vector too short to have one.
    Vec2 Normalized() const {
        const float len = Length();
        return len > detail::kMinNormalizeLength ? Vec2{x / len, y / len} : Zero();
    }

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vec2& operator+=(Vec2 o) { return *this = *this + o; }
    constexpr Vec2& operator-=(Vec2 o) { return *this = *this - o; }
    constexpr Vec2& operator*=(float s) { return *this = *this * s; }
    constexpr Vec2& operator/=(float s) { return *this = *this / s; }
    /// Exact component equality; compare computed values with a tolerance instead.
    constexpr bool operator==(const Vec2&) const = default;
};

constexpr Vec2 operator*(float s, Vec2 v) { return v * s; }
/// Dot product.
constexpr float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// Distance between two points.
inline float Distance(Vec2 a, Vec2 b) { return (a - b).Length(); }
/// From a to b by t, with t limited to [0, 1].
constexpr Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
/// From a to b by t, extrapolating outside [0, 1].
constexpr Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }

/// A 3D vector in the left-handed frame (positions, directions, Euler angles, scales).
struct Vec3 {
    float x = 0, y = 0, z = 0;

    /// (0, 0, 0).
    static constexpr Vec3 Zero() { return {0, 0, 0}; }
    /// (1, 1, 1).
    static constexpr Vec3 One() { return {1, 1, 1}; }
    /// (0, 1, 0).
    static constexpr Vec3 Up() { return {0, 1, 0}; }
    /// (0, -1, 0).
    static constexpr Vec3 Down() { return {0, -1, 0}; }
    /// (0, 0, 1).
    static constexpr Vec3 Forward() { return {0, 0, 1}; }
    /// (0, 0, -1).
    static constexpr Vec3 Back() { return {0, 0, -1}; }
    /// (1, 0, 0).
    static constexpr Vec3 Right() { return {1, 0, 0}; }
    /// (-1, 0, 0).
    static constexpr Vec3 Left() { return {-1, 0, 0}; }

    /// Euclidean length.
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    /// Squared length (no square root).
    constexpr float SqrLength() const { return x * x + y * y + z * z; }
    /// The unit vector in this direction; zero for a vector too short to have one.
    Vec3 Normalized() const {
        const float len = Length();
        return len > detail::kMinNormalizeLength ? Vec3{x / len, y / len, z / len} : Zero();
    }

    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(Vec3 o) { return *this = *this + o; }
    constexpr Vec3& operator-=(Vec3 o) { return *this = *this - o; }
    constexpr Vec3& operator*=(float s) { return *this = *this * s; }
    constexpr Vec3& operator/=(float s) { return *this = *this / s; }
    /// Exact component equality; compare computed values with a tolerance instead.
    constexpr bool operator==(const Vec3&) const = default;
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
/// Dot product.
constexpr float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// Cross product in the left-handed frame: Cross(Up, Forward) == Right.
constexpr Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
/// Component-wise product (applies a scale).
constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
/// Distance between two points.
inline float Distance(Vec3 a, Vec3 b) { return (a - b).Length(); }
/// From a to b by t, with t limited to [0, 1].
constexpr Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Mathf::Clamp01(t); }
/// From a to b by t, extrapolating outside [0, 1].
constexpr Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

/// A rotation as a unit quaternion; the default is no rotation.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    /// No rotation.
    static constexpr Quat Identity() { return {0, 0, 0, 1}; }
    /// The rotation by these Euler angles in degrees: roll about Z first, then pitch about X, then yaw about Y
    /// (Euler(e) == AngleAxis(e.y, Up) * AngleAxis(e.x, Right) * AngleAxis(e.z, Forward)).
    static Quat Euler(Vec3 degrees);
    static Quat Euler(float x, float y, float z) { return Euler(Vec3{x, y, z}); }
    /// The rotation by `degrees` about `axis` (any length but zero; a zero axis gives the identity).
    static Quat AngleAxis(float degrees, Vec3 axis);
    /// The rotation that turns Forward to `forward` and Up as close to `up` as it can go. A zero forward gives
    /// the identity; a forward parallel to up gives the shortest turn from Forward to it.
    static Quat LookRotation(Vec3 forward, Vec3 up = Vec3::Up());
    /// The shortest rotation that turns direction `from` to direction `to`.
    static Quat FromToRotation(Vec3 from, Vec3 to);
    /// Spherical interpolation along the shorter arc, with t limited to [0, 1].
    static Quat Slerp(Quat a, Quat b, float t);
    /// The same without the limit: t outside [0, 1] carries on past the ends (overshooting eases).
    static Quat SlerpUnclamped(Quat a, Quat b, float t);

    /// The Euler angles of this rotation in degrees, each in [0, 360), such that Euler(ToEuler()) is this
    /// rotation. Pitch comes out in [0, 90] or [270, 360); with the pitch at +-90 the yaw reads 0 and the whole
    /// turn about the vertical goes to the roll.
    Vec3 ToEuler() const;
    /// The inverse rotation (the conjugate, for a unit quaternion).
    Quat Inverse() const;
    /// This quaternion scaled to unit length; the identity when it has none.
    Quat Normalized() const;

    /// The rotation `o` followed by this one.
    constexpr Quat operator*(const Quat& o) const {
        return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
                w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
    }
    /// `v` rotated by this rotation.
    constexpr Vec3 operator*(Vec3 v) const {
        const Vec3 u{x, y, z};
        const Vec3 t = 2.0f * Cross(u, v);
        return v + w * t + Cross(u, t);
    }
    /// Exact component equality; q and -q are the same rotation but compare unequal (use Angle).
    constexpr bool operator==(const Quat&) const = default;
};

/// Dot product of the quaternions' four components.
constexpr float Dot(const Quat& a, const Quat& b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// The shorter arc between two fixed rotations, with its angle worked out once: a rotation tween steps along it
/// every frame for two sines, where a fresh slerp also pays an arc cosine and a third sine.
class SlerpArc {
public:
    SlerpArc() = default;
    SlerpArc(Quat a, Quat b);
    /// The rotation at t (a at 0, b at 1), carrying on past the ends outside [0, 1]; Quat::SlerpUnclamped's value.
    Quat At(float t) const;

private:
    Quat a_;
    Quat b_;             ///< the far end, negated if needed so the arc is the shorter one
    float theta_ = 0.0f; ///< the arc's angle in radians; 0 for nearly equal ends, blended linearly
    float sinTheta_ = 0.0f;
};

// The rotations that per-frame code builds and combines are inline: an out-of-line call would cost more than the
// arithmetic.

inline Quat Quat::Euler(Vec3 degrees) {
    // Composed in double so the round trip through ToEuler loses no more than the float storage.
    struct D {
        double x, y, z, w;
    };
    auto mul = [](const D& a, const D& b) {
        return D{a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                 a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    };
    const double hx = degrees.x * detail::kDeg2RadD * 0.5;
    const double hy = degrees.y * detail::kDeg2RadD * 0.5;
    const double hz = degrees.z * detail::kDeg2RadD * 0.5;
    const D q = mul(mul(D{0, std::sin(hy), 0, std::cos(hy)}, D{std::sin(hx), 0, 0, std::cos(hx)}),
                    D{0, 0, std::sin(hz), std::cos(hz)});
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z), static_cast<float>(q.w)};
}

inline Quat Quat::AngleAxis(float degrees, Vec3 axis) {
    const Vec3 a = axis.Normalized();
    if (a == Vec3::Zero()) {
        return Identity();
    }
    // In float: per-frame turns build one of these each step, and the result is stored in float anyway.
    const float half = degrees * (Mathf::Deg2Rad * 0.5f);
    const float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

inline Quat Quat::Inverse() const {
    const float n = Dot(*this, *this);
    if (n == 0) {
        return Identity();
    }
    return {-x / n, -y / n, -z / n, w / n};
}

inline Quat Quat::Normalized() const {
    const float n = std::sqrt(Dot(*this, *this));
    if (n < 1e-12f) {
        return Identity();
    }
    return {x / n, y / n, z / n, w / n};
}
/// The angle in degrees of the smallest turn from a to b, in [0, 180].
float Angle(const Quat& a, const Quat& b);

/// A half-line; the constructor makes the direction unit length so GetPoint measures distances.
struct Ray {
    Vec3 origin;
    Vec3 direction = Vec3::Forward();

    Ray() = default;
    Ray(Vec3 from, Vec3 towards) : origin(from), direction(towards.Normalized()) {}
    /// The point `distance` along the ray.
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

/// A linear RGBA colour with components nominally in [0, 1].
struct Color {
    float r = 0, g = 0, b = 0, a = 1;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    /// Transparent black.
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    constexpr bool operator==(const Color&) const = default;
};

/// From a to b by t on every component, extrapolating outside [0, 1].
constexpr Color LerpUnclamped(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
/// From a to b by t on every component, with t limited to [0, 1].
constexpr Color Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }

/// A 4x4 matrix stored column-major (m[column * 4 + row]), acting on column vectors: world = M * local.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    /// The identity.
    static constexpr Mat4 Identity() { return {}; }
    /// A translation by t.
    static Mat4 Translation(Vec3 t);
    /// The rotation r.
    static Mat4 Rotation(const Quat& r);
    /// A scale by s along the axes.
    static Mat4 Scaling(Vec3 s);
    /// Scale, then rotate, then translate: TRS(t, r, s) * p == t + r * Scale(s, p).
    static Mat4 TRS(Vec3 t, const Quat& r, Vec3 s);

    /// The element at row, column.
    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }
    /// The 16 floats in column-major order (for upload to graphics APIs).
    const float* Data() const { return m; }

    /// The transform `o` followed by this one.
    Mat4 operator*(const Mat4& o) const;
    /// The inverse; a singular matrix (a zero scale) gives a matrix of non-finite values.
    Mat4 Inverse() const;
    /// The transpose.
    Mat4 Transposed() const;
    /// The point p transformed, with the projective divide when the bottom row is not (0, 0, 0, 1).
    Vec3 MultiplyPoint(Vec3 p) const;
    /// The direction v transformed by the upper 3x3 part (no translation).
    Vec3 MultiplyVector(Vec3 v) const;
    /// The translation part (where the origin goes).
    Vec3 GetPosition() const { return {m[12], m[13], m[14]}; }
    constexpr bool operator==(const Mat4&) const = default;
};

} // namespace bistro
