// The held hand grenade: the marker follows the map under the screen centre, a release throws,
// the animation event sends a grenade in a one-second arc, and an empty count hands over.
#include "gunplay/ThrownGrenade.h"

#include <gtest/gtest.h>

#include "core/prefs.h"
#include "core/scene.h"
#include "engine/input/VirtualInput.h"
#include "gunplay/Grenade.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

// Each test calls load() first: it builds a run scene from text and leaves the grenade selected,
// with thrower pointing at its component. release() then plays a press and a let-go through the
// virtual input, and marker() looks up the target object, so the tests drive the weapon by input,
// by its animation event or by moving the marker. The engine owns the objects, and thrower is a
// plain pointer into its scene.
class ThrownGrenadeTest : public ::testing::Test {
protected:
    void load(int grenades) {
        test::writeRunAssets(t);
        t.writeAsset("resources/Grenade.json", R"({"id": "g", "name": "Grenade", "components": [
          {"type": "Grenade", "m_explosionEff": "fx", "m_mesh": "g", "distanceDie": 5},
          {"type": "ShapeRenderer"}], "children": [{"id": "fx", "name": "Fx", "components": [
          {"type": "ParticleSystem", "playOnEnable": false, "looping": false},
          {"type": "SoundSource", "clipLength": 1}]}]})");
        // The stored count must be set before the scene loads and the weapon is selected, because
        // CountGrenade is expected to equal it afterwards.
        prefs::set("Grenade", grenades);
        test::RunScene s;
        // The enemy stands beside the centre line, the map's wall across it at z = 20.
        s.levels = R"({"id": "L1", "name": "L1", "components": [{"type": "Level",
          "transformPlayGame": "play", "transformCreateEnemy": ["sp"], "numEnemy": 1}]},
          {"id": "play", "name": "Play"}, {"id": "sp", "name": "Sp", "position": [3, 0, 18]},)";
        s.levelIds = R"("L1")";
        // The grenade weapon starts inactive and comes up through the controller's selection
        // below. Its "hand" child is the place the component names as posGrenade.
        s.weapons = R"({"id": "gren", "name": "gren", "active": false, "components": [
          {"type": "Animator", "controller": "Weapons/Hands"}, {"type": "SoundSource"},
          {"type": "GunScript", "handsAnimator": "gren", "reloadSound_source": "gren",
           "muzzelSpawn": "gren"},
          {"type": "ThrownGrenade", "m_anim": "gren", "grenade": "Grenade", "posGrenade": "hand",
           "m_weapon": "Grenade"}],
          "children": [{"name": "hitMarkerSound", "components": [{"type": "SoundSource"}]},
                       {"id": "hand", "name": "Hand", "position": [0.3, 0, 0.5]}]},
          {"id": "pistol", "name": "pistol"}, {"id": "tommy", "name": "tommy"},
          {"id": "shoot", "name": "shoot"}, {"id": "bomb", "name": "bomb"},
          {"id": "heli", "name": "heli"})";
        // The wall is a child of "Map_v1", and that parent matters: once a test takes the wall out
        // of it, the marker no longer follows the wall.
        s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},
          {"name": "Map_v1", "children": [{"name": "Wall", "position": [0, 0, 20],
            "components": [{"type": "BoxCollider", "size": [40, 40, 1]}]}]},)";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        t.frames(1);
        // The controller's instance is used only after the scene has loaded and run a frame. The
        // pistol set here is the weapon that an empty count falls back to.
        GameController::instance->DefaultGun = findObject("pistol");
        t.seconds(1.0);  // arrived; the enemy is out
        GameController::instance->OnClickSelectedWeapon(weapon::Grenade, false);  // panel opens
        GameController::instance->OnClickSelectedWeapon(weapon::Grenade, false);  // and closes
        t.frames(2);
        thrower = sceneObjects()[0]->component<ThrownGrenade>();
        // The weapon is picked by name from the whole scene list, since findObject does not return
        // "gren" once it has handed over.
        for (Object* o : sceneObjects())
            if (o->name == "gren") thrower = o->component<ThrownGrenade>();
    }
    // The press and the let-go each need their own frame. Setting both before a single frame would
    // leave just the final "up" state to be seen, and no release would be noticed.
    void release() {
        t.engine().input().setPointer(true, {100, 100});
        t.frames(1);
        t.engine().input().setPointer(false, {100, 100});
        t.frames(1);
    }
    // Returns null when the scene has no target object, so callers that dereference the result
    // rely on load() having selected the grenade.
    Object* marker() {
        for (Object* o : sceneObjects())
            if (o->name == "TargetGrenade") return o;
        return nullptr;
    }
    test::TestEngine t;
    ThrownGrenade* thrower = nullptr;
};

TEST_F(ThrownGrenadeTest, AnEmptyCountHandsOverToThePistolAndReopensThePicker) {
    load(0);
    EXPECT_TRUE(t.logged("Grenade = 0"));
    EXPECT_TRUE(findObject("pistol"));
    EXPECT_FALSE(findObject("gren"));
    EXPECT_TRUE(findObject("Slots")) << "the toggle opens the closed panel";
}

TEST_F(ThrownGrenadeTest, AReleaseThrowsAtTheMarkerAndTheBlastKillsWithoutTouchingTheStock) {
    load(1);
    ASSERT_TRUE(thrower);
    EXPECT_EQ(thrower->CountGrenade, 1);
    ASSERT_TRUE(marker()->isActive());
    // The wall is centred at z = 20 and is 1 deep, so its near face lies at 20 - 0.5 = 19.5.
    EXPECT_NEAR(marker()->position().z, 19.5f, 1e-3f) << "the marker sits on the map's wall";
    release();
    t.seconds(0.55);  // the throw's event at half the animation
    EXPECT_EQ(thrower->CountGrenade, 0);
    Object* flying = findObject("Grenade (copy)");
    ASSERT_TRUE(flying);
    // The flying grenade must hang under no parent: as a child of the hand it would go inactive
    // with the weapon at the handover a few frames later.
    EXPECT_EQ(flying->parent(), nullptr);
    t.frames(2);
    EXPECT_TRUE(findObject("pistol")) << "the next frame hands over while it flies";
    t.seconds(1.0);
    // The enemy's spawn point is 3 to the side and 1.5 in front of the wall's face, about 3.4
    // units from a marker on the centre line, which is inside the grenade's distanceDie of 5.
    EXPECT_TRUE(t.logged("Explosion: 1"));
    // After the blast the grenade is hidden but still exists, so reading through the flying
    // pointer remains valid here.
    EXPECT_FALSE(flying->component<ShapeRenderer>()->enabled());
    Enemy* enemy = findComponents<Enemy>()[0];
    EXPECT_TRUE(enemy->die);
    // The default of -1 tells a missing key apart from a stored count.
    EXPECT_EQ(prefs::get("Grenade", -1), 1) << "throwing leaves the stored count alone";
}

TEST_F(ThrownGrenadeTest, ARaySeeingNothingOrAimingOffTheMapDoesNotMoveTheMarker) {
    load(2);
    Vec3 placed = marker()->position();
    findObject("Player")->component<Component>();
    Object* wall = nullptr;
    for (Object* o : sceneObjects())
        if (o->name == "Wall") wall = o;
    wall->setParent(nullptr, true);  // no longer part of "Map_v1"
    // The near face is now at z = 9.5, so a marker that followed just any hit would jump 10 units
    // closer.
    wall->setPosition({0, 0, 10});
    t.frames(2);
    EXPECT_NEAR(distance(marker()->position(), placed), 0, 1e-4f);
    wall->setActive(false);  // the centre now sees nothing
    release();
    // One second is well past the 0.55 s in which the other test sees its throw, so an unchanged
    // count means that none was started.
    t.seconds(1);
    EXPECT_EQ(thrower->CountGrenade, 2) << "no throw without a hit";
}

// Grenade() is called directly, so no release or animation delay blurs the timing. The first
// grenade leaves 12 frames, or 0.2 s, before the second; after 0.5 s they are 0.7 s and 0.5 s old,
// both short of the one-second flight, and after another 0.7 s both are past it.
TEST_F(ThrownGrenadeTest, GrenadesInFlightTogetherEachExplodeAtTheirOwnMarkerPlace) {
    load(2);
    ASSERT_TRUE(thrower);
    Vec3 first = marker()->position();
    thrower->Grenade();  // the throw's animation event
    t.frames(12);
    Vec3 second{2, 0, 12};
    // The marker moves while the first grenade is in the air. That one must still land at the old
    // place, so the target has to be fixed at the throw.
    marker()->setPosition(second);
    thrower->Grenade();
    std::vector<Object*> flying;
    // The checks below take flying[0] as the first throw, which relies on the scene list keeping
    // the order of creation.
    for (Object* o : sceneObjects())
        if (o->name == "Grenade (copy)") flying.push_back(o);
    ASSERT_EQ(flying.size(), 2u);
    t.seconds(0.5);
    EXPECT_FALSE(t.logged("Explosion: 1")) << "both still in flight";
    EXPECT_TRUE(findObject("pistol")) << "the used-up thrower handed over meanwhile";
    t.seconds(0.7);
    int explosions = 0;
    // Lines are matched by prefix because the number after it may differ between the two blasts;
    // each match adds one.
    for (auto& l : t.engine().log().lines()) explosions += l.text.starts_with("Explosion: ");
    EXPECT_EQ(explosions, 2);
    EXPECT_NEAR(distance(flying[0]->position(), first), 0, 1e-3f);
    EXPECT_NEAR(distance(flying[1]->position(), second), 0, 1e-3f);
    for (Object* g : flying) EXPECT_FALSE(g->component<ShapeRenderer>()->enabled());
}

}  // namespace
}  // namespace rs
