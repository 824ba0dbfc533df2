#include "engine/Modules.h"

#include "engine/AdService.h"
#include "engine/Animation.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Navigation.h"
#include "engine/Particles.h"
#include "engine/Physics.h"
#include "engine/Presentation.h"
#include "engine/PresentationControls.h"
#include "engine/Render.h"
#include "engine/Ui.h"

namespace rs::engine {

void installModules(Engine& engine) {
    // One call per layer, in the order their per-frame steps should run.
    installPhysics(engine);
    installNavigation(engine);
    installAnimation(engine);
    installAudio(engine);
    installParticles(engine);
    installRender(engine);
    installThumbControls(engine);
    // Before the UI: drawing reads the GUI pass's commands before the UI module drops them.
    if (engine.options().window) installPresentation(engine);
    installUi(engine);
    installAdService(engine);  // after the UI: its close control goes ahead of UI clicks
}

}  // namespace rs::engine
