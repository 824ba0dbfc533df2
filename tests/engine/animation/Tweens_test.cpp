// Tweens in scaled time: each completes once, and one whose object dies never calls back.
#include <gtest/gtest.h>

#include "core/scene.h"
#include "core/time.h"
#include "core/tween.h"
#include "engine/animation/Tweens.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// GoogleTest builds a new fixture for each test, so the time scale and tweens of one test are
// never driven through another test's engine object.
class Tweens : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, which would otherwise dereference a null
        // object.
        ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}]})"));
        a = findObject("A");
    }
    test::TestEngine t;
    Object* a = nullptr;
};

TEST_F(Tweens, AMoveCompletesOnceAfterOneSecondOfScaledTime) {
    int done = 0;
    tween::moveTo(*a, {10, 0, 0}, 1.0f).then([&] { ++done; });
    t.seconds(0.5);
    // Linear motion would stand at exactly 5 halfway through.
    EXPECT_GT(a->position().x, 5.0f) << "ease-out runs ahead of linear";
    EXPECT_LT(a->position().x, 10.0f);
    setTimeScale(0);
    // Two seconds pass at scale 0 and count for nothing: 0.5 + 0 + 0.5 gives the full second.
    t.seconds(2);
    EXPECT_EQ(done, 0);
    setTimeScale(1);
    t.seconds(0.5);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(a->position(), (Vec3{10, 0, 0}));
    // Running past the end would expose a finished tween that stays listed and calls back again.
    t.seconds(1);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, AMoveToWhereTheObjectStandsStillTakesItsFullTime) {
    int done = 0;
    tween::moveTo(*a, a->position(), 1.0f).then([&] { ++done; });
    t.seconds(0.95);
    // A shortcut that ended a move of zero distance at once would fail here.
    EXPECT_EQ(done, 0);
    t.seconds(0.05);
    EXPECT_EQ(done, 1);
}

TEST_F(Tweens, AShakeEndsWhereItStarted) {
    // Starting from a turned pose tells a return to the start apart from a reset to no rotation.
    a->setLocalRotation(Quat::euler(0, 30, 0));
    Quat start = a->localRotation();
    bool moved = false;
    int done = 0;
    tween::shakeRotation(*a, 0.1f, {1, 1, 1}, 1, 10, true).then([&] { ++done; });
    for (int i = 0; i < 6; ++i) {
        t.frames(1);
        if (angleBetween(a->localRotation(), start) > 0.01f) moved = true;
        EXPECT_LT(angleBetween(a->localRotation(), start), 2.0f);
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(done, 1);
    EXPECT_LT(angleBetween(a->localRotation(), start), 1e-3f);
}

TEST_F(Tweens, AJumpLandsOnTheTargetAfterRisingOnTheWay) {
    float highest = 0;
    tween::jumpTo(*a, {4, 0, 0}, 2.0f, 1, 1.0f);
    for (int i = 0; i < 60; ++i) {
        t.frames(1);
        highest = std::max(highest, a->position().y);
    }
    // Frames sample the arc at intervals and may miss its very top, hence the tolerance.
    EXPECT_NEAR(highest, 2.0f, 0.1f);
    EXPECT_EQ(a->position(), (Vec3{4, 0, 0}));
}

TEST_F(Tweens, ATweenOfADestroyedObjectIsDroppedWithoutCallingBack) {
    int done = 0;
    tween::moveTo(*a, {1, 0, 0}, 0.5f).then([&] { ++done; });
    t.seconds(0.2);
    destroyNow(*a);
    t.seconds(1);
    EXPECT_EQ(done, 0);
    // The tween must leave the list, not merely stay silent.
    EXPECT_EQ(t.engine().tweens().count(), 0u);
}

TEST_F(Tweens, AFadeMovesTheColoursAlpha) {
    struct Tinted : Component {
        Color color{1, 1, 1, 0};
    };
    auto& c = a->addComponent<Tinted>();
    int done = 0;
    tween::fadeTo(c, c.color, 1.0f, 0.5f).then([&] { ++done; });
    t.seconds(0.5);
    // The check reads the component's own field, so the tween must write there and not into a
    // copy.
    EXPECT_FLOAT_EQ(c.color.a, 1.0f);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace rs
