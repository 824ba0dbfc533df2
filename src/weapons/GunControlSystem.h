#pragma once
// The free-roam weapons' instant-hit shooter. It keeps a ring of dispersion points around the
// aim, refreshes the ring and a random choice among its points every timeBettwen seconds, and
// casts one ray through each chosen point whenever the gun action timing sets Shot. A hit on
// a part tagged "HitedEnemy" spawns the hit effect and deals gunDamage to that part. Each
// volley switches the muzzle light on for timeFlash seconds.
//
// Choices: the rays leave from the aim (the view), not from this component's weapon model, so
// they pass through the crosshair at every range while the model keeps the muzzle effect; and
// from where the view is at the volley, not where it stood when the ring was laid (a point's
// Center, which only the debug rays start from). The choice draws from all N ring points (a
// ring of one point always gives that point; an empty ring selects nothing instead of reading
// past the ring); rays pass through trigger volumes, which are not solid; a hit part without
// an EnemyDamage is skipped. The debug rays are one frame's debug lines. Each volley is heard
// by the enemies within noiseRadius of the gun, who come for the player (EnemyAI::HearNoise).
#include <vector>

#include "core/fields.h"
#include "core/object.h"
#include "core/render.h"

namespace rs {

struct Bullet {
    Vec3 vBullet;  // the point's offset from the aim line, world axes
    Vec3 Center;   // the aim's position when the ring was laid, world

    static void fields(FieldList<Bullet>& f) {
        RS_FIELD(f, vBullet);
        RS_FIELD(f, Center);
    }
};

class GunControlSystem : public Component {
public:
    static constexpr int numBullet = 16;       // default ring length
    static constexpr int numberOfBullets = 1;  // default rays per volley

    float range = 2;           // aim length of the debug rays
    float rangeshot = 2;       // aim length of the shot and the rays' reach
    Ref<Object> transfObj;     // the aim (the view): rays leave from it along its forward axis
    float minRadius = 0.005f;  // >= 0
    float radius = 1;          // the ring's radius, >= 0
    float timer = 0;           // seconds since the ring was computed
    float timeBettwen = 1;
    bool random = false;  // each point its own radius in [minRadius, radius]
    bool debug = false;   // draw the rays each frame
    int gunDamage = 1;
    bool Shot = false;  // a volley is requested
    float angelx = 0, angely = 0, angelz = 0;
    Vec3 startPosition, endPosition, startCenter;
    float timerLight = 0;  // seconds since the last volley
    float timeFlash = 0.1f;
    Ref<Light> ligth;        // the muzzle flash
    Template ParticleHited;  // spawned at each enemy hit
    std::vector<Bullet> seletedRay = std::vector<Bullet>(numberOfBullets);
    std::vector<Bullet> listBullet = std::vector<Bullet>(numBullet);
    float noiseRadius = 0;  // world units: enemies this near a volley hear it; 0: none do

    void onStarted() override;
    void frameTick() override;

    void CalculationStartEndVector();
    void CalculateDispersionBullet();
    void SelectRangomRay();
    void GunShot();
    void FlashLight();
    void DrawLineBullet();
    void DrawSelectRay();
    void CalculationVectorToWorldSpace();
    static Vec3 SumTwoVectors(Vec3 a, Vec3 b) { return a + b; }

    static void fields(FieldList<GunControlSystem>& f) {
        RS_FIELD(f, range);
        RS_FIELD(f, rangeshot);
        RS_FIELD(f, transfObj, Need::Required);
        RS_FIELD(f, minRadius, AtLeast{0.0f});
        RS_FIELD(f, radius, AtLeast{0.0f});
        RS_FIELD(f, timer);
        RS_FIELD(f, timeBettwen);
        RS_FIELD(f, random);
        RS_FIELD(f, debug);
        RS_FIELD(f, gunDamage);
        RS_FIELD(f, Shot);
        RS_FIELD(f, timerLight);
        RS_FIELD(f, timeFlash);
        RS_FIELD(f, ligth, Need::Required);
        RS_FIELD(f, ParticleHited, Need::Required);
        RS_FIELD(f, seletedRay);
        RS_FIELD(f, listBullet);
        RS_FIELD(f, noiseRadius);
    }

private:
    void drawRays(const std::vector<Bullet>& rays, Color color);
};

}  // namespace rs
