#include "app/Autoplay.h"

#include <memory>

#include "run/GameController.h"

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
    auto seen = std::make_shared<Seen>();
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
    p.levelsTaken = [look, seen] {
        look();
        return seen->taken;
    };
    return p;
}

// The autopilot looks after the frame's scene loads, as a player sees the next frame.
class AutopilotDriver : public engine::EngineModule {
public:
    AutopilotDriver(RunProbe probe, std::ostream& out) : pilot(std::move(probe), out) {}
    void endOfFrame() override { pilot.afterFrame(); }
    RunAutopilot pilot;
};

}  // namespace

RunAutopilot& installRunAutopilot(engine::Engine& engine, std::ostream& out) {
    return engine.addModule(std::make_unique<AutopilotDriver>(runProbe(), out)).pilot;
}

}  // namespace rs::app
