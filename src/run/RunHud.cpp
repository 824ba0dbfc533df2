/*
 * Rewrites the level and wave lines from the run controller's state each frame, so nothing here
 * has to be kept in step. With no controller the labels keep their last text.
 */
#include "run/RunHud.h"

#include <algorithm>

#include "run/GameController.h"

namespace rs {

std::string RunHud::levelLine(const GameController& run) {
    if (run.levelNumber < 1) return "";
    return "Level " + std::to_string(run.levelNumber) + " / " + std::to_string(run.levelCount);
}

std::string RunHud::waveLine(const GameController& run) {
    const Level* level = GameController::level.get();
    if (run.levelNumber < 1 || !level) return "";
    // The wave is made on arrival, from the level the controller took last.
    bool waveMade = run.enemyPoint.get() == level;
    // The floor at 0 keeps kills beyond the wave's size from showing as a negative count.
    int left = waveMade ? std::max(0, run.CountEnemy) : level->numEnemy;
    return "Enemies left: " + std::to_string(left);
}

void RunHud::frameTick() {
    const GameController* run = GameController::instance.get();
    if (!run) return;
    levelText->text = levelLine(*run);
    waveText->text = waveLine(*run);
}

}  // namespace rs
