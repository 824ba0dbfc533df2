// An enemy's sounds at fractions of its animator states: a tenth-of-a-cycle window played on
// every tick inside it, single-play states only in their first play, transitions into the
// state, and sounds going on for the dead.
#include "enemy/EnemyPlaySound.h"

#include <gtest/gtest.h>

#include "core/audio.h"
#include "core/scene.h"
#include "enemy/EnemyHealth.h"
#include "enemy/EnemyScene.h"

namespace rs {
namespace {

// Calls the component's playFor with handmade readings of the current and the next state, and
// looks at a real SoundSource to see whether it was told to play. The only entry names Walk and
// starts at 0.3, so its window runs from 0.3 to 0.4. The sound is 5 seconds long and does not run
// out within a test.
class EnemyPlaySoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeEnemyAssets(t);
        test::EnemyScene s;
        s.objects = R"({"id": "growl", "name": "Growl", "components": [
          {"type": "SoundSource", "clipLength": 5}]},)";
        s.enemyExtra = R"(, {"type": "EnemyPlaySound", "animList": [
          {"animationName": "Walk", "percentStart": 0.3, "audioForAnimation": "growl"}]})";
        ASSERT_TRUE(t.loadSceneText("S", s.json()));
        t.frames(1);
        sound = findObject("Zombie")->component<EnemyPlaySound>();
        growl = findObject("Growl")->component<SoundSource>();
    }
    // Whether playFor told the source to play (from its start) on these readings.
    bool plays(const StateReading& current, const StateReading& next = {}) {
        // Stopped first, so that isPlaying can only be the work of this one call.
        growl->stop();
        sound->playFor(current, next);
        return growl->isPlaying();
    }
    test::TestEngine t;
    EnemyPlaySound* sound = nullptr;
    SoundSource* growl = nullptr;
};

TEST_F(EnemyPlaySoundTest, PlaysOnEveryTickInATenthOfACycleFromTheStartFraction) {
    // A looping reading of 2.35 counts as 0.35 and plays, while a single play at 1.35 is over. The
    // last case plays through its next reading: 1.32 is matched by its fraction 0.32 even though
    // that state does not loop.
    struct Case {
        const char* name;
        StateReading current, next;
        bool plays;
    } cases[] = {
        {"before the window", test::reading("Walk", 0.29f), {}, false},
        {"window start", test::reading("Walk", 0.3f), {}, true},
        {"inside", test::reading("Walk", 0.35f), {}, true},
        {"window end, closed", test::reading("Walk", 0.4f), {}, true},
        {"past the window", test::reading("Walk", 0.41f), {}, false},
        {"a later cycle of a looping state", test::reading("Walk", 2.35f), {}, true},
        {"first play of a single state", test::reading("Walk", 0.35f, false), {}, true},
        {"a single state past its play", test::reading("Walk", 1.35f, false), {}, false},
        {"another state", test::reading("Run", 0.35f), {}, false},
        {"transition into the state", test::reading("Idle", 0.8f),
         test::reading("Walk", 1.32f, false), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plays(c.current, c.next), c.plays);
    }
}

TEST_F(EnemyPlaySoundTest, ARepeatedPlayRestartsTheSoundAndTheDeadKeepTheirs) {
    sound->playFor(test::reading("Walk", 0.3f), {});
    // Moves playback off zero, so that the restart below shows as a time of 0.
    t.frames(3);
    EXPECT_GT(growl->time(), 0.0f);
    sound->playFor(test::reading("Walk", 0.38f), {});
    EXPECT_EQ(growl->time(), 0.0f) << "heard from the last tick in the window";
    findObject("Zombie")->component<EnemyHealth>()->health = 0;
    // Silences what is left from before the death; a playing source afterwards was started by the
    // dead enemy.
    growl->stop();
    sound->playFor(test::reading("Walk", 0.3f), {});
    EXPECT_TRUE(growl->isPlaying());
}

}  // namespace
}  // namespace rs
