#include "engine/world/Transforms.h"

namespace rs::engine {

static_assert(sizeof(Pose) == 40, "a pose is compared bit for bit: it has no padding");

std::uint32_t TransformStore::acquire() {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
        local_[i] = world_[i] = Pose{};
        stale_[i] = 0;
        ++version_[i];
    } else {
        i = static_cast<std::uint32_t>(local_.size());
        local_.emplace_back();
        world_.emplace_back();
        parent_.push_back(kNone);
        firstChild_.push_back(kNone);
        nextSibling_.push_back(kNone);
        prevSibling_.push_back(kNone);
        stale_.push_back(0);
        version_.push_back(0);
        stamp_.push_back(0);
        generation_.push_back(0);
    }
    stamp_[i] = ++clock_;
    return i;
}

void TransformStore::release(std::uint32_t i) {
    ++generation_[i];
    unlink(i);
    // Children freed after their parent (the end of frame frees a tree in no set order) must
    // not unlink themselves from an index that may be someone else's by then.
    for (std::uint32_t c = firstChild_[i]; c != kNone;) {
        std::uint32_t next = nextSibling_[c];
        parent_[c] = nextSibling_[c] = prevSibling_[c] = kNone;
        c = next;
    }
    firstChild_[i] = kNone;
    free_.push_back(i);
}

void TransformStore::unlink(std::uint32_t i) {
    std::uint32_t p = parent_[i];
    if (p == kNone) return;
    std::uint32_t prev = prevSibling_[i], next = nextSibling_[i];
    (prev == kNone ? firstChild_[p] : nextSibling_[prev]) = next;
    if (next != kNone) prevSibling_[next] = prev;
    parent_[i] = nextSibling_[i] = prevSibling_[i] = kNone;
}

void TransformStore::setParent(std::uint32_t i, std::uint32_t parent) {
    if (parent != parent_[i]) {
        unlink(i);
        if (parent != kNone) {
            parent_[i] = parent;
            nextSibling_[i] = firstChild_[parent];
            if (firstChild_[parent] != kNone) prevSibling_[firstChild_[parent]] = i;
            firstChild_[parent] = i;
        }
    }
    touched(i);
}

void TransformStore::markStale(std::uint32_t i) {
    walk_.clear();
    walk_.push_back(i);
    while (!walk_.empty()) {
        std::uint32_t j = walk_.back();
        walk_.pop_back();
        if (stale_[j]) continue;
        stale_[j] = 1;
        ++version_[j];
        for (std::uint32_t c = firstChild_[j]; c != kNone; c = nextSibling_[c]) walk_.push_back(c);
    }
}

void TransformStore::refresh(std::uint32_t i) {
    // The stale chain up to the first fresh ancestor, then down it, each from its parent.
    walk_.clear();
    for (std::uint32_t j = i; j != kNone && stale_[j]; j = parent_[j]) walk_.push_back(j);
    for (std::size_t k = walk_.size(); k-- > 0;) {
        std::uint32_t j = walk_[k];
        const Pose& l = local_[j];
        Pose& w = world_[j];
        std::uint32_t p = parent_[j];
        if (p == kNone) {
            w = l;
        } else {
            const Pose& pw = world_[p];
            w.position = pw.position + pw.rotation * scale(pw.scale, l.position);
            w.rotation = (pw.rotation * l.rotation).normalized();
            // Multiplied from the index upwards, not as the parent's product times the own
            // scale: that rounds differently, and poses stay the bits they always were.
            Vec3 s = l.scale;
            for (std::uint32_t a = p; a != kNone; a = parent_[a]) s = scale(s, local_[a].scale);
            w.scale = s;
        }
        stale_[j] = 0;
    }
}

}  // namespace rs::engine
