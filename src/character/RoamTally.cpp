#include "character/RoamTally.h"

#include <algorithm>
#include <string>

#include "character/WeaponAmmo.h"
#include "core/scene.h"
#include "core/time.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"

namespace rs {

void RoamTally::onStarted() {
    startedAt_ = gameTime();
    for (EnemyHealth* e : findComponents<EnemyHealth>()) {
        const EnemyAI* ai = e->component<EnemyAI>();
        bool counts = (!ai || ai->navMeshEnable) && e->health > 0;
        watched_.push_back({Ref<EnemyHealth>(e), e->health, counts, e->health <= 0});
        enemies_ += counts;
    }
    // The weapons not in hand are inactive, and their shots count all the same.
    if (Object* p = player.get())
        for (WeaponAmmo* a : p->componentsInChildren<WeaponAmmo>(true))
            magazines_.push_back({Ref<WeaponAmmo>(a), a->bulletCount, a->Magazine});
    showKills();
}

void RoamTally::lateFrameTick() {
    if (stopped_) return;
    watchEnemies();
    countShots();
    showKills();
}

void RoamTally::watchEnemies() {
    double now = gameTime();
    for (Watched& w : watched_) {
        EnemyHealth* e = w.enemy.get();
        if (!e || w.dead) continue;
        if (e->health < w.health) ++hits_, lastHitAt_ = now;
        w.health = e->health;
        if (e->health > 0) continue;
        w.dead = true;
        lastKillAt_ = now;
        kills_ += w.counts;
    }
}

void RoamTally::countShots() {
    for (Magazine& m : magazines_) {
        const WeaponAmmo* a = m.ammo.get();
        if (!a) continue;
        if (a->bulletCount < m.bullets && a->Magazine == m.spare)
            shots_ += m.bullets - a->bulletCount;
        m.bullets = a->bulletCount;
        m.spare = a->Magazine;
    }
}

void RoamTally::showKills() {
    if (Label* l = killsText.get())
        l->text = "Kills " + std::to_string(kills_) + " / " + std::to_string(enemies_);
}

void RoamTally::stop() {
    if (stopped_) return;
    stopped_ = true;
    stoppedAt_ = gameTime();
}

int RoamTally::accuracyPercent() const {
    if (shots_ <= 0) return 0;
    return std::min(100, hits_ * 100 / shots_);
}

double RoamTally::seconds() const {
    return (stopped_ ? stoppedAt_ : gameTime()) - startedAt_;
}

}  // namespace rs
