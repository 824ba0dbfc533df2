#pragma once
// The free-roam player's health points, shown as "100%", and the blood overlay that thickens
// as health falls. Health below 1 is death: the other player components stop on it. Health is
// never clamped, and neither is the overlay's opacity (1.4 at -10). The overlay keeps the
// colour the scene gives it (a red) and only its opacity follows health. A blow that comes with
// its origin is remembered, so that the HUD can point to where it came from. A dead player
// takes no more blows: the death and what the panel shows of it stay as they fell.
#include "core/damage.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class Health : public Damageable {
public:
    int health = 100;       // points; alive while >= 1; >= 0 in data, may fall below
    Ref<Label> textHealth;  // "<health>%"
    Ref<RawImage> Blood;    // opacity 0.2 at 20 rising by 0.04 per point below

    static void fields(FieldList<Health>& f) {
        RS_FIELD(f, health, AtLeast{0});
        RS_FIELD(f, textHealth);
        RS_FIELD(f, Blood);
    }

    // The last blow that came with an origin; count tells two blows from one spot apart.
    struct Blow {
        Vec3 origin;    // world
        double at = 0;  // game seconds
        int count = 0;  // blows with an origin so far; 0: none yet
    };

    void onStarted() override;
    void physicsTick() override;

    void SetDamage(int damage) override;
    void SetDamageFrom(int damage, Vec3 origin) override;
    bool alive() const override { return health >= 1; }
    const Blow& lastBlow() const { return blow_; }

private:
    void showText();
    void tintBlood(float opacity);

    Blow blow_;
};

}  // namespace rs
