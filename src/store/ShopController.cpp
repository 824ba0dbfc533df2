/*
 * Publishes itself as the static instance at creation, so that an item can call back into Setup,
 * which has the items found reread their stock and redraw their labels.
 */
#include "store/ShopController.h"

#include "core/log.h"
#include "core/scene.h"
#include "store/Weapon.h"

namespace rs {

Ref<ShopController> ShopController::instance;

void ShopController::onCreated() {
    instance = this;
}

void ShopController::onStarted() {
    Setup();
}

void ShopController::Setup() {
    logLine("Setup");
    for (Weapon* item : object().componentsInChildren<Weapon>()) item->Setup();
}

void ShopController::OnClickClose() {
    scenes::load("Main");
}

}  // namespace rs
