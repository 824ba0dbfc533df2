/*
 * Bobs the box at each physics tick and, on the player's touch, compares the name of each weapon
 * entry with the rows of kRefills.
 */
#include "props/ArmoredBox.h"

#include "character/ChangingGun.h"
#include "character/WeaponAmmo.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "props/PickupMotion.h"

namespace rs {

void ArmoredBox::onStarted() {
    startY = object().position().y;
}

void ArmoredBox::physicsTick() {
    PickupMotion::step(object(), posY, startY, Up, Down, physicsStep());
}

void ArmoredBox::onTriggerEntered(Collider& other) {
    Object& player = other.object();
    if (player.tag != tags::Player) return;
    if (auto* guns = player.component<ChangingGun>()) {
        for (const auto& entry : guns->EntAnimList) {
            Object* model = entry.gameObjForAnimator.get();
            WeaponAmmo* ammo = model ? model->component<WeaponAmmo>() : nullptr;
            // An entry without a model, or whose model has no WeaponAmmo, has nothing to refill.
            if (!ammo) continue;
            // The names in the table differ, so an entry matches one row at most and needs no
            // break.
            for (const Refill& r : kRefills) {
                if (entry.animationName != r.weapon) continue;
                if (r.bullets)
                    ammo->bulletCount += r.amount;
                else
                    ammo->AddMagazines(r.amount);
            }
        }
    }
    destroy(object());
}

}  // namespace rs
