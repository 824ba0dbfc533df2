/*
 * Two timers grow every physics tick while the player lives; a step sound resets one, a jump sound
 * the other. Steps and landings need both elapsed time and the right controller state, while jump
 * and jumpPlay carry a jump from take-off to landing so that its sounds do not repeat on the way.
 */
#include "character/PlayerWalk.h"

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerBehaviorListener.h"
#include "core/input.h"
#include "core/time.h"

namespace rs {

void PlayerWalk::onStarted() {
    controller = component<PhysicsFirstPersonController>();
    PlBehaviorListr = component<PlayerBehaviorListener>();
    playerHealth = component<Health>();
}

void PlayerWalk::AudioPlaySoundWalk() {
    SoundSource* s = run ? audioRun.get() : audioWalk.get();
    if (s) s->play();
    timer = 0;
}

void PlayerWalk::AudioPlayJump() {
    if (audioJump) audioJump->play();
    timerJump = 0;
    jumpPlay = true;
}

void PlayerWalk::AudioPlayLanding() {
    if (audioLanding) audioLanding->play();
    jump = false;
    jumpPlay = false;
}

void PlayerWalk::physicsTick() {
    if (playerHealth && playerHealth->health < 1) return;
    if (!controller) return;
    timer += physicsStep();
    timerJump += physicsStep();
    run = PlBehaviorListr && PlBehaviorListr->MovementState == PlayerBehavior::Run;
    bool moving = controller->speedCur > 0;
    // The timer also runs while standing, so the first step after a long pause sounds at once.
    if (!run && timer >= waitTimeWalk && moving && !controller->Jumping()) AudioPlaySoundWalk();
    if (run && controller->Grounded() && timer >= waitTimeRun && moving) AudioPlaySoundWalk();
    if (controller->Jumping()) jump = true;
    if (jump && !jumpPlay) AudioPlayJump();
    // The wait keeps a body still touching the ground at take-off from sounding its landing at
    // once.
    if (timerJump >= waitJump && jumpPlay && controller->Grounded()) AudioPlayLanding();
    waitTimeWalk = input::button("Aiming") ? 0.8f : 0.5f;
}

}  // namespace rs
