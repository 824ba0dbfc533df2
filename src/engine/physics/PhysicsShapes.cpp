// Bullet shapes of the collider components, with their objects' scale applied.
#include <algorithm>
#include <cmath>

#include "engine/physics/Physics.h"

namespace rs::engine {

// Turns a collider's public fields and its object's scale into a comparable key, then into a
// Bullet shape and a world pose. The key is taken first, and box, sphere and capsule shapes are
// sized from it alone; a mesh also reads its vertices and indices from the collider. Both later
// steps branch on the collider's own kind, so the key must come from that same collider. What a, b
// and c mean depends on the kind, and dimensions a kind lacks stay zero, so equal settings compare
// equal.
ShapeKey shapeKeyOf(const Collider& c, Vec3 scale) {
    ShapeKey k;
    k.kind = static_cast<int>(c.shape());
    k.center = c.center;
    k.scale = scale;
    k.trigger = c.trigger;
    switch (c.shape()) {
        case ColliderShape::Box: {
            Vec3 s = static_cast<const BoxCollider&>(c).size;
            k.a = s.x, k.b = s.y, k.c = s.z;
            break;
        }
        case ColliderShape::Sphere:
            k.a = static_cast<const SphereCollider&>(c).radius;
            break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<const CapsuleCollider&>(c);
            k.a = cap.radius, k.b = cap.height, k.c = static_cast<float>(cap.axis);
            break;
        }
        case ColliderShape::Mesh:
            // The triangles are read once; their count is enough to notice a new set.
            k.a = static_cast<float>(static_cast<const MeshCollider&>(c).triangles.size());
            break;
    }
    return k;
}

namespace {

float absMax(float a, float b) {
    return std::max(std::fabs(a), std::fabs(b));
}

// Bullet's capsule height runs between the centres of the end spheres, so both radii come off the
// full height: radius 0.5 and height 2 at scale 1 give h = 1. A height under two radii clamps to
// 0, which leaves a sphere.
std::unique_ptr<btCollisionShape> capsule(const ShapeKey& k) {
    auto axis = static_cast<Axis>(static_cast<int>(k.c));
    float along = axis == Axis::X ? k.scale.x : axis == Axis::Y ? k.scale.y : k.scale.z;
    float across = axis == Axis::X   ? absMax(k.scale.y, k.scale.z)
                   : axis == Axis::Y ? absMax(k.scale.x, k.scale.z)
                                     : absMax(k.scale.x, k.scale.y);
    float r = std::max(1e-4f, k.a * across);
    float h = std::max(0.0f, k.b * std::fabs(along) - 2 * r);
    switch (axis) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(r, h);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(r, h);
        default:
            return std::make_unique<btCapsuleShape>(r, h);
    }
}

std::unique_ptr<btCollisionShape> triangles(const MeshCollider& m, const ShapeKey& k,
                                            std::unique_ptr<btTriangleMesh>& mesh) {
    mesh = std::make_unique<btTriangleMesh>();
    int n = static_cast<int>(m.vertices.size());
    // Testing i + 2 drops an incomplete last triple and copes with an empty list.
    for (std::size_t i = 0; i + 2 < m.triangles.size(); i += 3) {
        int ia = m.triangles[i], ib = m.triangles[i + 1], ic = m.triangles[i + 2];
        if (ia < 0 || ib < 0 || ic < 0 || ia >= n || ib >= n || ic >= n) continue;
        // The centre is added before scaling, matching the scaled offset colliderPose gives the
        // other kinds.
        auto v = [&](int idx) { return bt(scale(m.vertices[idx] + k.center, k.scale)); };
        mesh->addTriangle(v(ia), v(ib), v(ic));
    }
    if (mesh->getNumTriangles() == 0) {
        mesh.reset();
        return nullptr;
    }
    // The Bullet shape keeps a pointer to the triangle data, so the mesh handed back to the caller
    // must outlive it.
    return std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
}

}  // namespace

std::unique_ptr<btCollisionShape> buildShape(const Collider& c, const ShapeKey& k,
                                             std::unique_ptr<btTriangleMesh>& mesh) {
    switch (c.shape()) {
        case ColliderShape::Box: {
            // fabs keeps mirrored objects valid: size 2 at scale -3 gives a half extent of 3.
            btVector3 half(std::fabs(k.a * k.scale.x), std::fabs(k.b * k.scale.y),
                           std::fabs(k.c * k.scale.z));
            half *= 0.5f;
            half.setMax(btVector3(1e-4f, 1e-4f, 1e-4f));
            return std::make_unique<btBoxShape>(half);
        }
        case ColliderShape::Sphere: {
            // A sphere can't stretch, so the largest axis wins: radius 0.5 at scale (1, -3, 2)
            // becomes 1.5.
            float s = absMax(absMax(k.scale.x, k.scale.y), k.scale.z);
            return std::make_unique<btSphereShape>(std::max(1e-4f, k.a * s));
        }
        case ColliderShape::Capsule:
            return capsule(k);
        case ColliderShape::Mesh:
            return triangles(static_cast<const MeshCollider&>(c), k, mesh);
    }
    return nullptr;
}

btTransform colliderPose(const Collider& c, const ShapeKey& k) {
    const Object& o = c.object();
    Quat r = o.rotation();
    // A mesh has its centre baked into its vertices.
    Vec3 offset = c.shape() == ColliderShape::Mesh ? Vec3{} : r * scale(k.center, k.scale);
    return btTransform(bt(r), bt(o.position() + offset));
}

}  // namespace rs::engine
