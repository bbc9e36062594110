#include "engine/core/Math.h"

#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>
#include <glm/mat4x4.hpp>

namespace bistro {

namespace {

// Below this cos(pitch) the yaw and roll axes line up; the decomposition then gives the whole vertical turn to
// the roll. It sits well above the rounding noise of a float quaternion (about 1e-7) so an exact +-90 pitch built
// from Euler angles reads back as one.
constexpr double kGimbalLockCos = 1e-5;

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad2Deg = 180.0 / kPi;

float WrapDegrees(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) {
        d += 360.0;
    }
    const auto f = static_cast<float>(d);
    // A tiny negative angle wraps to just under 360, which float storage rounds up to 360 itself.
    return f >= 360.0f ? 0.0f : f;
}

// The quaternion of the rotation matrix with columns r, u, f (the images of Right, Up and Forward).
Quat FromBasis(Vec3 r, Vec3 u, Vec3 f) {
    const float m00 = r.x, m01 = u.x, m02 = f.x;
    const float m10 = r.y, m11 = u.y, m12 = f.y;
    const float m20 = r.z, m21 = u.z, m22 = f.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Divide by the largest of the four candidates to stay away from cancellation.
    if (trace > 0) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}

glm::mat4 ToGlm(const Mat4& a) { return glm::make_mat4(a.m); }

Mat4 FromGlm(const glm::mat4& g) {
    Mat4 r;
    std::memcpy(r.m, glm::value_ptr(g), sizeof r.m);
    return r;
}

} // namespace

namespace Mathf {

float MoveTowards(float current, float target, float maxDelta) {
    const float delta = target - current;
    if (std::abs(delta) <= maxDelta) {
        return target;
    }
    return current + Sign(delta) * maxDelta;
}

float Repeat(float t, float length) {
    const double l = length;
    double r = t - std::floor(t / l) * l;
    r = std::clamp(r, 0.0, l);
    const auto f = static_cast<float>(r);
    return f >= length ? 0.0f : f;
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    return d;
}

bool Approximately(float a, float b) {
    const float scale = std::max({1.0f, std::abs(a), std::abs(b)});
    return std::abs(a - b) <= 1e-6f * scale;
}

} // namespace Mathf

Vec3 Quat::ToEuler() const {
    // Decomposed in double so the round trip through Euler loses no more than the float storage.
    double n = std::sqrt(double(x) * x + double(y) * y + double(z) * z + double(w) * w);
    if (n == 0) {
        return {};
    }
    const double qx = x / n, qy = y / n, qz = z / n, qw = w / n;
    // Rows of R = Ry(yaw) * Rx(pitch) * Rz(roll); only the entries the decomposition reads.
    const double r00 = 1 - 2 * (qy * qy + qz * qz), r01 = 2 * (qx * qy - qz * qw), r02 = 2 * (qx * qz + qy * qw);
    const double r12 = 2 * (qy * qz - qx * qw);
    const double r20 = 2 * (qx * qz - qy * qw), r21 = 2 * (qy * qz + qx * qw), r22 = 1 - 2 * (qx * qx + qy * qy);
    // R's third column is (sin yaw cos pitch, -sin pitch, cos yaw cos pitch).
    const double yaw = std::hypot(r02, r22) < kGimbalLockCos ? 0.0 : std::atan2(r02, r22);
    // Undo the yaw, M = Ry(-yaw) * R = Rx(pitch) * Rz(roll), and read pitch and roll from M. Taking roll from M
    // rather than from R keeps the triple an exact decomposition even where the yaw is poorly conditioned.
    const double cy = std::cos(yaw), sy = std::sin(yaw);
    const double m00 = cy * r00 - sy * r20, m01 = cy * r01 - sy * r21, m22 = sy * r02 + cy * r22;
    const double pitch = std::atan2(-r12, m22);
    const double roll = std::atan2(-m01, m00);
    return {WrapDegrees(pitch * kRad2Deg), WrapDegrees(yaw * kRad2Deg), WrapDegrees(roll * kRad2Deg)};
}

Quat Quat::FromToRotation(Vec3 from, Vec3 to) {
    const Vec3 f = from.Normalized();
    const Vec3 t = to.Normalized();
    if (f == Vec3::Zero() || t == Vec3::Zero()) {
        return Identity();
    }
    const float d = Dot(f, t);
    if (d < -1.0f + 1e-6f) {
        // Opposite directions: any axis perpendicular to `from` gives a half turn.
        Vec3 axis = Cross(Vec3::Right(), f);
        if (axis.SqrLength() < 1e-6f) {
            axis = Cross(Vec3::Up(), f);
        }
        return AngleAxis(180.0f, axis);
    }
    const Vec3 c = Cross(f, t);
    return Quat{c.x, c.y, c.z, 1.0f + d}.Normalized();
}

Quat Quat::LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 f = forward.Normalized();
    if (f == Vec3::Zero()) {
        return Identity();
    }
    Vec3 r = Cross(up, f);
    if (r.SqrLength() < 1e-12f) {
        return FromToRotation(Vec3::Forward(), f);
    }
    r = r.Normalized();
    return FromBasis(r, Cross(f, r), f);
}

Quat Quat::Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Quat Quat::SlerpUnclamped(Quat a, Quat b, float t) { return SlerpArc(a, b).At(t); }

SlerpArc::SlerpArc(Quat a, Quat b) : a_(a) {
    float d = Dot(a, b);
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    b_ = b;
    // Nearly equal rotations: sin(theta) vanishes, and a normalised linear blend is exact enough.
    if (d < 0.9995f) {
        theta_ = std::acos(std::min(d, 1.0f));
        sinTheta_ = std::sin(theta_);
    }
}

Quat SlerpArc::At(float t) const {
    float wa = 1.0f - t;
    float wb = t;
    if (theta_ != 0.0f) {
        wa = std::sin((1.0f - t) * theta_) / sinTheta_;
        wb = std::sin(t * theta_) / sinTheta_;
    }
    const Quat& a = a_;
    const Quat& b = b_;
    return Quat{wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w}.Normalized();
}

float Angle(const Quat& a, const Quat& b) {
    // The angle of a^-1 * b from its vector and scalar parts: atan2 stays accurate for small angles, where
    // acos of the dot product loses most of its digits.
    const Quat r = a.Normalized().Inverse() * b.Normalized();
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::abs(r.w)) * Mathf::Rad2Deg;
}

Mat4 Mat4::Translation(Vec3 t) {
    Mat4 r;
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::Rotation(const Quat& q) {
    // The columns are the images of the axes.
    const Vec3 columns[3] = {q * Vec3::Right(), q * Vec3::Up(), q * Vec3::Forward()};
    Mat4 r;
    for (int c = 0; c < 3; ++c) {
        r(0, c) = columns[c].x;
        r(1, c) = columns[c].y;
        r(2, c) = columns[c].z;
    }
    return r;
}

Mat4 Mat4::Scaling(Vec3 s) {
    Mat4 r;
    r.m[0] = s.x;
    r.m[5] = s.y;
    r.m[10] = s.z;
    return r;
}

Mat4 Mat4::TRS(Vec3 t, const Quat& q, Vec3 s) {
    Mat4 r = Rotation(q);
    for (int row = 0; row < 3; ++row) {
        r(row, 0) *= s.x;
        r(row, 1) *= s.y;
        r(row, 2) *= s.z;
    }
    r.m[12] = t.x;
    r.m[13] = t.y;
    r.m[14] = t.z;
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) {
                sum += (*this)(row, k) * o(k, c);
            }
            r(row, c) = sum;
        }
    }
    return r;
}

Mat4 Mat4::Inverse() const { return FromGlm(glm::inverse(ToGlm(*this))); }

Mat4 Mat4::Transposed() const { return FromGlm(glm::transpose(ToGlm(*this))); }

Vec3 Mat4::MultiplyPoint(Vec3 p) const {
    const Mat4& a = *this;
    const Vec3 v{a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
                 a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
                 a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
    const float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    return w == 1.0f ? v : v / w;
}

Vec3 Mat4::MultiplyVector(Vec3 v) const {
    const Mat4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

} // namespace bistro
