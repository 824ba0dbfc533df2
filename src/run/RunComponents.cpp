/*
 * Enters the component types of the run flow in the registry it is handed, so one call makes the
 * whole set known.
 */
#include "run/RunComponents.h"

#include "core/components.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/GameOverPanel.h"
#include "run/Level.h"
#include "run/MovementKit.h"
#include "run/PauseKey.h"
#include "run/PlayerController.h"
#include "run/RunHud.h"
#include "run/StrikeMarker.h"
#include "run/ThreatArrows.h"
#include "run/TouchLookDrag.h"
#include "run/TouchLookTurn.h"

namespace rs {

// The function keeps nothing itself: the registry belongs to the caller and is only passed on to
// each entry. The menu and the loading screen have a separate function for their types.
void registerRunComponents(ComponentRegistry& registry) {
    RS_REGISTER(registry, GameController);
    RS_REGISTER(registry, Level);
    RS_REGISTER(registry, PlayerController);
    RS_REGISTER(registry, Enemy);
    RS_REGISTER(registry, TouchLookDrag);
    RS_REGISTER(registry, TouchLookTurn);
    RS_REGISTER(registry, MovementKit);
    RS_REGISTER(registry, RunHud);
    RS_REGISTER(registry, GameOverPanel);
    RS_REGISTER(registry, ThreatArrows);
    RS_REGISTER(registry, StrikeMarker);
    RS_REGISTER(registry, PauseKey);
}

}  // namespace rs
