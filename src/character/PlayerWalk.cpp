#include "character/PlayerWalk.h"

#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayerBehaviorListener.h"
#include "character/StepSurface.h"
#include "core/input.h"
#include "core/physics.h"
#include "core/tags.h"
#include "core/time.h"

namespace rs {

namespace {

// The body's own colliders stand in the way of a ray from its centre.
physics::LayerMask groundMask() {
    physics::LayerMask mask = physics::defaultQueryMask();
    int player = physics::layerIndex("Player");
    if (player >= 0) mask &= ~(1 << player);
    return mask;
}

}  // namespace

void PlayerWalk::onStarted() {
    controller = component<PhysicsFirstPersonController>();
    PlBehaviorListr = component<PlayerBehaviorListener>();
    playerHealth = component<Health>();
}

std::string PlayerWalk::groundUnder() const {
    Ray down{object().position(), Vec3{0, -1, 0}};
    auto hit = physics::raycast(down, groundProbe, groundMask(), physics::Triggers::Ignore);
    if (!hit || !hit->collider) return {};
    Object& ground = hit->collider->object();
    if (ground.tag == tags::Player) return {};
    const StepSurface* surface = ground.component<StepSurface>();
    return surface ? surface->ground : std::string{};
}

SoundSource* PlayerWalk::stepSound() const {
    if (!grounds.empty()) {
        std::string kind = groundUnder();
        for (const GroundSteps& row : grounds)
            if (!kind.empty() && row.ground == kind) return run ? row.run.get() : row.walk.get();
    }
    return run ? audioRun.get() : audioWalk.get();
}

void PlayerWalk::AudioPlaySoundWalk() {
    if (SoundSource* s = stepSound()) s->play();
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
