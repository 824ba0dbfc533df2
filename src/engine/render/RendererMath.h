#pragma once
// Column-major 4x4 matrices for the renderer, built from the scene's own vectors and
// rotations. The scene is left-handed (x right, y up, z forward); the view matrix maps the
// camera's forward to -z, as OpenGL's clip space expects, so the mirror lives in one place.
#include <array>
#include <cmath>

#include "core/math.h"
#include "core/object.h"

namespace rs::engine {

struct Mat4 {
    std::array<float, 16> m{};  // column-major: m[column * 4 + row]

    static Mat4 identity() {
        Mat4 r;
        r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1;
        return r;
    }
    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    friend Mat4 operator*(const Mat4& a, const Mat4& b) {
        Mat4 r;
        for (int c = 0; c < 4; ++c)
            for (int row = 0; row < 4; ++row) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += a.at(row, k) * b.at(k, c);
                r.at(row, c) = s;
            }
        return r;
    }
    Vec3 transformPoint(Vec3 p) const {
        return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
                at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
                at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
    }
    Vec3 column(int c) const { return {at(0, c), at(1, c), at(2, c)}; }
};

// Translation, rotation and scale, in that order of application reversed (scale first).
inline Mat4 trs(Vec3 position, Quat rotation, Vec3 scaleBy) {
    Mat4 r = Mat4::identity();
    Vec3 axes[3] = {rotation * Vec3::right() * scaleBy.x, rotation * Vec3::up() * scaleBy.y,
                    rotation * Vec3::forward() * scaleBy.z};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = axes[c].x;
        r.at(1, c) = axes[c].y;
        r.at(2, c) = axes[c].z;
    }
    r.at(0, 3) = position.x;
    r.at(1, 3) = position.y;
    r.at(2, 3) = position.z;
    return r;
}

// The object's placement in the world, scale of every ancestor included.
inline Mat4 worldMatrix(const Object& object) {
    Mat4 local = trs(object.localPosition(), object.localRotation(), object.localScale());
    return object.parent() ? worldMatrix(*object.parent()) * local : local;
}

inline Mat4 viewMatrix(Vec3 eye, Quat rotation) {
    Vec3 r = rotation * Vec3::right(), u = rotation * Vec3::up(), f = rotation * Vec3::forward();
    Mat4 v = Mat4::identity();
    Vec3 rows[3] = {r, u, -f};
    for (int i = 0; i < 3; ++i) {
        v.at(i, 0) = rows[i].x;
        v.at(i, 1) = rows[i].y;
        v.at(i, 2) = rows[i].z;
        v.at(i, 3) = -dot(rows[i], eye);
    }
    return v;
}

inline Mat4 perspective(float verticalFovDegrees, float aspect, float nearClip, float farClip) {
    float f = 1.0f / std::tan(verticalFovDegrees * kPi / 360.0f);
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (farClip + nearClip) / (nearClip - farClip);
    p.at(2, 3) = 2 * farClip * nearClip / (nearClip - farClip);
    p.at(3, 2) = -1;
    return p;
}

inline Mat4 orthographic(float halfWidth, float halfHeight, float nearClip, float farClip) {
    Mat4 p = Mat4::identity();
    p.at(0, 0) = 1 / halfWidth;
    p.at(1, 1) = 1 / halfHeight;
    p.at(2, 2) = -2 / (farClip - nearClip);
    p.at(2, 3) = -(farClip + nearClip) / (farClip - nearClip);
    return p;
}

// Normals go through the cofactor matrix of the model's upper 3x3 (the inverse transpose up
// to a scale the shader normalises away), so squashed shapes still light correctly.
inline std::array<float, 9> normalMatrix(const Mat4& model) {
    Vec3 c0 = model.column(0), c1 = model.column(1), c2 = model.column(2);
    Vec3 n[3] = {cross(c1, c2), cross(c2, c0), cross(c0, c1)};
    return {n[0].x, n[0].y, n[0].z, n[1].x, n[1].y, n[1].z, n[2].x, n[2].y, n[2].z};
}

}  // namespace rs::engine
