#include "props/ArmoredBox.h"

#include "character/ChangingGun.h"
#include "character/WeaponAmmo.h"
#include "core/physics.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "props/PickupMotion.h"

namespace rs {

namespace {

// How many of the carried weapons the box has something for; each of them gets it.
int refill(const ChangingGun& guns) {
    int given = 0;
    for (const auto& entry : guns.EntAnimList) {
        Object* model = entry.gameObjForAnimator.get();
        WeaponAmmo* ammo = model ? model->component<WeaponAmmo>() : nullptr;
        if (!ammo) continue;
        for (const ArmoredBox::Refill& r : ArmoredBox::kRefills) {
            if (entry.animationName != r.weapon) continue;
            if (r.bullets)
                ammo->bulletCount += r.amount;
            else
                ammo->AddMagazines(r.amount);
            ++given;
        }
    }
    return given;
}

}  // namespace

void ArmoredBox::onStarted() {
    startY = object().position().y;
}

void ArmoredBox::physicsTick() {
    PickupMotion::step(object(), posY, startY, Up, Down, physicsStep());
}

void ArmoredBox::onTriggerEntered(Collider& other) {
    Object& player = other.object();
    if (player.tag != tags::Player) return;
    // A crouching player touches with a child capsule; the switcher is on the body.
    ChangingGun* guns = player.componentInParent<ChangingGun>();
    if (!guns || refill(*guns) == 0) return;
    if (SoundSource* s = sound.get()) s->play();
    destroy(object());
}

}  // namespace rs
