#include "enemy/EnemyHealth.h"

namespace rs {

void EnemyHealth::onEnabled() {
    // Entries of healths destroyed without a disable (a torn-down engine) go when the next joins.
    std::erase_if(live, [](const Ref<EnemyHealth>& e) { return !e; });
    live.emplace_back(this);
}

void EnemyHealth::onDisabled() {
    std::erase_if(live, [this](const Ref<EnemyHealth>& e) { return !e || e.get() == this; });
}

void EnemyHealth::onDestroyed() {
    onDisabled();
}

void EnemyHealth::DeactivateCollider() {
    for (Ref<Collider>& c : colliderList)
        if (c) c->setEnabled(false);
}

}  // namespace rs
