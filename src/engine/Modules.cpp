#include "engine/Modules.h"

#include "engine/Engine.h"
#include "engine/ads/AdService.h"
#include "engine/animation/Animation.h"
#include "engine/input/InputMap.h"
#include "engine/media/Audio.h"
#include "engine/media/Particles.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/Physics.h"
#include "engine/presentation/Presentation.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/render/Render.h"
#include "engine/ui/Ui.h"

namespace rs::engine {

void installStandardModules(Engine& engine) {
    // One call per layer, in the order their per-frame steps should run.
    installPhysics(engine);
    installNavigation(engine);
    installAnimation(engine);
    installAudio(engine);
    installParticles(engine);
    installRender(engine);
    installInputMap(engine);  // before what reads the vocabulary
    installThumbControls(engine);
    // Before the UI: drawing reads the GUI pass's commands before the UI module drops them.
    if (engine.options().window) installPresentation(engine);
    installUi(engine);
    installAdService(engine);  // after the UI: its close control goes ahead of UI clicks
}

}  // namespace rs::engine
