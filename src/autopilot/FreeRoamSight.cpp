/*
 * Builds a fresh snapshot of the scene each time the returned probe is called; the probe captures
 * nothing and keeps no state between frames. The first weapon carrier that also has a Health
 * supplies the player, health, weapons and, through its controller, the eye. Enemies and pickups
 * are gathered afterwards whether or not such a player was found.
 */
#include "autopilot/FreeRoamSight.h"

#include "character/ChangingGun.h"
#include "character/Health.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/WeaponAmmo.h"
#include "core/render.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "props/ArmoredBox.h"
#include "props/FirstAidKit.h"

namespace rs {

namespace {

void lookAtWeapons(const ChangingGun& guns, FreeRoamSeen& seen) {
    for (const auto& entry : guns.EntAnimList) {
        const Object* model = entry.gameObjForAnimator.get();
        const WeaponAmmo* ammo = model ? model->component<WeaponAmmo>() : nullptr;
        if (entry.buttonName.empty() || !ammo) continue;
        // The index is the list's size before the push, so it counts only the entries kept: if the
        // first is skipped and the second is in hand, inHand is 0.
        if (entry.buttonName == guns.CurrentAnimator.buttonName)
            seen.inHand = static_cast<int>(seen.weapons.size());
        seen.weapons.push_back({entry.animationName, entry.buttonName, ammo->bulletCount,
                                ammo->Magazine, ammo->Unlimited});
    }
    seen.switching = guns.changeAnimation;
}

}  // namespace

FreeRoamProbe freeRoamSight() {
    return [] {
        FreeRoamSeen seen;
        // The player is the body that carries the weapons and the health together.
        for (ChangingGun* guns : findComponents<ChangingGun>()) {
            Health* health = guns->component<Health>();
            if (!health) continue;
            seen.player = Ref<Object>(&guns->object());
            seen.health = health->health;
            lookAtWeapons(*guns, seen);
            auto* controller = guns->component<PhysicsFirstPersonController>();
            if (controller && controller->cam) seen.eye = Ref<Object>(&controller->cam->object());
            break;
        }
        // This also runs when no player was found, so an eye alone does not mean a player is
        // loaded.
        if (!seen.eye)
            if (Camera* camera = render::mainCamera()) seen.eye = Ref<Object>(&camera->object());
        for (EnemyHealth* enemy : findComponents<EnemyHealth>()) {
            // A practice dummy: its AI never sees the player, so it is a target, not an enemy.
            if (const EnemyAI* ai = enemy->component<EnemyAI>(); ai && !ai->navMeshEnable) continue;
            // The dead stay listed with alive false, since the autopilot counts its kills from
            // them.
            seen.enemies.push_back(
                {Ref<Object>(&enemy->object()), enemy->health > 0, enemy->health});
        }
        for (ArmoredBox* box : findComponents<ArmoredBox>())
            seen.ammoBoxes.emplace_back(&box->object());
        for (FirstAidKit* kit : findComponents<FirstAidKit>())
            seen.aidKits.emplace_back(&kit->object());
        return seen;
    };
}

}  // namespace rs
