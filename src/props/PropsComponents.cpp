/*
 * Enters the props' nine component types in the given registry, one RS_REGISTER for each.
 * PickupMotion is not among them, being a plain struct with a static step. A new prop component
 * needs its include and its line here.
 */
#include "props/PropsComponents.h"

#include "core/components.h"
#include "props/ArmoredBox.h"
#include "props/ChangeOfDayAndNight.h"
#include "props/DoorLeaf.h"
#include "props/FirstAidKit.h"
#include "props/OpenDoor.h"
#include "props/Player.h"
#include "props/PlayerCollisionDetection.h"
#include "props/RaiseSpears.h"
#include "props/ShowParazite.h"

namespace rs {

void registerPropsComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, ArmoredBox);
    RS_REGISTER(registry, FirstAidKit);
    RS_REGISTER(registry, RaiseSpears);
    RS_REGISTER(registry, ShowParazite);
    RS_REGISTER(registry, OpenDoor);
    RS_REGISTER(registry, DoorLeaf);
    RS_REGISTER(registry, ChangeOfDayAndNight);
    RS_REGISTER(registry, PlayerCollisionDetection);
    RS_REGISTER(registry, Player);
}

}  // namespace rs
