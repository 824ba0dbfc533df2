#include "run/GameOverPanel.h"

#include "core/prefs.h"
#include "run/GameController.h"

namespace rs {

// Frame ticks come after every start hook, so a panel left active in the scene data is hidden
// by the run's start before it could take the last run's end for this one's.
void GameOverPanel::frameTick() {
    const GameController* run = GameController::instance.get();
    if (recorded_ || !run || !GameController::endGame) return;
    recorded_ = true;
    int score = GameController::Score;
    int best = prefs::get(bestScoreKey, 0);
    bool newBest = score > best && score > 0;
    if (newBest) prefs::set(bestScoreKey, score);
    titleText->text = run->allLevelsClear ? "All levels clear" : "Game over";
    levelText->text = "Level reached: " + std::to_string(run->levelNumber) + " / " +
                      std::to_string(run->levelCount);
    killsText->text = "Kills: " + std::to_string(run->kills);
    scoreText->text = "Score: " + std::to_string(score);
    bestText->text = newBest ? "New best score!" : "Best score: " + std::to_string(best);
}

}  // namespace rs
