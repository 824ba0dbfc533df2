#pragma once
// Handles that read as empty once their target is destroyed. Every scene object and
// component owns a slot in one life table; destroying it bumps the slot's generation, so a
// handle made before compares unequal from then on (the stale-id scheme of Box2D).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace rs {

namespace detail {
struct LifeTable {
    std::vector<uint32_t> generations{0};  // slot 0 never lives
    std::vector<uint32_t> freeSlots;

    uint32_t acquire();
    void release(uint32_t slot);
    bool alive(uint32_t slot, uint32_t generation) const {
        return slot < generations.size() && generations[slot] == generation;
    }
};
// In the header so that every handle's check is a load, not a call.
inline LifeTable& lifeTable() {
    static LifeTable table;
    return table;
}
}  // namespace detail

// Base of everything a handle can point at.
class Tracked {
public:
    Tracked()
        : slot_(detail::lifeTable().acquire()),
          generation_(detail::lifeTable().generations[slot_]) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked() { retire(); }

    uint32_t lifeSlot() const { return slot_; }
    uint32_t lifeGeneration() const { return generation_; }
    bool retired() const { return retired_; }

    // From here on every handle to this target reads as empty, even while its memory lives
    // on until the end of the frame.
    void retire() {
        if (!retired_) detail::lifeTable().release(slot_);
        retired_ = true;
    }

private:
    uint32_t slot_;
    uint32_t generation_;
    bool retired_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) {
            slot_ = target->lifeSlot();
            generation_ = target->lifeGeneration();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const {
        return ptr_ && detail::lifeTable().alive(slot_, generation_) ? ptr_ : nullptr;
    }
    T* operator->() const {
        T* p = get();
        assert(p && "dereferenced an empty reference");
        return p;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// A handle that reads as empty when a cast to T does not hold, for references of a base type.
template <class T, class U>
Ref<T> refCast(const Ref<U>& ref) {
    return Ref<T>(dynamic_cast<T*>(ref.get()));
}

}  // namespace rs
