#pragma once
// The self-firing gun of the run: it shoots the first "Enemy" under the screen centre when
// ready, reloads its magazine from the stored stock and hands over to the pistol when empty.
// Choices: the muzzle flash index is taken within the list (r modulo its size, the same for
// lists of one or five and more); a missing "hitMarkerSound" child is logged with the gun's
// name and the shared hit marker is left as it was.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"
#include "core/weapon.h"
#include "store/Slotweapon.h"

namespace rs {

class Animator;
class SoundSource;
class Label;
class Slotweapon;
struct Hit;

RS_ENUM(GunStyles, nonautomatic, automatic);

class GunScript : public Component {
public:
    GunStyles currentStyle = GunStyles::nonautomatic;  // any other value never fires
    int bulletsIHave = 20;           // reserve, mirrors the stored stock; set at start
    int bulletsInTheGun = 5;         // magazine; set at start
    int amountOfBulletsPerLoad = 5;  // magazine capacity, >= 0
    Ref<Object> player;              // the rail mover's object, set at start
    bool reloading = false;          // hands animator in the reload state (frame tick)
    bool meeleAttack = false;        // hands animator in the melee state (physics tick)
    Ref<Object> bulletSpawnPlace;    // the object tagged "BulletSpawn"
    Template bullet;                 // spawned per shot; carries a BulletScript
    float roundsPerSecond = 0;       // shots per second, > 0 for the gun to fire
    float waitTillNextFire = 0;      // may fire while <= 0; never clamped
    float damage = 0;                // health taken per shot
    Ref<SoundSource> shoot_sound_source;
    Ref<SoundSource> reloadSound_source;
    static Ref<SoundSource> hitMarker;  // shared by all guns; the gun started last wins
    std::vector<Template> muzzelFlash;
    Ref<Object> muzzelSpawn;
    Ref<Object> holdFlash;              // the flash of the last shot
    float reloadChangeBulletsTime = 0;  // seconds from reload start to bullets moving (>= 0.5)
    Ref<Label> HUD_bullets;             // looked up, never written
    Ref<Animator> handsAnimator;
    std::string reloadAnimationName = "Player_Reload";
    std::string meeleAnimationName = "Character_Malee";
    weapon m_nameWeapon = weapon::NewGun_semi;  // which stock; NewGun_semi is the pistol
    Ref<Slotweapon> slotWeapon;                 // may be empty

    void onCreated() override;
    void onStarted() override;
    void frameTick() override;
    void physicsTick() override;
    void guiPass() override;

    void Shooting();
    void ShootMethod(const Hit& hit);
    bool CheckAmount() const;
    Routine Reload_Animation();
    Routine AnimationMeeleAttack();
    void Animations();
    void MeeleAttack();
    void MeeleAnimationsStates();
    static void HitMarkerSound();

    static void fields(FieldList<GunScript>& f);

private:
    void spawnMuzzleFlash(int r);
    void reloadCompleted();
    void writeBackStock(int taken);

    bool hudWithoutLabelLogged_ = false;
};

}  // namespace rs
