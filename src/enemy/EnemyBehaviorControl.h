#pragma once
// Holds a free-roam enemy's current behaviour and its behaviour table, and follows the
// animator back: a state of another behaviour that the animator entered by itself (an attack
// ending in idle) is taken over only within the first tenth of one of its cycles, both ends
// included, so later in a cycle the animator never overrules what the AI asked for.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "enemy/EnemyBehavior.h"

namespace rs {

struct Behaviors {
    std::string animationName;  // layer-0 state that plays the behaviour
    EnemyBehaviorList Behavior = EnemyBehaviorList::None;
    std::string triggerName;  // trigger parameter that starts it

    static void fields(FieldList<Behaviors>& f) {
        RS_FIELD(f, animationName);
        RS_FIELD(f, Behavior);
        RS_FIELD(f, triggerName);
    }
};

class EnemyBehaviorControl : public Component {
public:
    static inline int numBehavior = 1;  // length of the default table

    EnemyBehaviorList CurrentBehavior = EnemyBehaviorList::None;
    Ref<Animator> animator;                       // the animator of this object, from start
    std::vector<Behaviors> behList{Behaviors{}};  // searched in order

    static void fields(FieldList<EnemyBehaviorControl>& f) {
        RS_FIELD(f, CurrentBehavior);
        RS_FIELD(f, behList);
    }

    void onStarted() override;
    void physicsTick() override;

    void GetCurrentState();
    // The same reading of a given state, for callers that already hold it.
    void followState(const StateReading& current);
    // The first row whose state the reading is in; null when none matches.
    const Behaviors* rowOfState(const StateReading& state) const;
};

}  // namespace rs
