// A weapon's animation sounds and the reload they carry: one sound and one reload per cycle
// of a looping shell-by-shell reload, none for the magazine with PartSysContr clear, a magazine
// reload in the very frame its sound starts and never a second in the same play, no re-arm for
// a state left early, the cartridge's window, and entries or objects with nothing set.
#include "character/PlayerPlaySound.h"

#include <gtest/gtest.h>

#include <set>

#include "EffectScene.h"

namespace rs {
namespace {

struct PlaySoundTest : ::testing::Test {
    test::EffectFixture f;
    PlayerPlaySound* sound = nullptr;

    // Rebuilds the weapon with its two sound entries and points sound at the component, so a test
    // calls this before it touches sound. The ammo text is a run of JSON fields with a leading
    // comma, or empty to keep the default figures.
    void load(const std::string& ammo) {
        test::EffectSceneOptions o;
        // Recharge loops every 0.5 s, which is 30 frames at 60 a second, and goes on until another
        // state is played. Reload runs once for 1 s and returns to Idle by itself, so reaching
        // Idle proves that a visit played to its end.
        o.controller = test::effectController({{"Idle", 1, true},
                                               {"Recharge", 0.5f, true},
                                               {"Reload", 1, false, "Idle"},
                                               {"Shot", 0.3f, false, "Idle"}});
        o.ammo = ammo;
        // One entry names its state bare and the other with the layer in front, so both spellings
        // are matched. The cartridge follows the first entry only.
        o.weaponComponents = R"(, {"type": "PlayerPlaySound", "showMesh": true,
          "PatronMesh": "weapon/Patron", "BhSound": [
          {"SoundFromBehavior": "weapon/ShellSound", "Behavior": {"AnimationName": "Recharge"}},
          {"SoundFromBehavior": "weapon/MagSound",
           "Behavior": {"Behavior": "Recharge", "AnimationName": "BaseLayer.Reload"}}]})";
        o.weaponChildren = test::soundObject("ShellSound") + "," + test::soundObject("MagSound") +
                           R"(, {"name": "Patron", "active": false})";
        o.objects = R"({"name": "Loose", "components": [{"type": "PlayerPlaySound"}]},)";
        std::string error;
        ASSERT_TRUE(f.load(o, &error)) << error;
        sound = f.weapon->component<PlayerPlaySound>();
    }
};

TEST_F(PlaySoundTest, ALoopingReloadSoundsAndReloadsOncePerCycle) {
    struct Case {
        const char* name;
        bool partSysContr;
        int reloads;
    } cases[] = {{"the sound carries the reload", true, 3}, {"sounds only", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading per case starts the counts from zero. At one shell a step, three cycles take 2
        // bullets and 10 spares to 5 and 7; with PartSysContr false they stay at 2 and 10.
        load(R"(, "OneBullet": true, "maximalBullet": 1, "bulletCount": 2, "Magazine": 10,
                 "maximalBulletGun": 20)");
        sound->PartSysContr = c.partSysContr;
        f.restart("Recharge");
        std::set<int> reloadCycles;
        int reloadsSeen = 0;
        for (int i = 0; i < 90; ++i) {  // three cycles of 0.5 s
            int bulletsBefore = f.ammo->bulletCount;
            // Read before the frame runs, so a reload is filed under the cycle that was playing
            // when the frame began. The set drops duplicates: two reloads in one cycle would leave
            // it smaller than reloadsSeen.
            int cycle = cycleIndex(f.now().normalizedTime);
            f.t.frames(1);
            if (f.ammo->bulletCount != bulletsBefore) {
                ++reloadsSeen;
                reloadCycles.insert(cycle);
            }
        }
        // Half a second of Idle before the totals are read shows that leaving the loop adds no
        // late sound or reload.
        f.animator->play("Idle");
        f.t.frames(30);
        EXPECT_EQ(f.sounds->count("ShellSound"), 3);
        EXPECT_EQ(reloadsSeen, c.reloads);
        EXPECT_EQ(static_cast<int>(reloadCycles.size()), c.reloads) << "one reload per cycle";
        EXPECT_EQ(f.ammo->bulletCount, 2 + c.reloads);
        EXPECT_EQ(f.ammo->Magazine, 10 - c.reloads);
    }
}

TEST_F(PlaySoundTest, AMagazineReloadHappensInTheFrameItsSoundStartsAndOnlyOnce) {
    load(R"(, "bulletCount": 0, "Magazine": 2, "maximalBullet": 10)");
    f.restart("Reload");
    // Stays -1 until the bullets first reach 10. The sound check in the loop then runs in that one
    // frame, and the check after the loop catches a reload that never came.
    int frameOfReload = -1;
    for (int i = 0; i < 120; ++i) {
        f.t.frames(1);
        if (frameOfReload < 0 && f.ammo->bulletCount == 10) frameOfReload = i;
        if (frameOfReload == i) {
            EXPECT_EQ(f.sounds->count("MagSound"), 1) << "the sound starts in the same frame";
        }
    }
    EXPECT_GE(frameOfReload, 0);
    EXPECT_TRUE(f.now().is("Idle")) << "the reload has played to its end";
    EXPECT_EQ(f.ammo->Magazine, 1);
    EXPECT_EQ(f.sounds->count("MagSound"), 1);
}

// The spare magazines trace the three visits: 5 at first, 4 after the first visit, still 4 after
// the silent one, 3 after the last. A disarmed entry holds back its reload together with its
// sound.
TEST_F(PlaySoundTest, AStateLeftBeforeItsRearmFractionKeepsTheNextVisitSilent) {
    load(R"(, "bulletCount": 3, "Magazine": 5)");
    f.restart("Reload");
    ASSERT_TRUE(f.runTo("Reload", 0.5f));
    EXPECT_EQ(f.sounds->count("MagSound"), 1);
    f.animator->play("Idle");
    f.t.frames(30);
    f.restart("Reload");
    ASSERT_TRUE(f.runTo("Idle", 0));  // this visit plays to its end, late enough to re-arm
    EXPECT_EQ(f.sounds->count("MagSound"), 1) << "disarmed since the first visit";
    f.t.frames(30);
    f.restart("Reload");
    f.t.frames(2);
    EXPECT_EQ(f.sounds->count("MagSound"), 2);
    EXPECT_EQ(f.ammo->Magazine, 3);
}

TEST_F(PlaySoundTest, TheCartridgeShowsFromThirtyToNinetyPercentOfTheFirstState) {
    load("");
    Object* patron = f.weapon->find("Patron");
    f.weapon->setActive(false);  // the readings below are the only ones
    // The steps share one component and depend on their order: the Idle reading expects a visible
    // cartridge only because the step before showed it. A looping reading counts by its fraction,
    // so 1.5 is halfway through the second cycle and inside the window.
    struct Step {
        const char* name;
        StateReading reading;
        bool shown;
    } steps[] = {
        {"early in the cycle", test::stateAt("Recharge", 0.2f), false},
        {"inside the window", test::stateAt("Recharge", 0.5f), true},
        {"late in the cycle", test::stateAt("Recharge", 0.95f), false},
        {"inside the next cycle's window", test::stateAt("Recharge", 1.5f), true},
        {"another state leaves it", test::stateAt("Idle", 0.1f), true},
        {"the end of a single play", test::stateAt("Recharge", 1.0f, false), false},
        {"the second entry has no cartridge", test::stateAt("Reload", 0.5f), false},
    };
    for (const Step& s : steps) {
        sound->playOn(s.reading, 0.02f);
        EXPECT_EQ(patron->isActive(), s.shown) << s.name;
        EXPECT_EQ(sound->cartridgeShown(), s.shown) << s.name;
    }
}

TEST_F(PlaySoundTest, AnEntryWithoutSoundStillReloadsAndAnObjectWithoutControllerDoesNothing) {
    load(R"(, "bulletCount": 1, "Magazine": 4)");
    f.weapon->setActive(false);
    // With its sound cleared the entry still counts as played and fills the gun from 1 to 10,
    // taking the spares from 4 to 3.
    sound->BhSound[1].SoundFromBehavior = {};
    sound->playOn(test::stateAt("Reload", 0.1f, false), 0.02f);
    EXPECT_TRUE(sound->soundPlaed);
    EXPECT_EQ(f.ammo->bulletCount, 10);
    EXPECT_EQ(f.ammo->Magazine, 3);

    auto* loose = findObject("Loose")->component<PlayerPlaySound>();
    f.t.frames(10);
    EXPECT_FALSE(loose->soundPlaed);
    // A component with no fields set already holds one entry, so giving that entry a state name is
    // enough for a reading to match it.
    loose->BhSound[0].Behavior.AnimationName = "Idle";
    loose->playOn(test::stateAt("Idle", 0.1f), 0.02f);
    EXPECT_TRUE(loose->soundPlaed) << "armed and played, with nothing to reload";
}

}  // namespace
}  // namespace rs
