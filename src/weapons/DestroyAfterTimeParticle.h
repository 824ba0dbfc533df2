#pragma once
// Removes an effect object timeToDestroy seconds of game time after it starts.
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class DestroyAfterTimeParticle : public Component {
public:
    float timeToDestroy = 0.8f;

    void onStarted() override;

    static void fields(FieldList<DestroyAfterTimeParticle>& f) { RS_FIELD(f, timeToDestroy); }
};

}  // namespace rs
