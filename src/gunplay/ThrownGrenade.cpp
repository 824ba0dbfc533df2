/*
 * Splits a throw in two: the release in frameTick only starts the animation, and the event's
 * Grenade() later spawns the copy and lowers the count. Both halves share the GameController's
 * target marker, so the grenade lands where the marker stands at the event, not at the release.
 */
#include "gunplay/ThrownGrenade.h"

#include "core/animator.h"
#include "core/input.h"
#include "core/log.h"
#include "core/physics.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/tween.h"
#include "gunplay/Grenade.h"
#include "run/GameController.h"
#include "store/Ads.h"

namespace rs {

void ThrownGrenade::onStarted() {
    CountGrenade = Ads::instance ? Ads::instance->CheckWeapon(m_weapon) : 0;
}

void ThrownGrenade::frameTick() {
    GameController& run = *GameController::instance;
    run.targetGrenade->setActive(true);
    // The count is tested before the release: the last grenade may still be in flight.
    if (CountGrenade < 1) {
        logLine("Grenade = 0");
        run.OnClickSelectedWeapon(weapon::NewGun_semi, false);
        return;
    }
    if (input::pointerOverUi()) return;
    Camera* cam = render::mainCamera();
    if (!cam) return;
    std::optional<Hit> hit = physics::raycast(cam->rayThroughViewport({0.5f, 0.5f}));
    if (!hit || !hit->object) return;
    // Only the map moves the marker. Over another object it keeps its last place and a release
    // still throws there.
    if (hit->object->root().name == "Map_v1") {
        run.targetGrenade->setPosition(hit->point);
        run.targetGrenade->setRotation(hit->object->rotation());
    }
    if (input::pointerReleased()) Thrown();
}

void ThrownGrenade::Thrown() {
    m_anim->play("Throw");
}

void ThrownGrenade::Grenade() {
    Object& copy = spawn(grenade, posGrenade.get());
    CountGrenade -= 1;
    copy.setParent(nullptr, true);
    Vec3 target = GameController::instance->targetGrenade->position();
    // The landing comes after this call has returned, so the copy is held by reference and tested
    // before it explodes.
    tween::jumpTo(copy, target, 10, 1, 1.0f).then([flying = Ref<Object>(copy)] {
        if (flying)
            if (auto* g = flying->component<rs::Grenade>()) g->Explosion();
    });
}

}  // namespace rs
