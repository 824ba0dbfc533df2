#pragma once
// The shapes a ShapeRenderer can show, generated once as triangle lists that fill the unit box
// [-0.5, 0.5] on every axis (a plane lies flat at y = 0 and faces up), so the renderer scales
// them by the renderer's size. Capsules keep round caps: their mesh depends on the ratio of
// height to width, so the renderer asks for one per ratio.
#include <cstdint>
#include <vector>

#include "core/render.h"

namespace rs::engine {

struct MeshVertex {
    float position[3];
    float normal[3];
    float uv[2];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles
};

MeshData boxMesh();
MeshData sphereMesh(int rings = 16, int segments = 24);
MeshData cylinderMesh(int segments = 24);
MeshData planeMesh();
// A capsule `heightOverWidth` times as tall as it is wide (1 or more), in the unit box.
MeshData capsuleMesh(float heightOverWidth, int rings = 8, int segments = 24);

MeshData meshFor(Shape shape, float capsuleRatio = 2);

}  // namespace rs::engine
