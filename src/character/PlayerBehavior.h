#pragma once
// The free-roam player's behaviour vocabulary, shared by the listener, the weapon controllers
// and the weapon effects, and the record that names the animator state of a behaviour. The
// numbers are fixed: trigger tables and effect lists store them.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/fields.h"

namespace rs::BehaviorList {

enum class PlayerBehavior : std::int32_t {
    None = 0,
    Idle = 1,
    Walk = 2,
    Run = 3,
    Shot = 4,
    Recharge = 5,
    Aiming = 6,
    AimingShot = 7,
    AimingWalk = 8,
    Get = 9,
    Hide = 10,
    IdleOther = 11,
    Stand = 12,
    Sit = 13,
};

inline std::span<const std::string_view> enumNames(PlayerBehavior) {
    static constexpr std::string_view names[] = {
        "None",       "Idle",       "Walk", "Run",  "Shot",      "Recharge", "Aiming",
        "AimingShot", "AimingWalk", "Get",  "Hide", "IdleOther", "Stand",    "Sit"};
    return names;
}

}  // namespace rs::BehaviorList

namespace rs {

using BehaviorList::PlayerBehavior;

// The behaviours of a raised gun: the crosshair goes, the sniper rifle's scope comes up.
inline bool isAimingBehavior(PlayerBehavior b) {
    return b == PlayerBehavior::Aiming || b == PlayerBehavior::AimingShot ||
           b == PlayerBehavior::AimingWalk;
}

// One behaviour and the animator state (layer 0) that shows it; effect components test the
// current state against AnimationName.
struct PlBehavior {
    PlayerBehavior Behavior = PlayerBehavior::None;  // informative only: nothing reads it
    std::string AnimationName;

    static void fields(FieldList<PlBehavior>& f) {
        RS_FIELD(f, Behavior);
        RS_FIELD(f, AnimationName);
    }
};

}  // namespace rs
