#pragma once
// A free-roam weapon's magazine counter: bullets in the gun and spare magazines, with a
// magazine reload or a shell-by-shell one (OneBullet). Its operations can be bound to animation
// events. magazineEmpty blocks RechargeGun once a reload found nothing; AddMagazines, the way
// pickups add spare magazines, clears it, so a refilled player can reload again.
#include "core/ammo.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class WeaponAmmo : public Ammunition {
public:
    // The four counts are >= 0 in scene data.
    int Magazine = 3;          // spare magazines; with OneBullet, spare shells
    int maximalBullet = 10;    // what one reload puts in (with OneBullet: adds)
    int maximalBulletGun = 8;  // manual reload offered below it; a chargingLimit reload stops at it
    int bulletCount = 10;      // bullets in the gun, never made negative here
    bool magazineEmpty = false;  // a reload found no spare magazine
    bool OneBullet = false;      // reloads add maximalBullet instead of replacing the count
    bool Unlimited = false;      // the listener lets an empty gun fire; the count still counts

    static void fields(FieldList<WeaponAmmo>& f) {
        RS_FIELD(f, Magazine, AtLeast{0});
        RS_FIELD(f, maximalBullet, AtLeast{0});
        RS_FIELD(f, maximalBulletGun, AtLeast{0});
        RS_FIELD(f, bulletCount, AtLeast{0});
        RS_FIELD(f, magazineEmpty);
        RS_FIELD(f, OneBullet);
        RS_FIELD(f, Unlimited);
        RS_OPERATION(f, BulletCounter);
        RS_OPERATION(f, RechargeGun);
        RS_OPERATION(f, RechargeMagazine);
        RS_OPERATION(f, RechargeOneBullet);
    }

    // Spends one bullet; an empty gun reloads instead and spends nothing.
    void BulletCounter() override;
    // Reloads in the weapon's own style unless magazineEmpty is set.
    void RechargeGun();
    void RechargeMagazine();   // whatever OneBullet and magazineEmpty say
    void RechargeOneBullet();  // whatever OneBullet and magazineEmpty say
    // Adds n spare magazines (shells with OneBullet); any gain clears magazineEmpty.
    void AddMagazines(int n);

private:
    void reloadStep();
};

}  // namespace rs
