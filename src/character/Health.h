#pragma once
// The free-roam player's health points, shown as "100%", and the blood overlay that thickens
// as health falls. Health below 1 is death: the other player components stop on it. Health is
// never clamped, and neither is the overlay's opacity (1.4 at -10).
#include "core/damage.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class Health : public Damageable {
public:
    int health = 100;       // points; alive while >= 1; >= 0 in data, may fall below
    Ref<Label> textHealth;  // "<health>%"
    Ref<RawImage> Blood;    // white, opacity 0.2 at 20 rising by 0.04 per point below

    static void fields(FieldList<Health>& f) {
        RS_FIELD(f, health, AtLeast{0});
        RS_FIELD(f, textHealth);
        RS_FIELD(f, Blood);
    }

    void onStarted() override;
    void physicsTick() override;

    void SetDamage(int damage) override;
    bool alive() const { return health >= 1; }

private:
    void showText();
};

}  // namespace rs
