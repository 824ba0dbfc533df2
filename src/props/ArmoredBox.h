#pragma once
// The ammunition box: the player who touches it gets spare ammunition for every weapon they
// carry that the box knows by name, and the box is gone; a box that finds nothing to give (no
// switcher on the toucher or its ancestors, no weapon it knows) stays for someone it can serve.
// Spare magazines go through WeaponAmmo::AddMagazines, so a player who ran dry can reload
// again; the grenade's count is its bulletCount, raised directly. Neither has an upper limit.
// Taking it destroys the box, which would cut off a sound of its own, so its chime is a
// source that outlives it (on the player).
#include <string_view>

#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class Collider;

class ArmoredBox : public Component {
public:
    struct Refill {
        std::string_view weapon;  // the switcher entry's animationName
        bool bullets;             // bulletCount rather than Magazine
        int amount;
    };
    // In the order the names are tested.
    static constexpr Refill kRefills[] = {
        {"HandsGun", false, 5},         {"HandsShootgun", false, 36},  {"HandsTommyGun", false, 5},
        {"HandsFNScar", false, 5},      {"HandsGrenadeGun", false, 3}, {"HandsGrenade", true, 5},
        {"HandsSniperRifle", false, 5},
    };

    float posY = 1.0f;       // bob height above rest, and its speed per second
    float startY = 0;        // rest height; taken from the object at start
    Ref<SoundSource> sound;  // played when the box is taken

    static void fields(FieldList<ArmoredBox>& f) {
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
