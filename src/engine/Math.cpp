#include <algorithm>
#include <cmath>

#include "core/math.h"

namespace rs {

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 a = axis.normalized();
    float half = degrees * kDegToRad * 0.5f;
    float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quat Quat::euler(Vec3 d) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return (axisAngle({0, 1, 0}, d.y) * axisAngle({1, 0, 0}, d.x) * axisAngle({0, 0, 1}, d.z))
        .normalized();
}

namespace {
float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0) a += 360.0f;
    if (a >= 360.0f - 1e-4f) a = 0;
    return a;
}
}  // namespace

Vec3 Quat::eulerAngles() const {
    // Inverse of euler(): rotation matrix of qy * qx * qz, read back as pitch, yaw, roll.
    Quat q = normalized();
    float sinPitch = 2.0f * (q.w * q.x - q.y * q.z);
    sinPitch = std::clamp(sinPitch, -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw, roll;
    if (std::abs(sinPitch) > 0.9999f) {
        // Gimbal lock: fold the roll into the yaw.
        yaw = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        roll = 0;
    } else {
        yaw = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        roll = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    return {wrapDegrees(pitch * kRadToDeg), wrapDegrees(yaw * kRadToDeg),
            wrapDegrees(roll * kRadToDeg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.lengthSquared() < 1e-12f) return identity();
    Vec3 r = cross(up, f).normalized();
    if (r.lengthSquared() < 1e-12f) r = cross(Vec3{1, 0, 0}, f).normalized();  // up along forward
    if (r.lengthSquared() < 1e-12f) r = cross(Vec3{0, 0, 1}, f).normalized();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f, converted to a quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

float angleBetween(Quat a, Quat b) {
    // atan2 of the difference keeps its precision for small angles, where acos of a dot
    // product near 1 loses it.
    Quat d = a.normalized().inverse() * b.normalized();
    float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return 2.0f * std::atan2(v, std::abs(d.w)) * kRadToDeg;
}

}  // namespace rs
