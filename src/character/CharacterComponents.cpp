/*
 * Hands the free-roam player's component types to a registry supplied by the caller, one
 * registration per type. The includes above the function are what make each type's full definition
 * visible to the registrations. Each character header included here, apart from this file's own,
 * has exactly one matching line in the function, so the two lists have to be kept in step when a
 * component is added, renamed or removed.
 */
#include "character/CharacterComponents.h"

#include "character/AimingShowHide.h"
#include "character/AnimationSound.h"
#include "character/ChangingGun.h"
#include "character/CountAmmo.h"
#include "character/CrouchHint.h"
#include "character/DropCamera.h"
#include "character/EnterInTunnel.h"
#include "character/Health.h"
#include "character/HitMarker.h"
#include "character/HoteKey.h"
#include "character/HurtMarker.h"
#include "character/KnockWithKnife.h"
#include "character/LeavePanel.h"
#include "character/PausePanel.h"
#include "character/PhysicsFirstPersonController.h"
#include "character/PlayAnimationIdleOther.h"
#include "character/PlayerBehaviorControl.h"
#include "character/PlayerBehaviorListener.h"
#include "character/PlayerHideGranade.h"
#include "character/PlayerPlaySound.h"
#include "character/PlayerSitDown.h"
#include "character/PlayerWalk.h"
#include "character/RoamEndPanel.h"
#include "character/RoamTally.h"
#include "character/SelectWeapon.h"
#include "character/SettingsPanel.h"
#include "character/SniperScope.h"
#include "character/SniperZoom.h"
#include "character/SpotLightOnOff.h"
#include "character/StepSurface.h"
#include "character/StoredVolumes.h"
#include "character/WeaponAmmo.h"
#include "core/components.h"

namespace rs {

// The registry is only borrowed for the call, and nothing is stored on this side. A new component
// needs both its header above and a line here; an include alone registers nothing.
void registerCharacterComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, WeaponAmmo);
    RS_REGISTER(registry, CountAmmo);
    RS_REGISTER(registry, Health);
    RS_REGISTER(registry, PlayerBehaviorListener);
    RS_REGISTER(registry, PhysicsFirstPersonController);
    RS_REGISTER(registry, PlayerBehaviorControl);
    // The class is defined in the nested namespace ChangingGunSystem; the using declaration at the
    // end of its header lets the short name resolve here, and removing that declaration would
    // break this line.
    RS_REGISTER(registry, ChangingGun);
    RS_REGISTER(registry, PlayerWalk);
    RS_REGISTER(registry, StepSurface);
    RS_REGISTER(registry, PlayerSitDown);
    RS_REGISTER(registry, EnterInTunnel);
    RS_REGISTER(registry, DropCamera);
    RS_REGISTER(registry, HoteKey);
    RS_REGISTER(registry, PlayerPlaySound);
    RS_REGISTER(registry, PlayerHideGranade);
    RS_REGISTER(registry, SelectWeapon);
    RS_REGISTER(registry, AnimationSound);
    RS_REGISTER(registry, PlayAnimationIdleOther);
    RS_REGISTER(registry, AimingShowHide);
    RS_REGISTER(registry, KnockWithKnife);
    RS_REGISTER(registry, SniperZoom);
    RS_REGISTER(registry, SniperScope);
    RS_REGISTER(registry, CrouchHint);
    RS_REGISTER(registry, PausePanel);
    RS_REGISTER(registry, SettingsPanel);
    RS_REGISTER(registry, StoredVolumes);
    RS_REGISTER(registry, SpotLightOnOff);
    RS_REGISTER(registry, RoamTally);
    RS_REGISTER(registry, HitMarker);
    RS_REGISTER(registry, HurtMarker);
    RS_REGISTER(registry, RoamEndPanel);
    RS_REGISTER(registry, LeavePanel);
}

}  // namespace rs
