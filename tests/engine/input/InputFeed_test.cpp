// Feeding input as a player gives it, through core/input.h on a real engine: a pushed axis
// shows from the next frame and stays until it is pushed again.
#include <gtest/gtest.h>

#include "core/input.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(InputFeed, AnAxisShowsFromTheNextFrameAndStaysUntilChanged) {
    test::TestEngine t;
    input::feed::axis("Vertical", 3);
    input::feed::axis("Mouse X", -7.5f);
    EXPECT_EQ(input::axis("Vertical"), 0);
    t.frames(1);
    EXPECT_EQ(input::axis("Vertical"), 1);  // a stick goes no further than full
    EXPECT_EQ(input::axis("Mouse X"), -7.5f);
    t.frames(3);
    EXPECT_EQ(input::axis("Vertical"), 1);
    input::feed::axis("Vertical", 0);
    t.frames(1);
    EXPECT_EQ(input::axis("Vertical"), 0);
    EXPECT_EQ(input::axis("Mouse X"), -7.5f);
}

}  // namespace
}  // namespace rs
