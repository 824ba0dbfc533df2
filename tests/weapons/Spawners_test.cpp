// The weapons' spawners: a copy of the template at the marker and one impulse per launch.
#include <gtest/gtest.h>

#include "core/particles.h"
#include "core/physics.h"
#include "core/scene.h"
#include "support/TestEngine.h"
#include "weapons/ParticleSystemGrenade.h"
#include "weapons/ParticleSystemGrenadeHand.h"
#include "weapons/ParticleSystemGun.h"
#include "weapons/ParticleSystemShootGun.h"

namespace rs {
namespace {

// Shared setup for the spawner tests: SetUp writes the two templates as assets, load builds a
// scene around one spawner, and named collects the copies it made. The template position (7, 7, 7)
// matches no marker, so a shell left unplaced is easy to tell from one that was moved.
class SpawnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Bodies without gravity, so what moves them is the launch alone.
        t.writeAsset("resources/Shell.json", R"({"name": "Shell", "position": [7, 7, 7],
          "components": [{"type": "RigidBody", "mass": 0.5, "useGravity": false},
                         {"type": "SphereCollider", "radius": 0.05}]})");
        // A mass of 2 makes impulse and velocity differ: an impulse of 4 must give 2, so code that
        // assigned the impulse as velocity would fail.
        t.writeAsset("resources/Shot.json", R"({"name": "Shot", "components": [
          {"type": "RigidBody", "mass": 2, "useGravity": false},
          {"type": "SphereCollider", "radius": 0.1}]})");
    }
    // The argument is the JSON text of one whole component without a trailing comma, because the
    // particle system follows it in the same list. The ids muzzle, eject and away are what spawner
    // fields refer to.
    void load(const std::string& spawner) {
        std::string error;
        ASSERT_TRUE(t.loadSceneText("Spawn",
                                    R"({"objects": [
          {"id": "gun", "name": "Gun", "components": [)" +
                                        spawner + R"(,
             {"type": "ParticleSystem", "playOnEnable": false}]},
          {"id": "muzzle", "name": "Muzzle", "position": [0, 1, 2], "rotation": [0, 90, 0]},
          {"id": "eject", "name": "Eject", "position": [1, 1, 0]},
          {"id": "away", "name": "Away", "position": [3, 2, 0]}]})",
                                    &error))
            << error;
        t.frames(1);
    }
    // Matches the full name, so the template's own name does not count as a copy. Results keep the
    // order of sceneObjects, and the tests rely on that when they take index 1 as the latest
    // launch.
    std::vector<Object*> named(std::string_view name) {
        std::vector<Object*> out;
        for (Object* o : sceneObjects())
            if (o->name == name) out.push_back(o);
        return out;
    }
    test::TestEngine t;
};

TEST_F(SpawnerTest, AGrenadeLeavesTheMuzzleAlongItsForwardAxisWithImpulseOverMass) {
    for (const char* type : {"ParticleSystemGrenade", "ParticleSystemGrenadeHand"}) {
        SCOPED_TRACE(type);
        // Each round loads the scene again, and the count of two below holds only if the previous
        // round's copies are gone.
        load(std::string(R"({"type": ")") + type +
             R"(", "newPositionEndGun": "muzzle", "Grenade": "Shot", "deltaForce": 4})");
        // Both type names are looked up through ParticleSystemGrenade, so the hand variant has to
        // be reachable as that type.
        auto* s = findObject("Gun")->component<ParticleSystemGrenade>();
        s->ParticleSystemAction();
        s->ParticleSystemAction();  // two in one frame: each its own object and impulse
        std::vector<Object*> shots = named("Shot (copy)");
        ASSERT_EQ(shots.size(), 2u);
        for (Object* o : shots) {
            // No frame runs between launch and check, so the grenade is still exactly at the
            // muzzle although it already has a velocity.
            EXPECT_NEAR((o->position() - Vec3{0, 1, 2}).length(), 0, 1e-4f);
            Vec3 v = o->component<RigidBody>()->velocity();
            EXPECT_NEAR(v.x, 2, 1e-3f) << "forward of a 90 degree turn is +X; 4 / 2 kg";
            EXPECT_NEAR(v.y, 0, 1e-3f);
            EXPECT_NEAR(v.z, 0, 1e-3f);
        }
        EXPECT_EQ(s->lastGrenade(), shots[1]);
        // The flag is clear again after a launch; left set, it would block the next one, as the
        // following test shows.
        EXPECT_FALSE(s->createdGrenade);
    }
}

TEST_F(SpawnerTest, AGrenadeSpawnerLeftCreatingByItsDataNeverLaunches) {
    // The flag is set from the scene data before any launch, so the action must produce no copy at
    // all.
    load(R"({"type": "ParticleSystemGrenade", "newPositionEndGun": "muzzle", "Grenade": "Shot",
             "createdGrenade": true})");
    findObject("Gun")->component<ParticleSystemGrenade>()->ParticleSystemAction();
    EXPECT_TRUE(named("Shot (copy)").empty());
}

TEST_F(SpawnerTest, AShellIsPlacedAtTheEjectionMarkerAndPushedTowardTheSecondOne) {
    for (const char* type : {"ParticleSystemGun", "ParticleSystemShootGun"}) {
        SCOPED_TRACE(type);
        load(std::string(R"({"type": ")") + type +
             R"(", "newPositionBuh": "eject", "movePositionBuh": "away", "newBush": "Shell",
                "deltaForce": 0.5})");
        auto* s = findObject("Gun")->component<ParticleSystemGun>();
        s->ParticleSystemAction();
        s->ParticleSystemAction();
        std::vector<Object*> shells = named("Shell (copy)");
        ASSERT_EQ(shells.size(), 2u);
        for (Object* o : shells) {
            EXPECT_NEAR((o->position() - Vec3{1, 1, 0}).length(), 0, 1e-4f);
            // The push is the marker difference without normalising: (3, 2, 0) - (1, 1, 0) = (2,
            // 1, 0). A unit direction would give about (0.89, 0.45), so markers further apart
            // launch the shell faster.
            Vec3 v = o->component<RigidBody>()->velocity();  // (2, 1, 0) * 0.5 / 0.5 kg
            EXPECT_NEAR(v.x, 2, 1e-3f);
            EXPECT_NEAR(v.y, 1, 1e-3f);
        }
        EXPECT_EQ(s->lastShell(), shells[1]);
    }
}

TEST_F(SpawnerTest, TheFirstShellKeepsTheTemplatePlacementWhenTheDataSaysSoAndLaterOnesDoNot) {
    // Both markers are the same object, which makes the push zero and leaves placement as the only
    // thing that differs between the two shells.
    load(
        R"({"type": "ParticleSystemShootGun", "newPositionBuh": "eject", "movePositionBuh": "eject",
             "newBush": "Shell", "getNewPosition": true})");
    auto* s = findObject("Gun")->component<ParticleSystemGun>();
    s->ParticleSystemAction();
    s->ParticleSystemAction();
    std::vector<Object*> shells = named("Shell (copy)");
    ASSERT_EQ(shells.size(), 2u);
    // With getNewPosition set in the data, the first shell stays at the template's (7, 7, 7), and
    // the second goes to the ejection marker at (1, 1, 0).
    EXPECT_NEAR((shells[0]->position() - Vec3{7, 7, 7}).length(), 0, 1e-4f);
    EXPECT_NEAR((shells[1]->position() - Vec3{1, 1, 0}).length(), 0, 1e-4f);
    EXPECT_NEAR(shells[1]->component<RigidBody>()->velocity().length(), 0, 1e-6f)
        << "coinciding markers: no push";
}

TEST_F(SpawnerTest, TheMuzzleEffectPlaysOnlyWhenEnabledAndTheLaunchHappensEitherWay) {
    for (bool enabled : {false, true}) {
        // PartSystem points at the gun's own particle system, which load creates with playOnEnable
        // off, so it emits only if PlayParticleSystem starts it.
        load(std::string(R"({"type": "ParticleSystemGun", "newPositionBuh": "eject",
             "movePositionBuh": "away", "newBush": "Shell", "PartSystem": "gun",
             "EnableParticleSystem": )") +
             (enabled ? "true" : "false") + "}");
        auto* s = findObject("Gun")->component<ParticleSystemGun>();
        s->PlayParticleSystem();
        s->ParticleSystemAction();
        EXPECT_EQ(findObject("Gun")->component<ParticleSystem>()->isEmitting(), enabled);
        // One action gives one shell in both rounds, so the effect switch must not gate the
        // launch.
        EXPECT_EQ(named("Shell (copy)").size(), 1u);
    }
}

}  // namespace
}  // namespace rs
