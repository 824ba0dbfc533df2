#pragma once
// The crosshair's answer to a blow that landed: the hit mark flashes for a moment when an
// enemy is hit, and the kill mark, held a little longer, takes its place when one dies. Read
// from the tally in game time, so a pause holds a flash as it was.
#include "character/RoamTally.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"

namespace rs {

class HitMarker : public Component {
public:
    Ref<RoamTally> tally;
    Ref<Image> hitMark;
    Ref<Image> killMark;
    float hitSeconds = 0.15f;  // the hit mark's flash, > 0
    float killSeconds = 0.5f;  // the kill mark's, > 0

    static void fields(FieldList<HitMarker>& f) {
        RS_FIELD(f, tally, Need::Required);
        RS_FIELD(f, hitMark);
        RS_FIELD(f, killMark);
        RS_FIELD(f, hitSeconds, AtLeast{0.0f});
        RS_FIELD(f, killSeconds, AtLeast{0.0f});
    }

    void onStarted() override;
    void lateFrameTick() override;

    bool showingHit() const;
    bool showingKill() const;

private:
    static bool within(double since, float seconds);
    void show();
};

}  // namespace rs
