#pragma once
// What the free-roam autopilot is told of the game each frame: what a player reads off the
// screen (health, the ammunition of each weapon carried, which one is in hand), which enemies
// stand and which lie dead, and where the pickups are. Positions, the view, the ground and
// sight lines it finds for itself through core/ queries.
#include <functional>
#include <string>
#include <vector>

#include "core/math.h"
#include "core/object.h"
#include "core/ref.h"

namespace rs {

struct WeaponSeen {
    std::string name;    // "HandsGun"
    std::string button;  // the virtual button that draws it, "1" to "9" or "0"
    int bullets = 0;     // in the gun
    int magazines = 0;   // spare
    bool unlimited = false;
    bool dry() const { return !unlimited && bullets <= 0 && magazines <= 0; }
};

struct EnemySeen {
    Ref<Object> body;  // the enemy's own object (its feet)
    bool alive = false;
    int health = 0;     // what is left of it, to tell whether shots land
    bool comes = true;  // it can come for the player (a target without AI cannot)
};

struct FreeRoamSeen {
    Ref<Object> player;  // the body; empty while no free-roam player is loaded
    Ref<Object> eye;     // the first-person camera
    int health = 0;
    // The hurt marker: where the last blow with an origin came from, and how many came so far.
    Vec3 blowFrom;
    int blows = 0;
    std::vector<WeaponSeen> weapons;  // in the order of the weapon list
    int inHand = -1;                  // index into weapons, -1 for none
    bool switching = false;           // a weapon is being put away or drawn
    std::vector<EnemySeen> enemies;
    std::vector<Ref<Object>> ammoBoxes, aidKits;
};

using FreeRoamProbe = std::function<FreeRoamSeen()>;

}  // namespace rs
