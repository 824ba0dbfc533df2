#pragma once
// Footstep, run, jump and landing sounds of the free-roam player, paced by timers: steps every
// 0.5 s walking (0.8 s while aiming), every 0.28 s running on the ground; the landing sound
// comes once the body is grounded again and at least waitJump after the jump sound. A step
// sounds as the ground under the body: the StepSurface of the collider a ray straight down
// meets picks a row of `grounds`; other ground takes audioWalk and audioRun.
#include <string>
#include <vector>

#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PhysicsFirstPersonController;
class PlayerBehaviorListener;
class Health;

class PlayerWalk : public Component {
public:
    struct GroundSteps {
        std::string ground;  // a StepSurface's kind
        Ref<SoundSource> walk;
        Ref<SoundSource> run;

        static void fields(FieldList<GroundSteps>& f) {
            RS_FIELD(f, ground);
            RS_FIELD(f, walk);
            RS_FIELD(f, run);
        }
    };

    float timer = 0;            // seconds since the last step sound
    float timerJump = 0;        // seconds since the last jump sound
    float waitTimeWalk = 0.5f;  // rewritten every physics tick: 0.8 aiming, else 0.5
    float waitTimeRun = 0.28f;  // seconds between running steps
    float waitJump = 0.2f;      // least seconds from the jump sound to the landing sound
    Ref<SoundSource> audioWalk;
    Ref<SoundSource> audioRun;
    Ref<SoundSource> audioJump;
    Ref<SoundSource> audioLanding;
    std::vector<GroundSteps> grounds;
    float groundProbe = 2;  // metres below the body's centre within which ground is looked for

    static void fields(FieldList<PlayerWalk>& f) {
        RS_FIELD(f, timer);
        RS_FIELD(f, timerJump);
        RS_FIELD(f, waitTimeWalk);
        RS_FIELD(f, waitTimeRun);
        RS_FIELD(f, waitJump);
        RS_FIELD(f, audioWalk);
        RS_FIELD(f, audioRun);
        RS_FIELD(f, audioJump);
        RS_FIELD(f, audioLanding);
        RS_FIELD(f, grounds);
        RS_FIELD(f, groundProbe, AtLeast{0.0f});
    }

    void onStarted() override;
    void physicsTick() override;

    void AudioPlaySoundWalk();
    void AudioPlayJump();
    void AudioPlayLanding();
    // The kind of ground under the body; empty for ground with no StepSurface, or none.
    std::string groundUnder() const;

private:
    SoundSource* stepSound() const;

    Ref<PhysicsFirstPersonController> controller;
    Ref<PlayerBehaviorListener> PlBehaviorListr;
    Ref<Health> playerHealth;
    bool run = false;       // running this tick
    bool jump = false;      // a jump is in progress
    bool jumpPlay = false;  // the jump sound played; the landing sound is due
};

}  // namespace rs
