#pragma once
// A component's place in one of the engine's layer arrays (colliders, bodies, agents): an
// index and the generation it was handed out at. The layer keeps its records by value and may
// move them, so a component holds this and never an address; once the record is freed its
// generation moves on, and a handle kept from before finds nothing.
#include <cstdint>

namespace rs {

struct SlotHandle {
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::uint32_t index = kNone;
    std::uint32_t generation = 0;
    explicit operator bool() const { return index != kNone; }
    friend bool operator==(const SlotHandle&, const SlotHandle&) = default;
};

}  // namespace rs
