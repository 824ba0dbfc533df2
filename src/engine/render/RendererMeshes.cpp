/*
 * Builds vertex and index lists for the basic shapes out of three helpers: a flat square, a
 * surface of revolution and a flat disc. Each helper appends to the mesh it is given and counts
 * its indices from the vertices already there, so several pieces can be chained into one mesh, as
 * the cylinder and capsule do. No state is kept between calls, and the caller owns the mesh it
 * gets back. meshFor picks the builder for a shape.
 */
#include "engine/render/RendererMeshes.h"

#include <algorithm>
#include <cmath>

#include "core/math.h"

namespace rs::engine {

namespace {

void quad(MeshData& m, Vec3 normal, Vec3 u, Vec3 v) {
    // Taken before anything is added: the second face of a box starts at 4, so its triangles are
    // 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<uint32_t>(m.vertices.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners) {
        Vec3 p = normal * 0.5f + u * (0.5f * c[0]) + v * (0.5f * c[1]);
        m.vertices.push_back(
            {{p.x, p.y, p.z}, {normal.x, normal.y, normal.z}, {(c[0] + 1) / 2, (1 - c[1]) / 2}});
    }
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution around y: `profile(t)` gives radius and height for t in [0, 1]
// from bottom to top, `normalAt(t)` the profile's outward normal in the (radius, y) plane.
template <class Profile, class Normal>
void revolve(MeshData& m, int rows, int segments, Profile profile, Normal normalAt) {
    auto base = static_cast<uint32_t>(m.vertices.size());
    for (int r = 0; r <= rows; ++r) {
        float t = static_cast<float>(r) / rows;
        auto [radius, y] = profile(t);
        auto [nr, ny] = normalAt(t);
        // The last column repeats the first one's position with texture u = 1 instead of 0;
        // sharing those vertices would squeeze the whole texture backwards into the last segment.
        for (int s = 0; s <= segments; ++s) {
            float a = 2 * kPi * s / segments;
            float cx = std::cos(a), cz = std::sin(a);
            m.vertices.push_back({{radius * cx, y, radius * cz},
                                  {nr * cx, ny, nr * cz},
                                  {static_cast<float>(s) / segments, 1 - t}});
        }
    }
    auto stride = static_cast<uint32_t>(segments + 1);
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // `b` lies directly above `a` in the next row. With 24 segments a row has 25 vertices,
            // so a = 3 gives b = 28.
            uint32_t a = base + r * stride + s, b = a + stride;
            m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
        }
}

void disc(MeshData& m, float y, float ny, int segments) {
    auto centre = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
    for (int s = 0; s <= segments; ++s) {
        float a = 2 * kPi * s / segments;
        m.vertices.push_back({{0.5f * std::cos(a), y, 0.5f * std::sin(a)},
                              {0, ny, 0},
                              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)}});
    }
    // The rim has segments + 1 vertices, so the last triangle ends on centre + segments + 1 and
    // needs no wrap-around.
    for (int s = 0; s < segments; ++s)
        m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

}  // namespace

// Faces share no vertices, because a corner needs a different normal on each of its three faces:
// 24 vertices and 36 indices in all.
MeshData boxMesh() {
    MeshData m;
    quad(m, {1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    quad(m, {-1, 0, 0}, {0, 0, -1}, {0, 1, 0});
    quad(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    quad(m, {0, -1, 0}, {1, 0, 0}, {0, 0, -1});
    quad(m, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0});
    quad(m, {0, 0, -1}, {1, 0, 0}, {0, 1, 0});
    return m;
}

MeshData sphereMesh(int rings, int segments) {
    MeshData m;
    // A point on the unit half circle from the bottom pole to the top. It serves unchanged as the
    // normal, and halved as the position.
    auto at = [](float t) {
        float a = kPi * (t - 0.5f);
        return std::pair{std::cos(a), std::sin(a)};
    };
    revolve(
        m, rings, segments,
        [&](float t) {
            auto [c, s] = at(t);
            return std::pair{0.5f * c, 0.5f * s};
        },
        at);
    return m;
}

MeshData cylinderMesh(int segments) {
    MeshData m;
    revolve(
        m, 1, segments,
        [](float t) {
            return std::pair{0.5f, t - 0.5f};
        },
        [](float) {
            return std::pair{1.0f, 0.0f};
        });
    // The caps bring their own rim vertices, so the edge stays sharp instead of blending side and
    // cap normals.
    disc(m, 0.5f, 1, segments);
    disc(m, -0.5f, -1, segments);
    return m;
}

MeshData planeMesh() {
    MeshData m;
    quad(m, {0, 1, 0}, {1, 0, 0}, {0, 0, 1});
    // quad() puts its face half a unit along the normal; the plane has to lie at the origin.
    for (auto& v : m.vertices) v.position[1] = 0;
    return m;
}

MeshData capsuleMesh(float heightOverWidth, int rings, int segments) {
    // In units of the width: radius 0.5, total height `h`; scaled back into the unit box.
    float h = std::max(1.0f, heightOverWidth);
    // At a ratio of 2, h is 2 and half is 0.5, so the straight part spans y -0.25 to 0.25 and each
    // cap fills the remaining quarter. At 1 the straight part has no height.
    float half = (h - 1) / 2;  // half the straight part
    MeshData m;
    auto cap = [&](float sign) {
        revolve(
            m, rings, segments,
            [&](float t) {
                float a = sign > 0 ? kPi / 2 * t : -kPi / 2 * (1 - t);
                return std::pair{0.5f * std::cos(a), (sign * half + 0.5f * std::sin(a)) / h};
            },
            [&](float t) {
                // The angle must match the one used for the position. Heights are divided by h, so
                // the normal's y is multiplied by it: at 45 degrees and h = 2 the normal is about
                // (0.71, 1.41), not of unit length.
                float a = sign > 0 ? kPi / 2 * t : -kPi / 2 * (1 - t);
                // Mesh-space normal of the squashed cap; the model's scale restores it.
                return std::pair{std::cos(a), std::sin(a) * h};
            });
    };
    cap(-1);
    revolve(
        m, 1, segments,
        [&](float t) {
            return std::pair{0.5f, (2 * t - 1) * half / h};
        },
        [](float) {
            return std::pair{1.0f, 0.0f};
        });
    cap(1);
    return m;
}

MeshData meshFor(Shape shape, float capsuleRatio) {
    switch (shape) {
        case Shape::Box:
            return boxMesh();
        case Shape::Sphere:
            return sphereMesh();
        case Shape::Capsule:
            return capsuleMesh(capsuleRatio);
        case Shape::Cylinder:
            return cylinderMesh();
        case Shape::Plane:
            return planeMesh();
    }
    // Reached only by a value outside the enumerators above, which is shown as a box.
    return boxMesh();
}

}  // namespace rs::engine
