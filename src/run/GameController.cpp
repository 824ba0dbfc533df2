/*
 * Runs the game level by level and switches the player's weapons. SetLevel takes the next playable
 * level and sends the player there; when that move calls back, functionCallback creates the whole
 * wave hidden and SpawEnemy releases it one enemy at a time. Dying enemies report to
 * checkEndLevel, and the last one leads back to SetLevel. GameOver ends the run when no level is
 * left or the health bar is empty. Weapon picks come in through a callback set in onCreated, and
 * the pause stops time and input together.
 */
#include "run/GameController.h"

#include <string>

#include "core/input.h"
#include "core/log.h"
#include "core/navigation.h"
#include "core/random.h"
#include "core/scene.h"
#include "core/tags.h"
#include "core/time.h"
#include "core/ui.h"
#include "run/PlayerController.h"
#include "store/Btnweapon.h"
#include "store/Slotweapon.h"

namespace rs {

// Statics outlast the scene, so onStarted resets endGame, Score and SpeedEnemy; otherwise a
// restarted run would begin with the last one's values.
Ref<GameController> GameController::instance;
bool GameController::endGame = false;
float GameController::SpeedEnemy = 1.0f;
Ref<Level> GameController::level;
int GameController::Score = 0;
std::vector<Ref<Component>> GameController::guns;

void GameController::onCreated() {
    instance = this;
    // The picker stands below this folder; its slots reach the controller created last, as
    // through `instance`.
    Slotweapon::selectWeapon = [self = Ref<GameController>(this)](weapon w, bool hideMenu) {
        if (self) self->OnClickSelectedWeapon(w, hideMenu);
    };
}

void GameController::onStarted() {
    endGame = false;
    PanelPause->setActive(false);
    for (const scenes::SceneInfo& s : scenes::loaded())
        if (s.name == "LoadScene") scenes::unload("LoadScene");
    Score = 0;
    panelGameOver->setActive(false);
    panelHealth->setActive(false);
    SpeedEnemy = 1.0f;
    // Counted before SetLevel, which takes levels out of lstLevel as it goes.
    for (const Ref<Level>& l : lstLevel) levelCount += l && playable(*l, lstEnemyTemplates.size());
    SetLevel();
    all_Weapon = {tommyGun, shootGun, grenade, bommber, helicoper};
    DisableAllWeapon();
}

void GameController::frameTick() {
    scoreText->text = "Score: " + std::to_string(Score);
}

bool GameController::playable(const Level& l, std::size_t templates) {
    // Without an enemy no death would call SetLevel again, and without a spawn point or template
    // CreateEnemy would have nothing to draw from.
    return l.numEnemy >= 1 && !l.transformCreateEnemy.empty() && templates > 0;
}

void GameController::SetLevel() {
    for (;;) {
        if (lstLevel.empty()) {
            // Read before GameOver sets endGame: the run counts as cleared only if a level was
            // played and the player had not already lost.
            allLevelsClear = levelNumber > 0 && !endGame;
            GameOver();
            return;
        }
        level = lstLevel.front();
        lstLevel.erase(lstLevel.begin());
        if (level && playable(*level, lstEnemyTemplates.size())) break;
        // A level that could never end (or never fill its wave) is dropped, not played.
        std::string place = level ? scenePlace(level->object())
                                  : scenePlace(object()) + ": GameController/lstLevel";
        logLine(place +
                ": Level skipped: it needs numEnemy of at least 1, a spawn point and an enemy "
                "template");
    }
    // Enemies add this to their speed as they start, so the first level uses 1.0 + 0.5 = 1.5 and
    // the second 2.0.
    SpeedEnemy += 0.5f;
    ++levelNumber;
    callback done = [self = Ref<GameController>(this)] {
        if (self) self->functionCallback();
    };
    PlayerController::instance->Move(level->transformPlayGame->position(), std::move(done));
}

void GameController::functionCallback() {
    if (!level) return;
    enemyPoint = level;
    // The whole wave is counted here, released or not, so the level does not end while some still
    // wait.
    CountEnemy = level->numEnemy;
    CreateEnemy();
    SpawEnemy();
}

void GameController::CreateEnemy() {
    const std::vector<Ref<Object>>& points = enemyPoint->transformCreateEnemy;
    for (int i = 0; i < CountEnemy; ++i) {
        // The size serves as an exclusive upper bound: with 3 templates the index is 0, 1 or 2.
        const Template& t =
            lstEnemyTemplates[randomInt(0, static_cast<int>(lstEnemyTemplates.size()))];
        Object& enemy = spawn(t);
        enemy.tag = tags::Enemy;
        const Ref<Object>& point = points[randomInt(0, static_cast<int>(points.size()))];
        if (point) enemy.setPosition(point->position());
        enemy.setActive(false);
        lstEnemy.push_back(enemy);
    }
}

// Releases one waiting enemy at random and books the next release; an empty list ends the chain.
// An enemy destroyed while waiting is just dropped from the list.
void GameController::SpawEnemy() {
    if (lstEnemy.empty()) return;
    auto it = lstEnemy.begin() + randomInt(0, static_cast<int>(lstEnemy.size()));
    if (Object* enemy = it->get()) {
        // Started at its release, not at the next start pass: a grenade exploding later in
        // this frame finds it whole, and its speed jitter is drawn before the next delay.
        enemy->setActive(true);
        startNow(*enemy);
    }
    lstEnemy.erase(it);
    startRoutine(delaySpawEnemy());
}

Routine GameController::delaySpawEnemy() {
    int n = randomInt(1, 3);
    co_await waitSeconds(static_cast<float>(n));
    SpawEnemy();
}

void GameController::checkEndLevel(int score) {
    Score += score;
    ++kills;
    CountEnemy -= 1;
    // With numEnemy at 3, the third death brings the count to 0 and starts the next level from
    // inside Enemy::dieFrom.
    if (CountEnemy <= 0) SetLevel();
}

void GameController::EnemyDie(Object& enemy) {
    enemy.setActive(false);
    lstEnemy.push_back(enemy);
}

void GameController::reduceHealth(float health) {
    // An empty bar takes no more damage, so later strikes do not call GameOver again. With a full
    // bar of 1 and strikes of 0.25, the fourth ends the run.
    if (!(healthBar->fillAmount() > 0)) return;
    startRoutine(effReduceHealth());
    healthBar->setFillAmount(healthBar->fillAmount() - health);
    if (healthBar->fillAmount() <= 0) GameOver();
}

Routine GameController::effReduceHealth() {
    panelHealth->setActive(true);
    co_await waitEndOfFrame();
    panelHealth->setActive(false);
}

void GameController::GameOver() {
    endGame = true;
    panelGameOver->setActive(true);
    // The release chain does not look at endGame, so enemies still waiting have their agents
    // switched off here and do not walk when released.
    for (const Ref<Object>& pending : lstEnemy)
        if (pending)
            if (NavAgent* agent = pending->component<NavAgent>()) agent->setEnabled(false);
    logLine("GameOver");
}

void GameController::OnClickSelectedWeapon(weapon weaponName, bool hideMenu) {
    switch (weaponName) {
        case weapon::NewGun_semi:
            // The pistol is not in all_Weapon, so hiding that list leaves it alone and it is shown
            // separately.
            DisableAllWeapon();
            OpenDefaultGun();
            break;
        case weapon::Tommy:
            DisableAllWeapon(tommyGun.get());
            break;
        case weapon::ShootGun:
            DisableAllWeapon(shootGun.get());
            break;
        case weapon::Bomber:
            DisableAllWeapon(bommber.get());
            break;
        case weapon::Helicoper:
            DisableAllWeapon(helicoper.get());
            break;
        case weapon::Grenade:
            DisableAllWeapon(grenade.get());
            break;
        default:
            break;
    }
    if (hideMenu)
        btnWeapon->HideAllWeapon();
    else
        btnWeapon->OnClickBtnWeapon();
}

void GameController::OpenDefaultGun() {
    // The pistol arrives half a second into the run; a pick before that finds none yet.
    if (DefaultGun) DefaultGun->setActive(true);
}

void GameController::DisableAllWeapon() {
    targetGrenade->setActive(false);
    for (const Ref<Object>& w : all_Weapon)
        if (w) w->setActive(false);
}

void GameController::DisableAllWeapon(Object* weaponObject) {
    targetGrenade->setActive(false);
    // All found before any is hidden: a gun below another is hidden by its own flag as well.
    std::vector<Ref<Object>> held;
    for (const Ref<Component>& gun : guns)
        if (gun && gun->object().isActiveInTree()) held.push_back(gun->object());
    for (const Ref<Object>& gun : held)
        if (gun) gun->setActive(false);
    // Shown last, since the pick may be among the guns just hidden; a null weaponObject matches
    // nothing and shows nothing.
    for (const Ref<Object>& w : all_Weapon)
        if (w && w.get() == weaponObject) w->setActive(true);
}

void GameController::AddGun(Component& gun) {
    // The list is static, so references to guns destroyed with an earlier scene are cleared out
    // before the new one joins.
    std::erase_if(guns, [](const Ref<Component>& g) { return !g; });
    guns.push_back(gun);
}

// The pause holds the game's input as free roam's does: no key, button, stick or finger turns
// the view, throws or switches meanwhile, and nothing pressed then acts once it closes.
void GameController::OnClickSetting() {
    PanelPause->setActive(true);
    setTimeScale(0);
    input::holdForPanel(true);
}

void GameController::OnClickContinue() {
    PanelPause->setActive(false);
    setTimeScale(1);
    input::holdForPanel(false);
}

// A run left while paused must not leave the next scene deaf.
void GameController::onDisabled() {
    // The panel's own active flag stands for the hold, as OnClickSetting and OnClickContinue
    // change the two together.
    if (Object* p = PanelPause.get(); p && p->isActive()) input::holdForPanel(false);
}

// The engine's replacing load restores time scale 1, so leaving while paused never freezes
// the next scene.
void GameController::OnClickRestart() {
    scenes::load("GameFPS");
}

void GameController::OnCLickBack() {
    scenes::load("Main");
}

void GameController::OnClickMenu() {
    scenes::load("Main");
}

void GameController::OnClickExit() {
    scenes::quit();
}

void GameController::fields(FieldList<GameController>& f) {
    RS_FIELD(f, animCrosshair, Need::Required);
    RS_FIELD(f, bloodEff, Need::Required);
    RS_FIELD(f, healthBar, Need::Required);
    // Neither list is required: with either one empty no level is playable, and SetLevel ends the
    // run at once.
    RS_FIELD(f, lstEnemyTemplates);
    RS_FIELD(f, lstLevel);
    RS_FIELD(f, panelGameOver, Need::Required);
    RS_FIELD(f, panelHealth, Need::Required);
    RS_FIELD(f, scoreText, Need::Required);
    RS_FIELD(f, btnWeapon, Need::Required);
    RS_FIELD(f, tommyGun, Need::Required);
    RS_FIELD(f, shootGun, Need::Required);
    RS_FIELD(f, grenade, Need::Required);
    RS_FIELD(f, bommber, Need::Required);
    RS_FIELD(f, helicoper, Need::Required);
    RS_FIELD(f, targetGrenade, Need::Required);
    RS_FIELD(f, PanelPause, Need::Required);
    using Plain = void (GameController::*)();
    RS_OPERATION(f, OnClickSetting);
    RS_OPERATION(f, OnClickContinue);
    RS_OPERATION(f, OnClickRestart);
    RS_OPERATION(f, OnCLickBack);
    RS_OPERATION(f, OnClickMenu);
    RS_OPERATION(f, OnClickExit);
    RS_OPERATION(f, EndLevel);
    RS_OPERATION(f, OpenDefaultGun);
    // The cast picks the overload without arguments; the bare name would be ambiguous.
    f.operation("DisableAllWeapon", static_cast<Plain>(&GameController::DisableAllWeapon));
}

}  // namespace rs
