#pragma once
// --autoplay: the run's autopilot, told about the run by its components and called at the end
// of every frame.
#include <ostream>

#include "autopilot/RunAutopilot.h"
#include "engine/Engine.h"

namespace rs::app {

RunAutopilot& installRunAutopilot(engine::Engine& engine, std::ostream& out);

}  // namespace rs::app
