/*
 * Moves ammunition from the spares into the gun; firing on empty and manual reloads share one
 * choice of reload style.
 */
#include "character/WeaponAmmo.h"

namespace rs {

void WeaponAmmo::reloadStep() {
    if (OneBullet)
        RechargeOneBullet();
    else
        RechargeMagazine();
}

void WeaponAmmo::BulletCounter() {
    // Going from 1 to 0 does not reload yet; the next call does.
    if (bulletCount >= 1)
        --bulletCount;
    else
        reloadStep();
}

void WeaponAmmo::RechargeGun() {
    if (!magazineEmpty) reloadStep();
}

void WeaponAmmo::RechargeMagazine() {
    if (Magazine >= 1) {
        --Magazine;
        bulletCount = maximalBullet;  // what was left in the gun is thrown away
    } else {
        magazineEmpty = true;
    }
}

void WeaponAmmo::RechargeOneBullet() {
    if (Magazine >= 1) {
        --Magazine;
        bulletCount += maximalBullet;
    } else {
        magazineEmpty = true;
    }
}

void WeaponAmmo::AddMagazines(int n) {
    Magazine += n;
    // Zero or a negative n brings no spare, so the flag stays as it was.
    if (n > 0) magazineEmpty = false;
}

}  // namespace rs
