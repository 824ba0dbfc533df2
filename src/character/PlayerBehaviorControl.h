#pragma once
// Turns the behaviour the shared listener wants into a trigger of the weapon model's animator,
// through the weapon's trigger table: never while the weapon is being put away, not before a
// protected animation is 80 % through, and not when the behaviour spends bullets and the gun is
// empty (then "Idle" instead). It also stops a shot when the gun runs empty and a shell-by-shell
// reload when it is full. Choices: table rows, blocked names and the four trigger names it uses
// itself are checked against the animator at the start hook, each fault one line; a trigger the
// animator lacks is then skipped instead of warned about every frame. Without a magazine a
// bullet-spending behaviour counts as empty. A shot refused for an empty gun clicks once per
// pull of the trigger, not at every frame the refusal is repeated while it is held.
#include <string>
#include <vector>

#include "character/PlayerBehavior.h"
#include "character/PlayerBehaviorListener.h"
#include "character/WeaponAmmo.h"
#include "core/animator.h"
#include "core/audio.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayerBehaviorControl : public Component {
public:
    struct structTrigger {
        std::string TriggerName;    // the animator trigger that starts the behaviour
        std::string AnimationName;  // the layer-0 state that shows it
        PlayerBehavior Behavior = PlayerBehavior::None;
        bool enableAmmo = false;      // spends bullets: "Idle" instead when empty; stops at empty
        bool enableMagazine = false;  // copied with the row; nothing reads it
        bool chargingLimit = false;   // a reload that stops when the gun is full

        structTrigger() = default;
        structTrigger(std::string trigger, std::string animation, PlayerBehavior behavior)
            : TriggerName(std::move(trigger)),
              AnimationName(std::move(animation)),
              Behavior(behavior) {}

        static void fields(FieldList<structTrigger>& f) {
            RS_FIELD(f, TriggerName);
            RS_FIELD(f, AnimationName);
            RS_FIELD(f, Behavior);
            RS_FIELD(f, enableAmmo);
            RS_FIELD(f, enableMagazine);
            RS_FIELD(f, chargingLimit);
        }
    };

    static constexpr int NumberTriggers = 11;

    Ref<Animator> CurAnimator;  // the animator on this object, taken at the start hook
    Ref<PlayerBehaviorListener> plrBehavior;
    Ref<WeaponAmmo> Ammo;  // the magazine on this object, taken at the start hook
    std::vector<structTrigger> Triggers = std::vector<structTrigger>(NumberTriggers);
    std::vector<std::string> BlockedAnimation;  // states not interrupted before 80 % of a cycle
    Ref<SoundSource> emptySound;                // the click of a shot refused for an empty gun

    static void fields(FieldList<PlayerBehaviorControl>& f) {
        RS_FIELD(f, CurAnimator);
        RS_FIELD(f, plrBehavior);
        RS_FIELD(f, Ammo);
        RS_FIELD(f, Triggers);
        RS_FIELD(f, BlockedAnimation);
        RS_FIELD(f, emptySound);
    }

    static structTrigger emptyRow() { return {"None", "None", PlayerBehavior::None}; }

    void onStarted() override;
    void frameTick() override;

    structTrigger GetCurrentBehavior() const;
    structTrigger GetNextBehavior() const;
    void SetNewBehavior();
    void StopCurAnimation();

    bool holding() const { return ChangeBehaviorBlock; }
    const std::string& blockingName() const { return NameAnimationBlocking; }

private:
    bool holdsChange(const StateReading& now);
    void checkAgainstAnimator() const;
    void pull(const std::string& trigger);
    void release(const std::string& trigger);

    std::string NameAnimationBlocking;
    bool ChangeBehaviorBlock = false;
    bool clicked_ = false;  // the empty click of the shot wanted now has sounded
};

}  // namespace rs
