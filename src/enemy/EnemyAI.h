#pragma once
// A free-roam enemy's decisions, one per physics tick, written as a behaviour: it waits with
// its agent stopped until the player enters its sight trigger, then chases for the rest of
// its life (1.0 within `minDistance` of path, 4.0 beyond `minDistance` + 0.5, the speed kept
// between), picks a random attack on every tick in range and shouts after four, answers a hit
// on the next tick, stands through the first 90 % of each cycle of a blocking animation,
// alternates its idles, and once its health is used up stays `Dead` with agent, colliders and
// minimap icon off. An empty attack list makes no attack choice (logged once per enemy).
// Beside the sight trigger, a louder rule of our own: a hit, or a shot or blast within its
// noise radius (HearNoise), makes the enemy see the player as the trigger would, so a player
// who can hurt it from afar is never ignored (docs/enemies.md).
// A hit reaction never cuts short an attack that is playing, and after one the enemy shrugs
// off further hits for `hitCooldown` seconds, so steady fire cannot hold it flinching for
// ever. Once the player is dead it stops where it is, in idle, and chooses no more attacks.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "enemy/EnemyBehavior.h"

namespace rs {

class NavAgent;
class EnemyBehaviorControl;
class EnemyAttackDetection;
class EnemyHealth;

class EnemyAI : public Component {
public:
    bool navMeshEnable = true;  // uses its agent and can see the player
    Ref<NavAgent> navAgent;
    Ref<Object> positionPlayer;  // the chase target
    Ref<EnemyBehaviorControl> enemyBehContrl;
    Ref<EnemyAttackDetection> attackDetection;
    Ref<EnemyHealth> enmHealth;
    float curSpeed = 0;        // agent speed measured on the previous chase tick, units/s
    float maxSpeed = 1.0f;     // speed to give the agent; the chase sets 1.0 or 4.0
    float speedRun = 3.0f;     // measured speed above which the chase shows Run
    float minDistance = 5.0f;  // path length at or below which the enemy slows down
    int attackCount = 0;       // attack choices since the last shout
    std::string AnimationIdle;
    std::string AnimationIdleOther;
    bool Hited = false;  // damaged since the last decision
    std::vector<EnemyBehaviorList> attackList{EnemyBehaviorList::None};
    std::vector<std::string> AnimationBlock;  // states during which the enemy stands
    float hitCooldown = 1.0f;                 // seconds after a hit reaction with no other; >= 0

    static void fields(FieldList<EnemyAI>& f);

    void onStarted() override;
    void onTriggerEntered(Collider& other) override;
    void physicsTick() override;

    // What the sight trigger's entry of the player does: the chase begins, if alive and able.
    void NoticePlayer();
    // A noise of the player's weapons at `at`: every live enemy within `radius` notices them.
    static void HearNoise(Vec3 at, float radius);

    void BlockingMoveEnemyOnAnimation();
    void SetMaxSpeed();
    void SetBehavior();
    void SetStateIdleOther();
    // The same two with the animator's readings given, for callers that already hold them.
    void blockOnAnimation(const StateReading& current, const StateReading& next);
    void alternateIdle(const StateReading& current);

    bool playerVisible() const { return PlayerVisible; }

private:
    bool answersHit() const;
    bool attacking() const;
    bool playerDown() const;
    void chase(EnemyBehaviorList& b);
    void chooseAttack(EnemyBehaviorList& b);

    bool PlayerVisible = false;  // the player entered the sight trigger; never cleared
    bool emptyListLogged_ = false;
    double lastHitReaction_ = -1e9;  // game seconds
};

}  // namespace rs
