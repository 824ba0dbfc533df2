/*
 * Waits, then keeps the handle of a background load and copies its progress to the bar each frame.
 */
#include "run/LoadSceneController.h"

#include "core/log.h"

namespace rs {

void LoadSceneController::onStarted() {
    if (progressBar) progressBar->setFillAmount(0);
    startRoutine(loadRun());
}

Routine LoadSceneController::loadRun() {
    logLine("LoadScene");
    co_await waitSeconds(0.5f);
    load_ = scenes::loadInBackground("GameFPS");
}

void LoadSceneController::frameTick() {
    // load_ is null until the wait ends, so the bar stays at 0 till then.
    if (load_ && progressBar) progressBar->setFillAmount(load_->progress);
}

}  // namespace rs
