#pragma once
// Hides objects of a weapon model (the grenade in the hand) once a listed animation passes
// percentHide of its cycle, and shows them again afterwards while ammunition is left; a
// subclass decides when to run the decision. Choices: the animator and magazine copied from the
// controller at the creation hook are taken again at a tick while still empty (its start hook
// fills them); empty slots are skipped; with no magazine nothing is shown again.
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"

namespace rs {

class PlayerBehaviorControl;
class WeaponAmmo;

class ShowHideMesh : public Component {
public:
    struct BehaviorAnimator {
        std::string AnimationName;

        static void fields(FieldList<BehaviorAnimator>& f) { RS_FIELD(f, AnimationName); }
    };

    static constexpr int NumbBehSound = 1;

    Ref<PlayerBehaviorControl> plBehaviorContr;
    std::vector<Ref<Object>> objectForHide = std::vector<Ref<Object>>(1);
    float percentHide = 0;  // cycle fraction (0-1) past which the objects are hidden
    float percentShow = 0;  // cycle fraction (0-1) after which hidden objects may show again
    std::vector<BehaviorAnimator> BhAnimator = std::vector<BehaviorAnimator>(NumbBehSound);

    void onCreated() override;

    void HideObject();
    void ShowObject();
    void ShowHideObject();
    void showHideOn(const StateReading& now);  // the decision on a given reading

    bool hidden() const { return Hide; }

protected:
    template <class T>
    static void baseFields(FieldList<T>& f) {
        RS_FIELD(f, plBehaviorContr);
        RS_FIELD(f, objectForHide);
        RS_FIELD(f, percentHide);
        RS_FIELD(f, percentShow);
        RS_FIELD(f, BhAnimator);
    }

private:
    void takeFromController();
    void setAll(bool active);

    bool Hide = false;
    Ref<Animator> animator;
    Ref<WeaponAmmo> Ammo;
};

}  // namespace rs
