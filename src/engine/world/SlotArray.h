#pragma once
// Records of one kind held by value in a dense array that the per-step passes walk in order,
// addressed from outside by stable handles. Removing a record moves the last one into its
// place (the order the passes see is that of a swap-and-pop list); a handle names an entry of
// a side table that follows the record wherever it moves, and carries the entry's generation,
// which moves on when the record is freed, so a handle to a freed record reads as empty even
// after its entry is reused.
//
// A reference into the array holds only until the next add or remove: code that can run a
// hook in between (which may register or free colliders) keeps the handle and looks again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/slot.h"

namespace rs::engine {

template <class T>
class SlotArray {
public:
    // The new record goes last in the walk order.
    SlotHandle add(T value) {
        std::uint32_t id;
        if (free_.empty()) {
            id = static_cast<std::uint32_t>(entries_.size());
            entries_.push_back({});
        } else {
            id = free_.back();
            free_.pop_back();
        }
        entries_[id].dense = static_cast<std::uint32_t>(dense_.size());
        dense_.push_back(std::move(value));
        ids_.push_back(id);
        return {id, entries_[id].generation};
    }

    // Frees the record (a stale or empty handle is ignored) and moves the last one into its
    // place.
    void remove(SlotHandle h) {
        if (!get(h)) return;
        Entry& e = entries_[h.index];
        std::uint32_t at = e.dense;
        std::uint32_t last = static_cast<std::uint32_t>(dense_.size() - 1);
        if (at != last) {
            dense_[at] = std::move(dense_[last]);
            ids_[at] = ids_[last];
            entries_[ids_[at]].dense = at;
        }
        dense_.pop_back();
        ids_.pop_back();
        e.dense = kFree;
        ++e.generation;
        free_.push_back(h.index);
    }

    T* get(SlotHandle h) { return live(h) ? &dense_[entries_[h.index].dense] : nullptr; }
    const T* get(SlotHandle h) const {
        return live(h) ? &dense_[entries_[h.index].dense] : nullptr;
    }
    // The live record of an entry whatever its generation: for what the record itself owns
    // and names it by entry (a Bullet object's user index), which cannot outlive it.
    T* atEntry(std::uint32_t index) {
        return index < entries_.size() && entries_[index].dense != kFree
                   ? &dense_[entries_[index].dense]
                   : nullptr;
    }
    const T* atEntry(std::uint32_t index) const {
        return const_cast<SlotArray*>(this)->atEntry(index);
    }
    // The handle of the record at a place in the walk order.
    SlotHandle handleAt(std::size_t place) const {
        std::uint32_t id = ids_[place];
        return {id, entries_[id].generation};
    }

    std::size_t size() const { return dense_.size(); }
    bool empty() const { return dense_.empty(); }
    T& operator[](std::size_t place) { return dense_[place]; }
    const T& operator[](std::size_t place) const { return dense_[place]; }
    auto begin() { return dense_.begin(); }
    auto end() { return dense_.end(); }
    auto begin() const { return dense_.begin(); }
    auto end() const { return dense_.end(); }

private:
    static constexpr std::uint32_t kFree = ~std::uint32_t{0};
    struct Entry {
        std::uint32_t dense = kFree;  // the record's place in dense_
        std::uint32_t generation = 0;
    };
    bool live(SlotHandle h) const {
        return h.index < entries_.size() && entries_[h.index].dense != kFree &&
               entries_[h.index].generation == h.generation;
    }

    std::vector<T> dense_;
    std::vector<std::uint32_t> ids_;  // the entry of each record, beside it in walk order
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> free_;
};

}  // namespace rs::engine
