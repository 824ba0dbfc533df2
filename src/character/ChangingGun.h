#pragma once
// Weapon switching for free-roam play: a held weapon button ("1" to "9", "0") puts the weapon
// in hand away through its hide animation and, once that is 80 % through, swaps the models and
// draws the new one. The counter shows the new weapon from the moment of the request.
// Choices: the other models are left as the scene has them (inactive); with no weapon in hand
// (none marked currentAnimator) a request draws the new weapon at once, there being nothing to
// hide; a weapon that never reaches "BaseLayer.Hide" keeps switching locked, and after 5 s of
// waiting one warning line names it. List entries are checked at the start hook, one line each.
#include <string>
#include <vector>

#include "character/CountAmmo.h"
#include "character/Health.h"
#include "character/PlayerBehaviorControl.h"
#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

namespace ChangingGunSystem {

class ChangingGun : public Component {
public:
    struct BlockAnimation {
        std::string animationName;     // the weapon's name ("HandsGun"); pickups read it
        bool currentAnimator = false;  // in hand at start
        Ref<Animator> animatorObject;
        std::string buttonName;          // "1" to "9" or "0"
        Ref<Object> gameObjForAnimator;  // the model, active while in hand
        Ref<PlayerBehaviorControl> scriptAnimators;

        static void fields(FieldList<BlockAnimation>& f) {
            RS_FIELD(f, animationName);
            RS_FIELD(f, currentAnimator);
            RS_FIELD(f, animatorObject);
            RS_FIELD(f, buttonName);
            RS_FIELD(f, gameObjForAnimator);
            RS_FIELD(f, scriptAnimators);
        }

        void CopyValues(const BlockAnimation& objValues) { *this = objValues; }
        void ResetAllValues() { *this = BlockAnimation{}; }
    };

    static constexpr float kHideWarningSeconds = 5;  // a designer is told about a stuck hide

    std::vector<BlockAnimation> EntAnimList = std::vector<BlockAnimation>(10);
    BlockAnimation CurrentAnimator;  // a copy of the entry in hand
    BlockAnimation NextAnimator;     // a copy of the entry being switched to
    bool changeAnimation = false;    // a switch is under way
    Ref<CountAmmo> counterAmmo;

    static void fields(FieldList<ChangingGun>& f) {
        RS_FIELD(f, EntAnimList);
        RS_FIELD(f, CurrentAnimator);
        RS_FIELD(f, NextAnimator);
        RS_FIELD(f, changeAnimation);
        RS_FIELD(f, counterAmmo);
    }

    void onStarted() override;
    void frameTick() override;

    void SearchCurrentAnimation();
    void WeaponChange();
    void GetAnimatorByButtonName(const std::string& butName);
    void ListenerAnimations();

private:
    bool hideDone();
    void finishSwitch();
    void checkList() const;
    void pointCounterAt(const BlockAnimation& entry);

    Ref<Health> playerHealth;
    float hideWaited_ = 0;  // seconds this switch has waited for the hide animation
    bool hideWarned_ = false;
};

}  // namespace ChangingGunSystem

using ChangingGunSystem::ChangingGun;

}  // namespace rs
