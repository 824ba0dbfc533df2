#pragma once
// The transforms of every scene object in one dense store owned by the world: an object holds
// an index, its parent is an index, and the world pose of each index is kept beside its local
// pose and recomputed only when read after a change of its own or an ancestor's.
//
// A change marks the index and its whole subtree stale, stopping at an index already stale:
// every descendant of a stale index is stale too, so a pass that poses a model part by part
// marks each part once. Reading a stale index first brings its stale ancestors up to date.
// Indices of freed objects are reused; the arrays never move an index.
// The lists of children mirror the objects' own; only the world changes either.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/math.h"

namespace rs::engine {

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

class TransformStore {
public:
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    std::uint32_t acquire();
    void release(std::uint32_t i);

    const Pose& local(std::uint32_t i) const { return local_[i]; }
    // Stored whatever it is (a -0 stays as given); the subtree goes stale only for a new value.
    void setLocal(std::uint32_t i, const Pose& next) {
        Pose& cur = local_[i];
        bool changed = bitsApart(next, cur) || !(next.position == cur.position) ||
                       !(next.rotation == cur.rotation) || !(next.scale == cur.scale);
        cur = next;
        if (changed) touched(i);
    }
    std::uint32_t parent(std::uint32_t i) const { return parent_[i]; }
    void setParent(std::uint32_t i, std::uint32_t parent);

    Vec3 worldPosition(std::uint32_t i) { return fresh(i).position; }
    Quat worldRotation(std::uint32_t i) { return fresh(i).rotation; }
    Vec3 worldScale(std::uint32_t i) { return fresh(i).scale; }
    const Pose& world(std::uint32_t i) { return fresh(i); }

    // Differs from any earlier value once the index's or an ancestor's transform or parent has
    // changed, so that a layer mirroring world poses redoes only what moved.
    std::uint64_t version(std::uint32_t i) {
        fresh(i);
        return version_[i];
    }
    // Moves whenever the index's own transform or parent changes (not its ancestors'), to a
    // value no index had: a pass that wrote the transform can tell whether anything else has
    // written it since.
    std::uint64_t ownStamp(std::uint32_t i) const { return stamp_[i]; }
    std::uint64_t latestStamp() const { return clock_; }

    // Moves when the index's object is destroyed, so that a pass holding indices (an
    // animator's parts) can tell a part that is gone, even before the index is reused.
    std::uint32_t generation(std::uint32_t i) const { return generation_[i]; }
    bool alive(std::uint32_t i, std::uint32_t generation) const {
        return i < generation_.size() && generation_[i] == generation;
    }
    void retire(std::uint32_t i) { ++generation_[i]; }

private:
    static bool bitsApart(const Pose& a, const Pose& b) {
        return std::memcmp(&a, &b, sizeof a) != 0;
    }
    void touched(std::uint32_t i) {
        stamp_[i] = ++clock_;
        if (!stale_[i]) markStale(i);
    }
    void markStale(std::uint32_t i);
    const Pose& fresh(std::uint32_t i) {
        if (stale_[i]) refresh(i);
        return world_[i];
    }
    void refresh(std::uint32_t i);

    std::vector<Pose> local_, world_;
    std::vector<std::uint32_t> parent_;
    // Each index's children as a list through the store, so that marking a subtree stale
    // reads the store alone.
    std::vector<std::uint32_t> firstChild_, nextSibling_, prevSibling_;
    void unlink(std::uint32_t i);
    std::vector<std::uint8_t> stale_;
    std::vector<std::uint64_t> version_, stamp_;
    std::vector<std::uint32_t> generation_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> walk_;
    std::uint64_t clock_ = 0;
};

}  // namespace rs::engine
