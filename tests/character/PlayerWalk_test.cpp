// Step, run, jump and landing sounds of a body really moving on the ground.
#include "character/PlayerWalk.h"

#include <gtest/gtest.h>

#include "PlayerScene.h"

namespace rs {
namespace {

struct WalkTest : ::testing::Test {
    test::PlayerFixture f;
    void SetUp() override {
        ASSERT_TRUE(f.load());
        f.t.seconds(0.3);
    }
    // The mean interval between the sound's starts after the first second of movement.
    double interval(const std::string& sound) {
        // Indexing creates an empty list for a sound that never played, which then ends in the -1
        // below.
        const auto& times = f.sounds->plays[sound];
        std::vector<double> late;
        // Game time includes the 0.3 s of settling in SetUp, so 1.3 is one second after the first
        // movement.
        for (double t : times)
            if (t > 1.3) late.push_back(t);
        // One start makes no interval; -1 lies outside every tolerance used here, so the
        // comparison fails.
        if (late.size() < 2) return -1;
        // The inner starts cancel out of the mean: 1.5, 2.0 and 2.5 give (2.5 - 1.5) / 2 = 0.5.
        return (late.back() - late.front()) / static_cast<double>(late.size() - 1);
    }
};

TEST_F(WalkTest, StepsComeEveryHalfSecondWalkingAndEveryPointEightAiming) {
    struct Case {
        const char* held;
        double interval;
    } cases[] = {{nullptr, 0.5}, {"Aiming", 0.8}};
    for (const Case& c : cases) {
        f.sounds->plays.clear();
        if (c.held) f.press(c.held);
        f.axis("Vertical", 1);
        f.t.seconds(4);
        // The tolerance is a little more than one frame of 1/60 s, about 0.017.
        EXPECT_NEAR(interval("Walk"), c.interval, 0.021) << (c.held ? c.held : "walking");
        EXPECT_EQ(f.sounds->count("Run"), 0);
        f.axis("Vertical", 0);
        // The body gets a second to come to rest before the list is cleared, so steps made while
        // slowing down are not counted.
        f.t.seconds(1);
        f.sounds->plays.clear();
        f.t.seconds(1);
        EXPECT_EQ(f.sounds->count("Walk"), 0) << "no steps at rest";
        if (c.held) f.press(c.held, false);
    }
}

TEST_F(WalkTest, RunningStepsComeEveryPointTwoEight) {
    f.press("Run");
    f.axis("Vertical", 1);
    f.t.seconds(4);
    EXPECT_NEAR(interval("Run"), 0.28, 0.021);
}

TEST_F(WalkTest, AJumpPlaysItsSoundOnceAndTheLandingOnceWhenGroundedAgain) {
    f.press("Jump");
    f.t.frames(1);
    f.press("Jump", false);
    f.t.seconds(2);
    // These stop the test on a wrong count, because the first element of each list is read next.
    ASSERT_EQ(f.sounds->count("Jump"), 1);
    ASSERT_EQ(f.sounds->count("Landing"), 1);
    double gap = f.sounds->plays["Landing"][0] - f.sounds->plays["Jump"][0];
    EXPECT_GE(gap, 0.2);
    EXPECT_GT(gap, 0.3) << "the body was in the air for a while";
}

}  // namespace
}  // namespace rs
