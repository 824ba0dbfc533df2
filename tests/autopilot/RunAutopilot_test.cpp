// The run's autopilot steering the real touch look: toward an enemy that walks sideways, perfect
// aim re-aims at every frame, while a person with a reaction time holds its flick between looks
// a reaction time apart, so the view moves in steps and trails the enemy; an enemy that stands
// right under the view is looked at, not swung round for.
#include "autopilot/RunAutopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "autopilot/ViewAngles.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/scene.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Player", "position": [0, 1, 0], "components": [
    {"type": "TouchLookDrag"}, {"type": "TouchLookTurn"}],
   "children": [{"name": "Eyes", "position": [0, 0.6, 0], "tag": "MainCamera",
                 "components": [{"type": "Camera"}]}]},
  {"name": "Walker", "tag": "Enemy", "position": [0, 0, 12], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]}]})";

struct Steering {
    int movingFrames = 0;  // frames in which the view turned at all
    float worstTrail = 0;  // degrees of yaw between the view and the enemy, at the worst
};

// Two seconds of the enemy walking to the right at 3 units a second, after a second to settle.
Steering steer(float reactionSeconds) {
    test::TestEngine t;
    EXPECT_TRUE(t.loadSceneText("GameFPS", kScene));
    std::ostringstream out;
    RunAutopilotSettings settings;
    settings.reactionSeconds = reactionSeconds;
    RunAutopilot pilot(RunProbe{}, out, settings);
    Object* walker = findObject("Walker");
    auto frame = [&] {
        t.frames(1);
        pilot.afterFrame();
    };
    for (int i = 0; i < 60; ++i) frame();
    Steering s;
    Object& eye = render::mainCamera()->object();
    float yaw = anglesOf(eye.forward()).x;
    for (int i = 0; i < 120; ++i) {
        walker->setPosition(walker->position() + Vec3{3.0f / 60, 0, 0});
        frame();
        float now = anglesOf(eye.forward()).x;
        if (std::abs(now - yaw) > 0.05f) ++s.movingFrames;
        yaw = now;
        float trail = std::abs(wrapDegrees(anglesOf(walker->position() - eye.position()).x - now));
        s.worstTrail = std::max(s.worstTrail, trail);
    }
    return s;
}

TEST(RunAutopilot, PerfectAimFollowsEveryFrameWhileAPersonTurnsInStepsAndTrails) {
    Steering perfect = steer(0), person = steer(0.5f);
    EXPECT_GT(perfect.movingFrames, 100);
    EXPECT_LT(perfect.worstTrail, 2);
    EXPECT_LT(person.movingFrames, 60) << "it holds still between looks";
    EXPECT_GT(person.movingFrames, 4) << "it still looks again";
    EXPECT_GT(person.worstTrail, 5);
}

TEST(RunAutopilot, AnEnemyStandingUnderTheViewIsLookedAtWithoutSwingingRound) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("GameFPS", kScene));
    std::ostringstream out;
    RunAutopilot pilot(RunProbe{}, out);
    findObject("Walker")->setPosition({0.15f, 0, 0.5f});
    Object& eye = render::mainCamera()->object();
    float yaw = 0, turned = 0;
    for (int i = 0; i < 90; ++i) {
        t.frames(1);
        pilot.afterFrame();
        float now = anglesOf(eye.forward()).x;
        if (i > 45) turned += std::abs(wrapDegrees(now - yaw));
        yaw = now;
    }
    EXPECT_LT(turned, 5) << "the view has settled";
    // As the gun sees it: along the view, or around the eye when it stands inside the body.
    auto hit = physics::raycast({eye.position(), eye.forward()}, 100);
    bool inside =
        !physics::collidersInSphere(eye.position(), 0.001f, physics::defaultQueryMask()).empty();
    EXPECT_TRUE(inside || (hit && hit->object.get() == findObject("Walker")));
}

}  // namespace
}  // namespace rs
