#pragma once
// The run's enemy: released by the run controller, it runs at the player along the navigation
// mesh, strikes while within 1.5 units, and dies to the gun or a grenade, scoring its distance
// to the player in whole units. The dead stay where they fell.
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class Animator;
class Label;
class NavAgent;
class MiniMapComponent;
class PlayerController;
struct Hit;

struct EnemyInformation {
    float Health = 0;  // hit points left, >= 0 in data; a shot that finds it at or below 0 kills
    float Speed = 0;   // base running speed, units per second
    float Damage = 0;  // health-bar fill one strike removes (a full bar is 1)

    static void fields(FieldList<EnemyInformation>& f) {
        RS_FIELD(f, Health, AtLeast{0.0f});
        RS_FIELD(f, Speed);
        RS_FIELD(f, Damage);
    }
};

class Enemy : public Component {
public:
    static constexpr float kStrikeRange = 1.5f;

    EnemyInformation enemyInformation;
    Ref<PlayerController> playerController;
    bool noMove = false;  // within striking distance, or dead
    Ref<Animator> anim;
    Ref<NavAgent> navAgent;
    bool startEnemy = false;
    bool die = false;
    Template bloodEffect;
    Ref<MiniMapComponent> miniMapComponent;
    Ref<Label> popupText;  // the score popup above the enemy

    void onStarted() override;
    void frameTick() override;

    void Die();                                             // an outright kill (grenade)
    void Die(Vec3 bloodPos, const Hit& hit, float health);  // a shot
    Routine showScorePopup(int score);

    static void fields(FieldList<Enemy>& f) {
        RS_FIELD(f, enemyInformation);
        RS_FIELD(f, popupText, Need::Required);
    }

private:
    void haltWithinReach(bool inReach);
    void dieFrom(Vec3 bloodPos, Vec3 normal, bool bleed);
};

}  // namespace rs
