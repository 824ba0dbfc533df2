/*
 * Runs a gun's volleys frame by frame. A timer lays a new ring of offsets around the aim and
 * copies some of them at random into seletedRay; when Shot is set, one ray is cast for each copied
 * offset, and hits on tagged enemy parts get an effect and damage. The refresh comes before the
 * volley within a frame, so a shot uses the newest choice. A volley switches the light on, and a
 * second timer switches it off.
 */
#include "weapons/GunControlSystem.h"

#include <cmath>

#include "core/math.h"
#include "core/physics.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyDamage.h"

namespace rs {

void GunControlSystem::onStarted() {
    // A required aim that is gone (its object destroyed) leaves the gun inert, not reading
    // through an empty reference.
    if (!transfObj) return;
    CalculationStartEndVector();
    CalculationVectorToWorldSpace();
}

void GunControlSystem::frameTick() {
    if (!transfObj) return;
    CalculationStartEndVector();
    timer += frameDelta();
    if (timer >= timeBettwen) {
        // The ring comes first because the choice copies its points; in the other order a volley
        // would use the ring of the refresh before.
        CalculateDispersionBullet();
        SelectRangomRay();
    }
    if (debug) {
        DrawLineBullet();
        DrawSelectRay();
    }
    if (Shot) {
        GunShot();
        timerLight = 0;
        if (ligth) ligth->setEnabled(true);
    }
    timerLight += frameDelta();
    FlashLight();
}

void GunControlSystem::CalculationStartEndVector() {
    startPosition = transfObj->position();
    endPosition = transfObj->forward() * range;
    startCenter =
        Vec3{transfObj->forward().x, transfObj->forward().y, transfObj->forward().z} * range;
}

void GunControlSystem::CalculateDispersionBullet() {
    timer = 0;
    Vec3 p = startPosition;
    Vec3 angles = transfObj->eulerAngles();
    angelx = angles.x;
    angely = angles.y;
    angelz = angles.z;
    Quat r = Quat::euler(angelx, angely, angelz);
    const std::size_t n = listBullet.size();
    if (n == 0) return;
    // The points share a full turn evenly, 22.5 degrees apart for a ring of 16. The return above
    // keeps an empty ring from dividing by zero.
    float step = 2 * kPi / static_cast<float>(n);
    float theta = 0;
    for (Bullet& b : listBullet) {
        float rad = random ? randomFloat(minRadius, radius) : radius;
        b.Center = p;
        b.vBullet = r * Vec3{rad * std::cos(theta), rad * std::sin(theta), 0};
        theta += step;
    }
}

void GunControlSystem::SelectRangomRay() {
    const int n = static_cast<int>(listBullet.size());
    if (n == 0) return;
    // Each draw is independent, so two rays of a volley may share a point.
    for (Bullet& b : seletedRay) b = listBullet[static_cast<std::size_t>(randomInt(0, n))];
}

void GunControlSystem::GunShot() {
    EnemyAI::HearNoise(object().position(), noiseRadius);
    // Every ray leaves from the view as it stands now, so a volley goes where the crosshair
    // is even when the player has moved since the ring was laid.
    const Vec3 origin = transfObj->position();
    for (const Bullet& b : seletedRay) {
        // The offset counts at distance rangeshot, so a longer rangeshot narrows the spread: an
        // offset of 1 across the aim slants the ray by about 27 degrees at rangeshot 2, but by
        // about 6 at 10.
        Vec3 direction = b.vBullet + transfObj->forward() * rangeshot;
        // Trigger volumes (sight and attack ranges, tunnel entries) are not solid: a bullet
        // passes through them.
        std::optional<Hit> hit =
            physics::raycast({origin, direction.normalized()}, rangeshot,
                             physics::defaultQueryMask(), physics::Triggers::Ignore);
        if (!hit || !hit->collider) continue;
        Object& part = hit->collider->object();
        if (part.tag != tags::HitedEnemy) continue;
        Quat rotation = hit->object ? hit->object->rotation() : part.rotation();
        spawn(ParticleHited, hit->point, rotation);
        if (auto* damage = part.component<EnemyDamage>()) damage->SetDamage(gunDamage);
    }
    // Requests do not add up: Shot set several times before this frame still gives one volley.
    Shot = false;
}

void GunControlSystem::FlashLight() {
    if (timerLight >= timeFlash && ligth) ligth->setEnabled(false);
}

void GunControlSystem::drawRays(const std::vector<Bullet>& rays, Color color) {
    for (const Bullet& b : rays)
        debug::line(b.Center, b.Center + b.vBullet + transfObj->forward() * range, color);
}

void GunControlSystem::DrawLineBullet() {
    drawRays(listBullet, {0, 1, 0, 1});
}

void GunControlSystem::DrawSelectRay() {
    drawRays(seletedRay, {1, 0, 0, 1});
}

void GunControlSystem::CalculationVectorToWorldSpace() {
    for (Bullet& b : listBullet) {
        b.vBullet = b.vBullet + startPosition;
        b.Center = b.vBullet + endPosition;
    }
}

}  // namespace rs
