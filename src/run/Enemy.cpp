#include "run/Enemy.h"

#include <string>

#include "core/animator.h"
#include "core/log.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/ui.h"
#include "minimap/MiniMapComponent.h"
#include "run/GameController.h"
#include "run/PlayerController.h"
#include "run/StrikeMarker.h"

namespace rs {

void Enemy::onStarted() {
    popupText->object().setActive(false);
    navAgent = component<NavAgent>();
    // With Speed 3 and SpeedEnemy 1.5 the agent runs at 4 to 5 units per second. SpeedEnemy is
    // read only here, so a later rise leaves this enemy's speed alone.
    if (navAgent)
        navAgent->speed =
            enemyInformation.Speed + GameController::SpeedEnemy + randomFloat(-0.5f, 0.5f);
    playerController = PlayerController::instance;
    anim = component<Animator>();
    startEnemy = true;
    bloodEffect = GameController::instance->bloodEff;
    miniMapComponent = component<MiniMapComponent>();
}

void Enemy::frameTick() {
    if (die || GameController::endGame || !startEnemy || !playerController) return;
    Vec3 player = playerController->object().position();
    if (!noMove && navAgent) {
        navAgent->setDestination(player);
        if (!anim->currentState().is("Run")) anim->play("Run");
    }
    float d = distance(object().position(), player);
    haltWithinReach(d < kStrikeRange);
    if (d < kStrikeRange) {
        noMove = true;
        // The state test sees "Attack(1)" from the next frame on: one strike per attack.
        if (!anim->currentState().is("Attack(1)")) {
            anim->play("Attack(1)");
            playerController->Hit(enemyInformation.Damage);
            StrikeMarker::strikeFrom(object());
        }
    } else {
        noMove = false;
    }
}

// The agent halts while striking: left going, it walks on to the last destination, into the
// player, where the gun's ray starts inside the enemy's collider and finds nothing. Stopped in
// the crowd it would still coast on its momentum (at a run's speeds more than a unit, into the
// player just the same), so it is put down where it stands.
void Enemy::haltWithinReach(bool inReach) {
    if (!navAgent) return;
    if (inReach && !navAgent->stopped) {
        navAgent->stopped = true;
        navAgent->warp(object().position());
    }
    navAgent->stopped = inReach;
}

void Enemy::Die() {
    if (die) return;
    dieFrom({}, {}, false);
}

void Enemy::Die(Vec3 bloodPos, const Hit& hit, float health) {
    if (enemyInformation.Health > 0) {
        enemyInformation.Health -= health;
        // A flinch that cut a strike short would start the next strike at once: every shot at
        // an enemy in reach would cost the player a strike. The strike plays out instead.
        if (!anim->currentState().is("Attack(1)")) anim->play("Hit");
        return;
    }
    if (die) return;
    dieFrom(bloodPos, hit.normal, true);
}

void Enemy::dieFrom(Vec3 bloodPos, Vec3 normal, bool bleed) {
    if (bleed && bloodEffect) {
        Object& blood = spawn(bloodEffect, bloodPos, Quat::lookRotation(normal));
        destroyAfter(blood, 2.0f);
    }
    object().tag = tags::Untagged;
    die = true;
    noMove = true;
    if (navAgent) destroy(*navAgent);
    anim->play("Dead");
    Vec3 player = PlayerController::instance ? PlayerController::instance->object().position()
                                             : object().position();
    int score = static_cast<int>(distance(player, object().position()));
    startRoutine(showScorePopup(score));
    GameController::instance->checkEndLevel(score);
    if (miniMapComponent) destroy(*miniMapComponent);
}

Routine Enemy::showScorePopup(int score) {
    popupText->text = "+" + std::to_string(score);
    popupText->object().setActive(true);
    co_await waitSeconds(0.5f);
    popupText->object().setActive(false);
}

}  // namespace rs
