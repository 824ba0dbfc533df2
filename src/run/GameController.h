#pragma once
// The one controller of a run: the queue of levels, the wave of the current level and its
// release chain, kills and score, the health bar, game over, pause, the scene buttons and the
// weapon in hand. Reached by everyone through `instance`.
//
// Choices where the behaviour was left open:
// - A level that cannot be played (numEnemy 0, no spawn point, or no enemy template) is
//   skipped with one log line naming it, and the next level is taken at once, so a run can
//   always end. A negative numEnemy never gets here: the scene data is refused.
// - A scene change restores time scale 1, so a run left while paused does not freeze the next
//   scene.
#include <array>
#include <functional>
#include <vector>

#include "core/animator.h"
#include "core/fields.h"
#include "core/object.h"
#include "core/ui.h"
#include "core/weapon.h"
#include "run/Level.h"
#include "store/Btnweapon.h"

namespace rs {

class Animator;
class Image;
class Label;
class Btnweapon;

class GameController : public Component {
public:
    using callback = std::function<void()>;

    // Class-wide, reset by the start hook that owns them.
    static Ref<GameController> instance;
    static bool endGame;      // true from game over on
    static float SpeedEnemy;  // speed bonus of released enemies: 1.0 plus 0.5 per level taken
    static Ref<Level> level;  // the level taken last
    static int Score;         // shown, never stored
    // Not reset: every gun created (gunplay/GunScript adds itself at its creation hook, which
    // may come before this run's controller exists); a weapon change hides those on active
    // objects. Guns of scenes gone read as empty.
    static std::vector<Ref<Component>> guns;

    Ref<Animator> animCrosshair;              // the gun plays "Crosshair" on it at every shot
    Template bloodEff;                        // copied by every enemy at its start
    Ref<Image> healthBar;                     // health is its fill amount, 0 to 1
    std::vector<Template> lstEnemyTemplates;  // each carries an Enemy
    int CountEnemy = 0;                       // kills still needed in this level
    Ref<Level> enemyPoint;  // whose spawn points the wave uses: the level's own list, not a copy
    std::vector<Ref<Object>> lstEnemy;  // created, not yet released
    std::vector<Ref<Level>> lstLevel;   // levels still to play, taken from the front
    Ref<Object> panelGameOver;
    Ref<Object> panelHealth;  // the hurt overlay, shown for one frame per strike
    Ref<Label> scoreText;
    Ref<Btnweapon> btnWeapon;
    std::array<Ref<Object>, 5> all_Weapon;  // filled at start: tommy, shoot, grenade, bomber, heli
    Ref<Object> tommyGun, shootGun, grenade, bommber, helicoper;
    Ref<Object> DefaultGun;     // the default pistol, set by the gun inventory
    Ref<Object> targetGrenade;  // the grenade aiming marker
    Ref<Object> PanelPause;
    // What the HUD and the game-over panel show of the run's course.
    int levelNumber = 0;          // the level taken last, from 1; 0 before the first
    int levelCount = 0;           // playable levels of the run, counted at start
    int kills = 0;                // every kill this run, as checkEndLevel counts them
    bool allLevelsClear = false;  // the run ended because no level was left to take

    void onCreated() override;
    void onStarted() override;
    void frameTick() override;
    void onDisabled() override;

    void SetLevel();
    void EndLevel() { SetLevel(); }
    void functionCallback();
    void CreateEnemy();
    void SpawEnemy();
    Routine delaySpawEnemy();
    void checkEndLevel(int score);
    void EnemyDie(Object& enemy);
    void reduceHealth(float health);
    Routine effReduceHealth();
    void GameOver();
    void OnClickSelectedWeapon(weapon weaponName, bool hideMenu);
    void OpenDefaultGun();
    void DisableAllWeapon();
    void DisableAllWeapon(Object* weaponObject);
    static void AddGun(Component& gun);

    // Buttons.
    void OnClickSetting();
    void OnClickContinue();
    void OnClickRestart();
    void OnCLickBack();
    void OnClickMenu();
    void OnClickExit();

    static void fields(FieldList<GameController>& f);

private:
    static bool playable(const Level& l, std::size_t templates);
};

}  // namespace rs
