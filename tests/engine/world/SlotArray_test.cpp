// Records by value with stable handles: a handle finds its own record wherever removals move
// it, and reads as empty once the record is freed, even after its entry is handed out again.
#include "engine/world/SlotArray.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs::engine {
namespace {

std::vector<std::string> walk(const SlotArray<std::string>& a) {
    return {a.begin(), a.end()};
}

TEST(SlotArray, HandlesFollowTheirRecordsThroughRemovalsInSwapAndPopOrder) {
    struct Case {
        const char* name;
        std::vector<int> removals;  // positions among the four handles, in turn
        std::vector<std::string> expectWalk;
    };
    const Case cases[] = {
        {"the first goes: the last takes its place", {0}, {"d", "b", "c"}},
        {"the last goes: nothing moves", {3}, {"a", "b", "c"}},
        {"two from the front", {0, 1}, {"d", "c"}},
        {"all of them", {2, 0, 3, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotArray<std::string> a;
        std::vector<SlotHandle> h;
        for (const char* s : {"a", "b", "c", "d"}) h.push_back(a.add(s));
        std::vector<bool> gone(h.size(), false);
        for (int r : c.removals) {
            a.remove(h[r]);
            gone[r] = true;
        }
        EXPECT_EQ(walk(a), c.expectWalk);
        for (std::size_t i = 0; i < h.size(); ++i) {
            const std::string* got = a.get(h[i]);
            if (gone[i]) {
                EXPECT_EQ(got, nullptr) << i;
            } else {
                ASSERT_NE(got, nullptr) << i;
                EXPECT_EQ(*got, std::string(1, static_cast<char>('a' + i)));
            }
        }
        for (std::size_t p = 0; p < a.size(); ++p) EXPECT_EQ(a.get(a.handleAt(p)), &a[p]);
    }
}

TEST(SlotArray, AHandleToAFreedRecordStaysEmptyWhenItsEntryIsReused) {
    SlotArray<std::string> a;
    SlotHandle old = a.add("old");
    a.remove(old);
    SlotHandle next = a.add("new");
    ASSERT_EQ(next.index, old.index);  // the entry is reused, under another generation
    EXPECT_EQ(a.get(old), nullptr);
    ASSERT_NE(a.get(next), nullptr);
    EXPECT_EQ(*a.get(next), "new");
    a.remove(old);  // a stale handle frees nothing
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(a.get(SlotHandle{}), nullptr);
}

}  // namespace
}  // namespace rs::engine
