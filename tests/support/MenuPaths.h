#pragma once
// The game started at its main menu with advertisements that always fill, and the ways a
// player gets from there to each screen, for the tests that look at every screen in turn.
#include <string>

#include "core/math.h"
#include "support/TestEngine.h"

namespace rs::test {

struct MenuGame {
    TestEngine t{TestEngineOptions{1, {}, true}};

    MenuGame();
    void click(const char* button);
    static std::string sceneNow();
    // Plays on until `scene` is the newest loaded scene (at most `seconds`), then half a second.
    void until(const char* scene, double seconds);
    void tap(Vec2 at);  // the primary pointer down and up in place
};

void toShop(MenuGame& g);
void toRun(MenuGame& g);
void toRunPaused(MenuGame& g);
void toRunSettings(MenuGame& g);
void toGameOver(MenuGame& g);
void toFreeRoam(MenuGame& g);
void toFreeRoamPaused(MenuGame& g);
void toFreeRoamSettings(MenuGame& g);
void toDeathPanel(MenuGame& g);
void toClearPanel(MenuGame& g);
void toLeaveQuestion(MenuGame& g);
void toMenuSettings(MenuGame& g);
void toInterstitial(MenuGame& g);

}  // namespace rs::test
