#include "gunplay/GunScript.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/audio.h"
#include "core/input.h"
#include "core/log.h"
#include "core/particles.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "core/ui.h"
#include "gunplay/ThrownGrenade.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/MovementKit.h"
#include "run/PlayerController.h"
#include "store/Ads.h"
#include "store/Slotweapon.h"

namespace rs {

Ref<SoundSource> GunScript::hitMarker;

namespace {
Button* slotButton(const Ref<Slotweapon>& slot) {
    return slot ? slot->component<Button>() : nullptr;
}

// The stock holder exists in every run (the menu's, or the run's own fallback); without one
// the stock reads as empty and nothing is written.
Ads* stock() {
    return Ads::instance.get();
}
}  // namespace

// At creation, not start: a gun that is active but not started yet (the pistol spawned this
// frame), or never starts (disabled), is still hidden by the next weapon change.
void GunScript::onCreated() {
    GameController::AddGun(*this);
}

void GunScript::onStarted() {
    if (PlayerController::instance) player = PlayerController::instance->object();
    bulletSpawnPlace = findWithTag(tags::BulletSpawn);
    Object* marker = object().child("hitMarkerSound");
    SoundSource* markerSound = marker ? marker->component<SoundSource>() : nullptr;
    if (markerSound)
        hitMarker = markerSound;
    else
        logError(scenePlace(object()) +
                 ": GunScript: no child 'hitMarkerSound' with a SoundSource");
    if (MovementKit* kit = player ? player->component<MovementKit>() : nullptr)
        kit->hitMarkerSound = &GunScript::HitMarkerSound;

    if (m_nameWeapon == weapon::NewGun_semi)
        bulletsIHave = 99999;
    else
        bulletsIHave = stock() ? stock()->CheckWeapon(m_nameWeapon) : 0;
    const int reserveBefore = bulletsIHave;

    Button* slot = slotButton(slotWeapon);
    // Compared, not subtracted: the stock may be anything up to INT_MAX.
    if (bulletsIHave > amountOfBulletsPerLoad) {
        bulletsIHave -= amountOfBulletsPerLoad;
        bulletsInTheGun = amountOfBulletsPerLoad;
        if (slot && !slot->interactable) slot->interactable = true;
    } else {
        bulletsInTheGun = bulletsIHave;
        bulletsIHave = 0;
        if (slot) slot->interactable = false;
    }
    writeBackStock(reserveBefore - bulletsIHave);
}

void GunScript::frameTick() {
    // A ThrownGrenade on the same object keeps the gun idle, here and in the physics tick.
    if (GameController::endGame || component<ThrownGrenade>()) return;
    Animations();
    MeeleAttack();
}

void GunScript::physicsTick() {
    if (GameController::endGame || component<ThrownGrenade>()) return;
    StateReading state = handsAnimator->currentState();
    // Skipping Shooting also pauses the waitTillNextFire countdown, which runs at its end.
    if (!state.is("Character_Reload") && !state.is("Reloading")) Shooting();
    if (!CheckAmount())
        if (Button* slot = slotButton(slotWeapon)) slot->interactable = false;
    // Refreshed after Shooting, which therefore sees the melee state of the previous physics tick.
    MeeleAnimationsStates();
}

void GunScript::guiPass() {
    if (HUD_bullets) return;
    Object* hud = findObject("HUD_bullets");
    if (!hud) {
        logLine("Couldnt find the HUD_Bullets -> " + scenePlace(object()) +
                ": GunScript::guiPass: no active object 'HUD_bullets'");
        return;
    }
    HUD_bullets = hud->component<Label>();
    // The look-up goes on every pass, in case a label is added; the fault is told once.
    if (!HUD_bullets && !hudWithoutLabelLogged_) {
        hudWithoutLabelLogged_ = true;
        logLine(scenePlace(object()) +
                ": GunScript: the object 'HUD_bullets' has no Label to show the bullets on");
    }
}

namespace {

bool isEnemy(const Hit& hit) {
    return hit.object && hit.object->tag == tags::Enemy;
}

// A sweep meets nothing it starts inside of: an enemy that stands so close that the view is in
// its collider is still the one under the centre of the screen.
std::optional<Hit> enemyAround(const Ray& ray) {
    for (Collider* c :
         physics::collidersInSphere(ray.origin, 0.001f, physics::defaultQueryMask())) {
        Hit hit;
        hit.point = ray.origin;
        // No surface was met from inside the collider, so the normal is made to face back along
        // the view.
        hit.normal = ray.direction * -1.0f;
        hit.collider = c;
        hit.body = c->attachedBody();
        hit.object = c->hitObject();
        if (isEnemy(hit)) return hit;
    }
    return std::nullopt;
}

}  // namespace

void GunScript::Shooting() {
    if (Camera* cam = render::mainCamera()) {
        Ray ray = cam->rayThroughViewport({0.5f, 0.5f});
        std::vector<Hit> hits = physics::sphereCastEvery(ray, 0.001f, 100);
        // The overlap test is only a fallback; an enemy found by the sweep takes precedence.
        if (std::none_of(hits.begin(), hits.end(), isEnemy))
            if (std::optional<Hit> inside = enemyAround(ray)) hits.push_back(*inside);
        for (const Hit& hit : hits) {
            // Objects that are not enemies are passed over rather than ending the search, so a
            // wall in the list doesn't block the shot. During a melee attack every hit is passed
            // over.
            if (!hit.object || hit.object->tag != tags::Enemy || meeleAttack) continue;
            if (currentStyle == GunStyles::nonautomatic || currentStyle == GunStyles::automatic)
                ShootMethod(hit);
            break;
        }
    }
    // Runs with or without a target. At 5 rounds per second and a step of 0.02, each tick takes
    // off 0.1, so the 1 set by a shot is used up in about ten ticks, or 0.2 seconds.
    waitTillNextFire -= roundsPerSecond * physicsStep();
}

void GunScript::ShootMethod(const Hit& hit) {
    if (waitTillNextFire > 0 || reloading) return;
    if (bulletsInTheGun < 1) {
        startRoutine(Reload_Animation());
        return;
    }
    // Decides only whether the animation starts; the shot goes on in both cases.
    if (handsAnimator->currentState().is("Shot")) {
        logLine("Not Play Anim");
    } else {
        logLine("Play Anim");
        handsAnimator->play("Shot");
    }
    int r = randomInt(0, 5);
    if (bullet) {
        if (bulletSpawnPlace)
            spawn(bullet, bulletSpawnPlace->position(), bulletSpawnPlace->rotation());
        else
            spawn(bullet);
    } else {
        logLine("Missing the bullet prefab");
    }
    spawnMuzzleFlash(r);
    if (holdFlash)
        if (ParticleSystem* ps = holdFlash->component<ParticleSystem>(); ps && !ps->isPlaying())
            ps->play();
    if (shoot_sound_source)
        shoot_sound_source->play();
    else
        logLine("Missing 'Shoot Sound Source'.");
    GameController::instance->animCrosshair->play("Crosshair");
    PlayerController::instance->ShakeCamera();
    // Assigned, not added: a countdown far below zero after a quiet spell doesn't buy extra shots.
    waitTillNextFire = 1;
    bulletsInTheGun -= 1;
    // Damage is dealt here through the hit, not by the spawned bullet.
    if (hit.object)
        if (Enemy* enemy = hit.object->component<Enemy>()) enemy->Die(hit.point, hit, damage);
}

void GunScript::spawnMuzzleFlash(int r) {
    if (muzzelFlash.size() < 2) {
        logLine("holdFlash");
        // Without templates holdFlash keeps its earlier value; with exactly one, the flash sits at
        // the muzzle's own origin.
        if (muzzelFlash.empty()) return;
        Object& flash = spawn(muzzelFlash[0], muzzelSpawn.get());
        flash.setLocalPosition(Vec3::zero());
        holdFlash = flash;
        return;
    }
    // r is drawn from 0 to 4; a shorter list is read within its own length.
    const Template& t = muzzelFlash[static_cast<std::size_t>(r) % muzzelFlash.size()];
    Object& flash =
        spawn(t, muzzelSpawn->position(), muzzelSpawn->rotation() * Quat::euler(0, 0, 90));
    flash.setParent(muzzelSpawn.get(), true);
    holdFlash = flash;
}

Routine GunScript::Reload_Animation() {
    if (bulletsIHave < 1) {
        GameController::instance->OnClickSelectedWeapon(weapon::NewGun_semi, true);
        co_return;
    }
    // A full magazine or a reload already showing on the animator ends the request before any
    // sound or animation starts.
    if (bulletsInTheGun >= amountOfBulletsPerLoad || reloading) co_return;
    if (!reloadSound_source->isPlaying()) reloadSound_source->play();
    // The hands stay in their reload until the bullets move, whatever this gun's reload time:
    // leaving it early lets the next shot start a second reload.
    float length = handsAnimator->stateLength(reloadAnimationName);
    // A state length of 3 with a reload time of 1.5 sets the speed to 2. A zero on either side
    // leaves the parameter as it was, which also avoids dividing by zero.
    if (length > 0 && reloadChangeBulletsTime > 0)
        handsAnimator->setFloat("ReloadSpeed", length / reloadChangeBulletsTime);
    handsAnimator->setBool("reloading", true);
    co_await waitSeconds(0.5f);
    handsAnimator->setBool("reloading", false);
    // The two waits add up to reloadChangeBulletsTime.
    co_await waitSeconds(reloadChangeBulletsTime - 0.5f);
    // Looked at only once, when the wait ends. An interrupted reload moves no rounds, so the
    // counts stay as they were and a later shot attempt can start over.
    if (meeleAttack) {
        reloadSound_source->stop();
        logLine("Reload interrupted via meele attack");
        co_return;
    }
    reloadCompleted();
}

void GunScript::reloadCompleted() {
    if (MovementKit* kit = player ? player->component<MovementKit>() : nullptr) {
        if (kit->reloadSuccessSound)
            kit->reloadSuccessSound->play();
        else
            logLine("Missing Freaking Zombies Sound");
    } else {
        logLine("The player has no MovementKit for the reload sound");
    }
    int moved = std::min(bulletsIHave, amountOfBulletsPerLoad - bulletsInTheGun);
    logLine(bulletsIHave >= amountOfBulletsPerLoad ? "bulletsIHave" : "bulletsIHaven't");
    bulletsIHave -= moved;
    bulletsInTheGun += moved;
    writeBackStock(moved);
}

// The pistol's reserve starts from 99999 every run, whatever is stored, so it is written as a
// value. A limited gun's reserve is the stock the shop raises: only what the gun took out is
// subtracted in the store, so a purchase made meanwhile by another game on it is kept.
void GunScript::writeBackStock(int taken) {
    if (!stock()) return;
    if (m_nameWeapon == weapon::NewGun_semi)
        stock()->PreferenceSetup(weaponName(m_nameWeapon), bulletsIHave);
    else
        stock()->AddStock(m_nameWeapon, -taken);
}

bool GunScript::CheckAmount() const {
    return bulletsIHave > (stock() ? stock()->CheckWeapon(m_nameWeapon) : 0);
}

void GunScript::Animations() {
    reloading = handsAnimator->currentState().is(reloadAnimationName);
}

void GunScript::MeeleAttack() {
    // A press during the swing is ignored. The flag is not set here but follows the animator at
    // the next physics tick.
    if (input::keyPressed("Q") && !meeleAttack) startRoutine(AnimationMeeleAttack());
}

void GunScript::MeeleAnimationsStates() {
    meeleAttack = handsAnimator->currentState().is(meeleAnimationName);
}

// Raises the animator's flag for a tenth of a second as a pulse, so one press doesn't keep asking
// for the attack.
Routine GunScript::AnimationMeeleAttack() {
    handsAnimator->setBool("meeleAttack", true);
    co_await waitSeconds(0.1f);
    handsAnimator->setBool("meeleAttack", false);
}

void GunScript::HitMarkerSound() {
    if (hitMarker) hitMarker->play();
}

void GunScript::fields(FieldList<GunScript>& f) {
    RS_FIELD(f, currentStyle);
    RS_FIELD(f, amountOfBulletsPerLoad, AtLeast{0});
    RS_FIELD(f, bullet);
    RS_FIELD(f, roundsPerSecond);
    RS_FIELD(f, damage);
    RS_FIELD(f, shoot_sound_source);
    RS_FIELD(f, reloadSound_source, Need::Required);
    RS_FIELD(f, muzzelFlash);
    RS_FIELD(f, muzzelSpawn, Need::Required);
    RS_FIELD(f, reloadChangeBulletsTime);
    RS_FIELD(f, HUD_bullets);
    RS_FIELD(f, handsAnimator, Need::Required);
    RS_FIELD(f, reloadAnimationName);
    RS_FIELD(f, meeleAnimationName);
    RS_FIELD(f, m_nameWeapon);
    RS_FIELD(f, slotWeapon);
}

}  // namespace rs
