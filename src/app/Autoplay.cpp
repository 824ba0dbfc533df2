/*
 * Picks the autopilot by the first scene's name and hooks it to the engine as a module that calls
 * it at the end of each frame. The free-roam autopilot looks at the game through freeRoamSight,
 * the run's through a probe of callbacks that read GameController's static state. Both get the
 * same reaction time and the engine's seed.
 */
#include "app/Autoplay.h"

#include <memory>

#include "autopilot/FreeRoamAutopilot.h"
#include "autopilot/FreeRoamSight.h"
#include "autopilot/RunAutopilot.h"
#include "run/GameController.h"
#include "run/HudCues.h"

namespace rs::app {

namespace {

// The run as the autopilot needs to see it. Levels taken count every level the controller
// took off its queue, across restarts of the run.
RunProbe runProbe() {
    struct Seen {
        const GameController* controller = nullptr;
        const Level* level = nullptr;
        int taken = 0;
    };
    // Shared, because the callbacks outlive this function and must advance one count.
    auto seen = std::make_shared<Seen>();
    // Counts a level when the controller or the level differs from the last look: L1, L2, then L1
    // under a new controller makes 3. Only gameOver and levelsTaken look.
    auto look = [seen] {
        const GameController* c = GameController::instance.get();
        const Level* l = GameController::level.get();
        if (c && l && (c != seen->controller || l != seen->level)) ++seen->taken;
        if (c) seen->controller = c, seen->level = l;
    };
    RunProbe p;
    p.gameOver = [look] {
        look();
        return GameController::instance && GameController::endGame;
    };
    p.score = [] { return GameController::Score; };
    p.allLevelsClear = [] {
        return GameController::instance && GameController::instance->allLevelsClear;
    };
    p.hudShows = [](const Object& enemy) { return hudShows(enemy); };
    p.levelsTaken = [look, seen] {
        look();
        return seen->taken;
    };
    return p;
}

// The autopilot looks after the frame's scene loads, as a player sees the next frame.
class AutopilotDriver : public engine::EngineModule {
public:
    explicit AutopilotDriver(std::unique_ptr<Autopilot> p) : pilot(std::move(p)) {}
    void endOfFrame() override { pilot->afterFrame(); }
    std::unique_ptr<Autopilot> pilot;
};

}  // namespace

Autopilot& installAutopilot(engine::Engine& engine, std::string_view firstScene, std::ostream& out,
                            float reactionSeconds, bool idle) {
    std::unique_ptr<Autopilot> pilot;
    if (firstScene == kFreeRoamScene) {
        FreeRoamAutopilotSettings settings;
        settings.reactionSeconds = reactionSeconds;
        settings.seed = engine.options().seed;
        pilot = std::make_unique<FreeRoamAutopilot>(freeRoamSight(), out, settings);
    } else {
        RunAutopilotSettings settings;
        settings.reactionSeconds = reactionSeconds;
        settings.seed = engine.options().seed;
        settings.idle = idle;
        pilot = std::make_unique<RunAutopilot>(runProbe(), out, settings);
    }
    // The driver now owns the autopilot, so the returned reference is good only as long as that
    // module lives.
    return *engine.addModule(std::make_unique<AutopilotDriver>(std::move(pilot))).pilot;
}

}  // namespace rs::app
