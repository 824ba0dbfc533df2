/*
 * Each physics tick settles, in a fixed order, whether a free-roam enemy's agent may move, how
 * fast it goes and which behaviour it shows. The animator's reading first holds or releases the
 * agent, then the speed picked by an earlier chase is applied. Next a hit, the player's death, or
 * movement and attack decide the behaviour, and the idle alternation has the last word. Results
 * are written straight into the behaviour control's CurrentBehavior. Sight, noise and hits all
 * lead to NoticePlayer, which starts the chase.
 */
#include "enemy/EnemyAI.h"

#include <algorithm>

#include "core/animterms.h"
#include "core/damage.h"
#include "core/log.h"
#include "core/navigation.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "enemy/EnemyAttackDetection.h"
#include "enemy/EnemyBehaviorControl.h"
#include "enemy/EnemyHealth.h"
#include "minimap/MiniMapComponent.h"

namespace rs {

namespace {
constexpr float kSlowSpeed = 1.0f;      // within minDistance of path
constexpr float kFastSpeed = 4.0f;      // beyond minDistance + kSpeedBand
constexpr float kSpeedBand = 0.5f;      // path length over which the chosen speed is kept
constexpr float kBlockedPart = 0.9f;    // of each cycle of a blocking animation spent standing
constexpr int kAttacksBeforeShout = 3;  // a shout once the count is past this
constexpr int kIdleLoops = 4;           // cycle index of the idle at which the other idle starts
constexpr float kIdleOtherEnd = 0.9f;   // normalised time ending the other idle
}  // namespace

// Running state such as Hited, attackCount and the sight flag is not listed, so it starts from the
// class defaults.
void EnemyAI::fields(FieldList<EnemyAI>& f) {
    RS_FIELD(f, navMeshEnable);
    RS_FIELD(f, navAgent, Need::Required);
    RS_FIELD(f, positionPlayer);
    RS_FIELD(f, enemyBehContrl, Need::Required);
    RS_FIELD(f, attackDetection, Need::Required);
    RS_FIELD(f, enmHealth, Need::Required);
    RS_FIELD(f, curSpeed);
    RS_FIELD(f, maxSpeed);
    RS_FIELD(f, speedRun);
    RS_FIELD(f, minDistance);
    RS_FIELD(f, AnimationIdle);
    RS_FIELD(f, AnimationIdleOther);
    RS_FIELD(f, attackList);
    RS_FIELD(f, AnimationBlock);
    RS_FIELD(f, hitCooldown, AtLeast{0.0f});
}

void EnemyAI::onStarted() {
    if (!navMeshEnable || !navAgent) return;
    navAgent->setEnabled(true);
    curSpeed = navAgent->velocity().length();
    navAgent->stopped = true;
}

void EnemyAI::onTriggerEntered(Collider& other) {
    if (other.object().tag == tags::Player) NoticePlayer();
}

void EnemyAI::NoticePlayer() {
    if (!enmHealth || enmHealth->health <= 0 || !navMeshEnable) return;
    if (navAgent) navAgent->stopped = false;
    PlayerVisible = true;
}

void EnemyAI::HearNoise(Vec3 at, float radius) {
    // The range test below includes its edge, so without this a radius of 0 would still alert an
    // enemy exactly at the point.
    if (radius <= 0) return;
    for (EnemyAI* ai : findComponents<EnemyAI>())
        if (ai->isActiveAndEnabled() && distance(ai->object().position(), at) <= radius)
            ai->NoticePlayer();
}

void EnemyAI::physicsTick() {
    BlockingMoveEnemyOnAnimation();
    if (navMeshEnable) SetMaxSpeed();
    SetBehavior();
    SetStateIdleOther();
}

// Until the player is noticed the agent keeps its own speed.
void EnemyAI::SetMaxSpeed() {
    if (navMeshEnable && PlayerVisible && navAgent && navAgent->speed != maxSpeed)
        navAgent->speed = maxSpeed;
}

void EnemyAI::SetBehavior() {
    if (!enemyBehContrl || !enmHealth) return;
    EnemyBehaviorList& b = enemyBehContrl->CurrentBehavior;
    if (enmHealth->health > 0) {
        bool react = Hited && answersHit();
        if (Hited) {
            // A hit tells where the player is, from however far it came.
            NoticePlayer();
            // Cleared whether or not it is answered, so a hit during the cooldown or an attack is
            // dropped, not saved for later.
            Hited = false;
        }
        if (react) {
            b = EnemyBehaviorList::GetHit;
            lastHitReaction_ = gameTime();
        } else if (playerDown()) {
            // Nothing left to fight: it stands where it is.
            if (navAgent) navAgent->stopped = true;
            // The stop is renewed every tick, because blockOnAnimation releases the agent of an
            // enemy that has seen the player.
            b = EnemyBehaviorList::Idle;
        } else {
            // An agent held by a blocking animation counts as stopped here, so its destination is
            // not refreshed meanwhile.
            if (!PlayerVisible || !navAgent || navAgent->stopped)
                b = EnemyBehaviorList::Idle;
            else
                chase(b);
            // Runs after the movement choice so that an attack or shout replaces it.
            chooseAttack(b);
        }
    }
    if (enmHealth->health <= 0) {
        if (navAgent) navAgent->setEnabled(false);
        b = EnemyBehaviorList::Dead;
        enmHealth->DeactivateCollider();
        // A dead enemy leaves the minimap, as the run's enemy does; its body stays.
        if (auto* icon = object().component<MiniMapComponent>()) destroy(*icon);
    }
}

// With hitCooldown 1, after a reaction at 10.0 s a hit at 10.6 s gets none and one at 11.0 s does.
// The far negative start value lets the first hit through.
bool EnemyAI::answersHit() const {
    return gameTime() - lastHitReaction_ >= hitCooldown && !attacking();
}

// An attack plays out once the animator has begun it, whether it stands in it or is on its way.
bool EnemyAI::attacking() const {
    Animator* animator = enemyBehContrl ? enemyBehContrl->animator.get() : nullptr;
    if (!animator) return false;
    // A state without a row in the behaviour table counts as no attack.
    auto isAttack = [&](const StateReading& state) {
        const Behaviors* row = enemyBehContrl->rowOfState(state);
        return row &&
               std::find(attackList.begin(), attackList.end(), row->Behavior) != attackList.end();
    };
    return isAttack(animator->currentState()) || isAttack(animator->nextState());
}

// A missing target, or one without a Damageable on the object itself, counts as not down, so the
// fight goes on.
bool EnemyAI::playerDown() const {
    const Damageable* player = positionPlayer ? positionPlayer->component<Damageable>() : nullptr;
    return player && !player->alive();
}

// The caller must have checked that navAgent is set and not stopped.
void EnemyAI::chase(EnemyBehaviorList& b) {
    if (positionPlayer) navAgent->setDestination(positionPlayer->position());
    // With minDistance 5, a path of 5.0 gives 1.0 and one of 5.6 gives 4.0, while 5.3 keeps the
    // last choice, so the speed does not flicker at the border.
    if (navAgent->remainingDistance() <= minDistance) maxSpeed = kSlowSpeed;
    if (navAgent->remainingDistance() > minDistance + kSpeedBand) maxSpeed = kFastSpeed;
    if (curSpeed > 0 && curSpeed <= speedRun)
        b = EnemyBehaviorList::Walk;
    else if (curSpeed > speedRun)
        b = EnemyBehaviorList::Run;
    else if (curSpeed == 0)
        b = EnemyBehaviorList::Idle;
    curSpeed = navAgent->velocity().length();
}

void EnemyAI::chooseAttack(EnemyBehaviorList& b) {
    bool inRange = attackDetection && attackDetection->attack;
    // Tested before the range, so a due shout comes even if the player has stepped out. Four picks
    // bring the count to 4, and the next call shouts and resets it.
    if (attackCount > kAttacksBeforeShout) {
        attackCount = 0;
        b = EnemyBehaviorList::Shout;
        return;
    }
    if (!inRange) return;
    if (attackList.empty()) {
        // No valid choice: the movement's behaviour stands and the count is not advanced.
        if (!emptyListLogged_) logWarning(scenePlace(object()) + ": EnemyAI: attackList is empty");
        emptyListLogged_ = true;
        return;
    }
    ++attackCount;
    b = attackList[static_cast<std::size_t>(randomInt(0, static_cast<int>(attackList.size())))];
}

void EnemyAI::BlockingMoveEnemyOnAnimation() {
    Animator* animator = enemyBehContrl ? enemyBehContrl->animator.get() : nullptr;
    if (animator) blockOnAnimation(animator->currentState(), animator->nextState());
}

void EnemyAI::blockOnAnimation(const StateReading& current, const StateReading& next) {
    if (!enmHealth || enmHealth->health <= 0 || !navAgent) return;
    if (!AnimationBlock.empty()) {
        if (!PlayerVisible) return;
        bool blocking = false;
        for (const std::string& n : AnimationBlock) {
            if (current.is(n)) {
                float t = current.normalizedTime;
                // At time 2.5 the limit is 2.9 and the agent stands; at 2.95 it may move until the
                // next cycle begins.
                navAgent->stopped = t <= static_cast<float>(cycleIndex(t)) + kBlockedPart;
                blocking = true;
            }
            if (next.is(n) && next.normalizedTime > 0) navAgent->stopped = true;
        }
        // Falling through would release the agent that was just held.
        if (blocking) return;
    }
    if (PlayerVisible) navAgent->stopped = false;
}

void EnemyAI::SetStateIdleOther() {
    Animator* animator = enemyBehContrl ? enemyBehContrl->animator.get() : nullptr;
    if (animator) alternateIdle(animator->currentState());
}

void EnemyAI::alternateIdle(const StateReading& current) {
    if (!enemyBehContrl) return;
    EnemyBehaviorList& b = enemyBehContrl->CurrentBehavior;
    // Must follow SetBehavior, which writes Idle for a waiting enemy each tick and would overwrite
    // this. The switch comes at normalised time 4.0, after four full loops.
    if (current.is(AnimationIdle) && cycleIndex(current.normalizedTime) >= kIdleLoops)
        b = EnemyBehaviorList::IdleOther;
    if (current.is(AnimationIdleOther) && current.normalizedTime > kIdleOtherEnd)
        b = EnemyBehaviorList::Idle;
}

}  // namespace rs
