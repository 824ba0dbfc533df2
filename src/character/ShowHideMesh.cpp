/*
 * The objects' visibility follows the animation time of layer 0, with Hide remembering the last
 * decision. Both fractions are shifted by the current cycle, so the same thresholds apply again in
 * each repeat.
 */
#include "character/ShowHideMesh.h"

#include "character/EffectCycle.h"
#include "character/PlayerBehaviorControl.h"
#include "character/WeaponAmmo.h"

namespace rs {

void ShowHideMesh::onCreated() {
    takeFromController();
}

void ShowHideMesh::takeFromController() {
    PlayerBehaviorControl* control = plBehaviorContr.get();
    if (!control) return;
    // Only empty references are filled, so repeated calls keep what was taken.
    if (!animator) animator = control->CurAnimator;
    if (!Ammo) Ammo = control->Ammo;
}

void ShowHideMesh::setAll(bool active) {
    for (const Ref<Object>& o : objectForHide)
        if (Object* object = o.get()) object->setActive(active);
}

void ShowHideMesh::HideObject() {
    setAll(false);
    Hide = true;
}

void ShowHideMesh::ShowObject() {
    setAll(true);
    Hide = false;
}

void ShowHideMesh::ShowHideObject() {
    if (!animator || !Ammo) takeFromController();
    if (animator) showHideOn(animator->currentState(0));
}

void ShowHideMesh::showHideOn(const StateReading& now) {
    float t = now.normalizedTime;
    float c = static_cast<float>(effectCycle(now));
    bool matched = false;
    for (const BehaviorAnimator& entry : BhAnimator) {
        if (!now.is(entry.AnimationName)) continue;
        matched = true;
        if (!Hide) {
            // With percentHide 0.6 in cycle 2, the objects go once t passes 2.6.
            if (t > percentHide + c) HideObject();
        } else if (percentShow + c < t && t < percentHide + c) {
            ShowObject();
        }
    }
    // Outside the listed states one loaded bullet is enough; at 0 the objects stay as they are.
    if (!matched && Ammo && Ammo->bulletCount >= 1) ShowObject();
}

}  // namespace rs
