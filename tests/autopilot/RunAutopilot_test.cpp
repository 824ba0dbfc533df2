// The run's autopilot steering the real touch look: toward an enemy that walks sideways, perfect
// aim re-aims at every frame, while a person with a reaction time holds its flick between looks
// a reaction time apart, so the view moves in steps and trails the enemy; a person turns to an
// enemy behind it only once the screen shows it (in view, on the minimap, by the hit marker of
// its strike); an enemy that stands right under the view is looked at, not swung round for; a
// group is met with a grenade only while the weapon picker shows some left.
#include "autopilot/RunAutopilot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "autopilot/ViewAngles.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/ui.h"
#include "minimap/MiniMapComponent.h"
#include "run/HudCues.h"
#include "run/StrikeMarker.h"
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

// One enemy ahead and a nearer one right behind the player; a minimap whose dot for the one
// behind starts switched off, and a hit marker.
constexpr const char* kFrontAndBehind = R"({"objects": [
  {"name": "Player", "position": [0, 1, 0], "components": [
    {"type": "TouchLookDrag"}, {"type": "TouchLookTurn"}],
   "children": [{"name": "Eyes", "position": [0, 0.6, 0], "tag": "MainCamera",
                 "components": [{"type": "Camera"}]}]},
  {"name": "Front", "tag": "Enemy", "position": [3, 0, 12], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}]},
  {"name": "Behind", "tag": "Enemy", "position": [0.3, 0, -1.3], "components": [
    {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]},
    {"type": "MiniMapComponent", "enabled": false}]},
  {"id": "map", "name": "Map"},
  {"name": "Minimap", "components": [{"type": "MiniMapView", "mapRoot": "map"}]},
  {"name": "Marker", "components": [{"type": "StrikeMarker", "ahead": "m0", "right": "m1",
    "behind": "m2", "left": "m3"}], "children": [
    {"id": "m0", "name": "M0", "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"id": "m1", "name": "M1", "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"id": "m2", "name": "M2", "components": [{"type": "UiRect"}, {"type": "Image"}]},
    {"id": "m3", "name": "M3", "components": [{"type": "UiRect"}, {"type": "Image"}]}]}]})";

TEST(RunAutopilot, APersonTurnsToAnEnemyBehindOnlyOnceTheScreenShowsIt) {
    enum class Cue { None, InView, OnMinimap, Strikes };
    struct Case {
        const char* name;
        float reaction;
        Cue cue;
        bool turnsBefore, turnsAfter;  // to the enemy behind, before the cue and after it
    } cases[] = {
        {"perfect play sees it at once", 0, Cue::None, true, true},
        {"a person with nothing on the screen", 0.25f, Cue::None, false, false},
        {"a person, once it walks into view", 0.25f, Cue::InView, false, true},
        {"a person, once the minimap shows it", 0.25f, Cue::OnMinimap, false, true},
        {"a person, once it strikes", 0.25f, Cue::Strikes, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestEngine t;
        ASSERT_TRUE(t.loadSceneText("GameFPS", kFrontAndBehind));
        std::ostringstream out;
        RunAutopilotSettings settings;
        settings.reactionSeconds = c.reaction;
        RunProbe probe;
        probe.hudShows = [](const Object& enemy) { return hudShows(enemy); };
        RunAutopilot pilot(probe, out, settings);
        Object* behind = findObject("Behind");
        Object& eye = render::mainCamera()->object();
        bool striking = false;  // it strikes twice a second
        // The fewest degrees between the view and the enemy behind over that time.
        auto play = [&](double seconds) {
            float closest = 180;
            for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
                if (striking && i % 30 == 0) StrikeMarker::strikeFrom(*behind);
                t.frames(1);
                pilot.afterFrame();
                Vec3 to = behind->position() - eye.position();
                closest = std::min(
                    closest, std::abs(wrapDegrees(anglesOf(to).x - anglesOf(eye.forward()).x)));
            }
            return closest;
        };
        float before = play(2);
        EXPECT_EQ(before < 30, c.turnsBefore) << before << " degrees off at the closest";
        switch (c.cue) {
            case Cue::None:
                break;
            case Cue::Strikes:
                striking = true;
                break;
            case Cue::InView:
                behind->setPosition({-0.5f, 0, 2.5f});
                break;
            case Cue::OnMinimap:
                behind->component<MiniMapComponent>()->setEnabled(true);
                break;
        }
        float after = play(2.5);
        EXPECT_EQ(after < 30, c.turnsAfter) << after << " degrees off at the closest";
    }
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

// A person's flicks draw from the autopilot's own generator, seeded with the run's seed: the
// game's generator is left as it was (so the game picks the same enemies for anyone playing
// a seed), and the same seed misses the same way.
TEST(RunAutopilot, APersonsAimErrorsComeFromItsOwnSeededGeneratorNotTheGames) {
    auto play = [](std::uint64_t seed, float& yawAfter) {
        test::TestEngine t;
        EXPECT_TRUE(t.loadSceneText("GameFPS", kScene));
        std::ostringstream out;
        RunAutopilotSettings settings;
        settings.reactionSeconds = 0.25f;
        settings.seed = seed;
        RunAutopilot pilot(RunProbe{}, out, settings);
        for (int i = 0; i < 90; ++i) {
            t.frames(1);
            pilot.afterFrame();
        }
        yawAfter = anglesOf(render::mainCamera()->object().forward()).x;
        return randomInt(0, 1 << 30);
    };
    int untouched = [] {
        test::TestEngine t;
        return randomInt(0, 1 << 30);
    }();
    float first = 0, again = 0, other = 0;
    EXPECT_EQ(play(7, first), untouched);
    play(7, again);
    play(8, other);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
}

// Three enemies standing together ahead, and a weapon picker whose button shows or hides the
// slots; the grenade slot's label shows the grenades left.
std::string groupScene(const std::string& grenadesLeft) {
    std::string enemies;
    for (const char* at : {"[0, 0, 10]", "[1, 0, 10.5]", "[-1, 0, 10.5]"})
        enemies += R"({"name": "Walker", "tag": "Enemy", "position": )" + std::string(at) +
                   R"(, "components": [{"type": "CapsuleCollider", "radius": 0.4,
                       "height": 1.8, "center": [0, 0.9, 0]}]},)";
    return R"({"objects": [)" + enemies + R"(
  {"name": "Player", "position": [0, 1, 0], "components": [
    {"type": "TouchLookDrag"}, {"type": "TouchLookTurn"}],
   "children": [{"name": "Eyes", "position": [0, 0.6, 0], "tag": "MainCamera",
                 "components": [{"type": "Camera"}]}]},
  {"name": "HUD", "components": [{"type": "UiRect"}], "children": [
    {"name": "WeaponButton", "components": [{"type": "UiRect"}, {"type": "Button"}]},
    {"name": "Slots", "components": [{"type": "UiRect"}], "children": [
      {"name": "SlotGrenade", "components": [{"type": "UiRect"}, {"type": "Button"}],
       "children": [{"name": "SlotGrenadeStock", "components": [{"type": "UiRect"},
                     {"type": "Label", "text": ")" +
           grenadesLeft + R"("}]}]}]}]}]})";
}

TEST(RunAutopilot, TakesTheGrenadeForAGroupOnlyWhileThePickerShowsSomeLeft) {
    struct Case {
        const char* left;
        bool takes;
        int mostOpened;  // taps on the picker's button
    } cases[] = {{"2", true, 1000}, {"0", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        test::TestEngine t;
        ASSERT_TRUE(t.loadSceneText("GameFPS", groupScene(c.left)));
        Object* slots = findObject("Slots");
        findObject("WeaponButton")->component<Button>()->addListener([slots] {
            slots->setActive(!slots->isActive());
        });
        int taken = 0, opened = 0;
        findObject("WeaponButton")->component<Button>()->addListener([&] { ++opened; });
        findObject("SlotGrenade")->component<Button>()->addListener([&] { ++taken; });
        slots->setActive(false);
        std::ostringstream out;
        RunAutopilot pilot(RunProbe{}, out);
        for (int i = 0; i < 120; ++i) {
            t.frames(1);
            pilot.afterFrame();
        }
        EXPECT_EQ(taken > 0, c.takes);
        EXPECT_LE(opened, c.mostOpened) << "with none left it looks once and closes the picker";
    }
}

}  // namespace
}  // namespace rs
