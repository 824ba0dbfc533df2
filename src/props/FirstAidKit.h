#pragma once
// The first-aid kit: a hurt player who touches it is back at 100 health and the kit is gone;
// at full health (100 or more) it stays and goes on bobbing. The health is the touching
// collider's object's or its nearest ancestor's, so the crouching capsule (a child of the
// body) heals the player as the standing one does. Its chime is a source that outlives the
// kit (on the player), as the kit's own would end with it.
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Collider;

class FirstAidKit : public Component {
public:
    static constexpr int kFullHealth = 100;

    float posY = 1.0f;       // bob height above rest, and its speed per second
    float startY = 0;        // rest height; taken from the object at start
    Ref<SoundSource> sound;  // played when the kit is taken

    static void fields(FieldList<FirstAidKit>& f) {
        RS_FIELD(f, posY);
        RS_FIELD(f, startY);
        RS_FIELD(f, sound);
    }

    void onStarted() override;
    void physicsTick() override;
    void onTriggerEntered(Collider& other) override;

private:
    bool Up = true;
    bool Down = false;
};

}  // namespace rs
