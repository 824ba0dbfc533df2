#pragma once
// The free-roam enemy's behaviour vocabulary: what its logic says instead of naming animator
// states or triggers. `Jump` and `DistanceAttack` are produced by no code; scene data may use
// them in a behaviour table or an attack list.
#include "core/enums.h"

namespace rs::EnemyBehavior {

RS_ENUM(EnemyBehaviorList, None, Idle, IdleOther, Walk, Run, Attack1, Attack2, Attack3, GetHit,
        Jump, Shout, Dead, DistanceAttack);

}  // namespace rs::EnemyBehavior

namespace rs {
using EnemyBehavior::EnemyBehaviorList;
}
