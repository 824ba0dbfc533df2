#include "run/MainController.h"

#include "core/scene.h"
#include "store/Ads.h"

namespace rs {

void MainController::OnClickStart() {
    Ads::instance->ShowInterstitial();
}

void MainController::OnCLickClose() {
    Ads::quitGame = true;
    Ads::instance->ShowInterstitial();
}

void MainController::OnClickShop() {
    scenes::load("Shop");
}

void MainController::OnClickFreeRoam() {
    scenes::load("FreeRoam");
}

}  // namespace rs
