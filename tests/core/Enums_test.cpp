// Enumerations named by scene data: the names come from the declaration itself, in order.
#include <gtest/gtest.h>

#include "core/enums.h"

namespace rs {
namespace {

RS_ENUM(Sample, First, second_2, /* comments vanish */ Third);

static_assert(kSampleNames.size() == 3);
static_assert(static_cast<int>(Sample::Third) == 2);

TEST(Enums, NamesFollowTheDeclarationInOrder) {
    auto names = enumNames(Sample::First);
    ASSERT_EQ(names.size(), 3u);
    EXPECT_EQ(names[0], "First");
    EXPECT_EQ(names[1], "second_2");
    EXPECT_EQ(names[2], "Third");
}

TEST(Enums, ListsThatAreNotPlainNamesAreRefused) {
    struct Case {
        const char* list;
        bool plain;
    };
    const Case cases[] = {
        {"A, B, C", true}, {"A", true},      {"A = 1, B", false},
        {"A, , B", false}, {"A, B,", false}, {"A B, C", false},
        {"", false},       {"A,B", true},    {"A, static_cast<int>(B)", false},
    };
    for (const Case& c : cases) EXPECT_EQ(enums::isPlainList(c.list), c.plain) << c.list;
}

}  // namespace
}  // namespace rs
