/*
 * Drives one engine from the main scene to each screen by clicking buttons by name and then
 * waiting. The paths build on one another: toRunSettings goes through toRunPaused, and that
 * through toRun, so a changed wait or button name reaches the longer paths too. Each path starts
 * with a menu button, so it needs a game still at its menu.
 */
#include "support/MenuPaths.h"

#include <gtest/gtest.h>

#include "character/Health.h"
#include "core/scene.h"
#include "enemy/EnemyAI.h"
#include "enemy/EnemyHealth.h"
#include "engine/ads/AdService.h"
#include "engine/input/VirtualInput.h"
#include "engine/world/SceneSwitcher.h"
#include "run/GameController.h"

namespace rs::test {

MenuGame::MenuGame() {
    auto& ads = *t.engine().module<engine::AdServiceModule>();
    ads.settings().fillRate = 1;
    ads.settings().latencySeconds = 0.2f;
    ads.settings().interstitialSeconds = 1;
    std::string error;
    EXPECT_TRUE(t.engine().scenes().loadNow("Main", error)) << error;
    t.seconds(1);
}

void MenuGame::click(const char* button) {
    ASSERT_TRUE(t.engine().clickButton(button)) << button;
}

std::string MenuGame::sceneNow() {
    auto s = scenes::loaded();
    return s.empty() ? "" : s.back().name;
}

void MenuGame::until(const char* scene, double seconds) {
    // Counts frames at 60 a second, so 6 seconds allow at most 360; the scene is looked at before
    // each one.
    for (int i = 0; i < seconds * 60 && sceneNow() != scene; ++i) t.frames(1);
    ASSERT_EQ(sceneNow(), scene);
    t.seconds(0.5);
}

void MenuGame::tap(Vec2 at) {
    // Down and up fall in different frames, so one whole frame runs with the pointer pressed.
    t.engine().input().setPointer(true, at);
    t.frames(1);
    t.engine().input().setPointer(false, at);
    t.frames(2);
}

void toShop(MenuGame& g) {
    g.click("ShopButton");
    g.until("Shop", 6);
}
void toRun(MenuGame& g) {
    g.click("StartButton");
    g.until("GameFPS", 10);
    g.t.seconds(1);
}
void toRunPaused(MenuGame& g) {
    toRun(g);
    g.click("PauseButton");
    g.t.frames(2);
}
void toRunSettings(MenuGame& g) {
    toRunPaused(g);
    g.click("PauseSettingsButton");
    g.t.frames(2);
}
void toGameOver(MenuGame& g) {
    toRun(g);
    ASSERT_TRUE(GameController::instance);
    GameController::instance->GameOver();
    g.t.seconds(1);
}
void toFreeRoam(MenuGame& g) {
    g.click("FreeRoamButton");
    g.until("FreeRoam", 10);
}
void toFreeRoamPaused(MenuGame& g) {
    toFreeRoam(g);
    g.click("PauseButton");
    g.t.frames(2);
}
void toFreeRoamSettings(MenuGame& g) {
    toFreeRoamPaused(g);
    g.click("PauseSettingsButton");
    g.t.frames(2);
}
void toDeathPanel(MenuGame& g) {
    toFreeRoam(g);
    findObject("Player")->component<Health>()->health = 0;
    g.t.seconds(4);
}
void toClearPanel(MenuGame& g) {
    // Enemies without an EnemyAI, or with navMeshEnable off, keep their health.
    toFreeRoam(g);
    for (EnemyHealth* e : findComponents<EnemyHealth>())
        if (EnemyAI* ai = e->component<EnemyAI>(); ai && ai->navMeshEnable) e->health = 0;
    g.t.frames(3);
}
void toLeaveQuestion(MenuGame& g) {
    toFreeRoam(g);
    g.t.engine().input().setButton("Reboot", true);
    g.t.frames(1);
    g.t.engine().input().setButton("Reboot", false);
    g.t.frames(2);
}
void toMenuSettings(MenuGame& g) {
    g.click("SettingsButton");
    g.t.frames(2);
}
// The same click as toRun, but it stops two frames later instead of waiting for the run's scene.
void toInterstitial(MenuGame& g) {
    g.click("StartButton");
    g.t.frames(2);
}

}  // namespace rs::test
