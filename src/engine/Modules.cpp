#include "engine/Modules.h"

#include "engine/Animation.h"
#include "engine/Engine.h"

namespace rs::engine {

void installModules(Engine& engine) {
    // One call per layer, in the order their per-frame steps should run.
    installAnimation(engine);
}

}  // namespace rs::engine
