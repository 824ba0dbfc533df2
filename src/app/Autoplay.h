#pragma once
// --autoplay: the autopilot of the kind of play the first scene starts (the free-roam one on
// "FreeRoam", the run's otherwise), told about the game by its components and called at the
// end of every frame. A headless run of the run without it is watched by an idle one.
#include <ostream>
#include <string_view>

#include "autopilot/Autopilot.h"
#include "engine/Engine.h"

namespace rs::app {

inline constexpr std::string_view kFreeRoamScene = "FreeRoam";

// `reactionSeconds`: the run's autopilot's reaction time (RunAutopilotSettings). `idle`: the
// run's autopilot plays nothing and only ends the run at game over with its summary line.
Autopilot& installAutopilot(engine::Engine& engine, std::string_view firstScene, std::ostream& out,
                            float reactionSeconds = 0, bool idle = false);

}  // namespace rs::app
