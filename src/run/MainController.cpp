#include "run/MainController.h"

#include "core/log.h"
#include "core/scene.h"
#include "store/Ads.h"

namespace rs {

namespace {

// The first choice of the menu wins; later presses are told apart in the log only.
bool firstChoice(bool& leaving, const char* button) {
    if (leaving) {
        logLine(std::string("Menu: ") + button + " ignored, the menu is already leaving");
        return false;
    }
    leaving = true;
    return true;
}

}  // namespace

void MainController::OnClickStart() {
    if (firstChoice(leaving_, "start")) Ads::instance->ShowInterstitial();
}

void MainController::OnCLickClose() {
    if (!firstChoice(leaving_, "close")) return;
    Ads::quitGame = true;
    Ads::instance->ShowInterstitial();
}

void MainController::OnClickShop() {
    if (firstChoice(leaving_, "shop")) scenes::load("Shop");
}

void MainController::OnClickFreeRoam() {
    if (firstChoice(leaving_, "free roam")) scenes::load("FreeRoam");
}

}  // namespace rs
