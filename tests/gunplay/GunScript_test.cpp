// The self-firing gun on a small run scene: its stock and magazine at start, shots at the
// enemy under the screen centre through a real sphere sweep, reloads from the stored reserve
// and the hand-over to the pistol.
#include "gunplay/GunScript.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/PlayerController.h"
#include "run/RunScene.h"
#include "run/TouchLookDrag.h"

namespace rs {
namespace {

constexpr const char* kTommy = R"(, "roundsPerSecond": 2, "damage": 50,
  "amountOfBulletsPerLoad": 5, "reloadChangeBulletsTime": 1, "slotWeapon": "slotTommy",
  "bullet": "Bullet", "muzzelFlash": ["FlashA"])";

class GunScriptTest : public ::testing::Test {
protected:
    // One level whose one enemy stands 10 units ahead, under the screen centre; `tommy` adds
    // fields to the submachine gun. The stock is stored before the gun is picked.
    void load(int stock, const std::string& tommy = kTommy, float enemyHealth = 1000) {
        t.reset();
        t = std::make_unique<test::TestEngine>();
        test::writeRunAssets(*t, test::zombieTemplate(enemyHealth));
        t->writeAsset("resources/Bullet.json",
                      R"({"name": "Bullet", "components": [{"type": "BulletScript"}]})");
        for (std::string f : {"FlashA", "FlashB", "FlashC"})
            t->writeAsset("resources/" + f + ".json", R"({"name": ")" + f + R"("})");
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, 1);
        s.levelIds = R"("L1")";
        s.playerExtra = R"(, {"type": "SoundSource"},
              {"type": "MovementKit", "reloadSuccessSound": "player"})";
        s.weapons = test::gunObject("tommy", "Tommy", tommy, false) + "," +
                    test::gunObject("pistol", "NewGun_semi") + R"(,
          {"id": "shoot", "name": "shoot"}, {"id": "gren", "name": "gren"},
          {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"})";
        s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},
          {"name": "BulletSpawn", "tag": "BulletSpawn", "position": [0, 0, 1]},
          {"id": "slotTommy", "name": "SlotTommy", "components": [{"type": "UiRect"},
            {"type": "Button"}, {"type": "Slotweapon", "m_weapon": "Tommy"}]},)";
        prefs::set("Tommy", stock);
        prefs::set("NewGun_semi", 7);
        ASSERT_TRUE(t->loadSceneText("GameFPS", s.json()));
        t->frames(1);
        pistol = findObject("pistol")->component<GunScript>();
        GameController::instance->DefaultGun = pistol->object();
        GameController::instance->OnClickSelectedWeapon(weapon::Tommy, false);
        tommy_ = findObject("tommy")->component<GunScript>();
        t->frames(1);
    }
    Enemy* target() {
        for (Enemy* e : findComponents<Enemy>()) return e;
        return nullptr;
    }
    int lines(std::string_view text) {
        int n = 0;
        for (auto& l : t->engine().log().lines()) n += l.text == text;
        return n;
    }
    bool slotInteractable() { return findObject("SlotTommy")->component<Button>()->interactable; }

    std::unique_ptr<test::TestEngine> t;
    GunScript* tommy_ = nullptr;
    GunScript* pistol = nullptr;
};

TEST_F(GunScriptTest, StartTakesOneMagazineOutOfTheStockAndWritesTheRestBack) {
    struct Case {
        const char* name;
        int stock, inGun, reserve;
    } cases[] = {{"more than one magazine", 30, 5, 25},
                 {"exactly one magazine", 5, 5, 0},
                 {"empty stock", 0, 0, 0},
                 {"the largest stock", INT_MAX, 5, INT_MAX - 5},
                 {"a negative stock, counted as empty", INT_MIN, 0, 0},
                 {"minus one", -1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.stock);
        EXPECT_EQ(tommy_->bulletsInTheGun, c.inGun);
        EXPECT_EQ(tommy_->bulletsIHave, c.reserve);
        EXPECT_EQ(prefs::get("Tommy", -1), c.reserve) << "stored before any shot";
        EXPECT_FALSE(slotInteractable()) << "the held gun keeps its own slot locked";
        EXPECT_EQ(lines("stock of Tommy is " + std::to_string(c.stock) +
                        " in the preference store; counted as 0"),
                  c.stock < 0 ? 1 : 0);
    }
}

TEST_F(GunScriptTest, ThePistolStartsFromItsOwnHugeReserveWhateverIsStored) {
    load(30);
    EXPECT_EQ(pistol->bulletsIHave, 99999 - 5);
    EXPECT_EQ(prefs::get("NewGun_semi", -1), 99999 - 5);
}

TEST_F(GunScriptTest, ShootsTheEnemyUnderTheCentreAtMostRoundsPerSecond) {
    load(100, R"(, "roundsPerSecond": 2, "damage": 50, "amountOfBulletsPerLoad": 50,
      "bullet": "Bullet", "muzzelFlash": ["FlashA"])");
    // The player arrives after a second; the enemy released then stands 10 units ahead.
    int frames = 0;
    while (tommy_->bulletsInTheGun == 50 && frames++ < 120) t->frames(1);
    ASSERT_TRUE(target());
    EXPECT_NEAR(gameTime(), 1.0, 0.05) << "an idle gun fires at the first enemy at once";
    EXPECT_EQ(tommy_->bulletsInTheGun, 49);
    EXPECT_FLOAT_EQ(target()->enemyInformation.Health, 950);
    EXPECT_TRUE(findObject("Bullet (copy)"));
    EXPECT_TRUE(findObject("FlashA (copy)"));
    EXPECT_FALSE(PlayerController::instance->lookUpdate->enabled()) << "the shot shakes";
    EXPECT_EQ(lines("holdFlash"), 1);
    EXPECT_EQ(lines("Missing 'Shoot Sound Source'."), 1);
    t->seconds(0.15);
    EXPECT_FALSE(findObject("Bullet (copy)")) << "a bullet lives a tenth of a second";
    t->seconds(1.85);
    int shots = 49 - tommy_->bulletsInTheGun;
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 4) << "two per second";
}

TEST_F(GunScriptTest, NoShotWithoutAnEnemyUnderTheCentreOrDuringMeleeOrAfterTheRun) {
    load(100);
    t->frames(30);  // moving: no enemy yet
    EXPECT_EQ(tommy_->bulletsInTheGun, 5);
    EXPECT_LT(tommy_->waitTillNextFire, -0.5f) << "the counter falls while idle";
    tommy_->handsAnimator->play("Character_Malee");
    t->seconds(1.5);
    EXPECT_EQ(tommy_->bulletsInTheGun, 5) << "melee holds fire";
    tommy_->handsAnimator->play("Idle");
    GameController::endGame = true;
    float counter = tommy_->waitTillNextFire;
    t->seconds(0.5);
    EXPECT_EQ(tommy_->bulletsInTheGun, 5);
    EXPECT_FLOAT_EQ(tommy_->waitTillNextFire, counter) << "after the run it stands still";
}

TEST_F(GunScriptTest, AReloadMovesWhatTheReserveHoldsThenTheEmptyGunHandsOverToThePistol) {
    load(8);  // 5 in the magazine, 3 in reserve
    EXPECT_EQ(tommy_->bulletsIHave, 3);
    t->seconds(1.0);
    t->seconds(2.4);  // five shots
    ASSERT_EQ(tommy_->bulletsInTheGun, 0);
    int frames = 0;
    while (tommy_->bulletsIHave == 3 && frames++ < 120) t->frames(1);
    EXPECT_EQ(tommy_->bulletsInTheGun, 3) << "the reserve of 3 fills the magazine of 5 to 3";
    EXPECT_EQ(tommy_->bulletsIHave, 0);
    EXPECT_EQ(prefs::get("Tommy", -1), 0);
    EXPECT_GE(lines("bulletsIHaven't"), 1);
    EXPECT_EQ(lines("bulletsIHave"), 0);
    findObject("Slots")->setActive(true);
    t->seconds(3);
    EXPECT_FALSE(tommy_->object().isActive()) << "the next reload found nothing to load";
    EXPECT_TRUE(pistol->object().isActive());
    EXPECT_FALSE(findObject("Slots")) << "the picker is hidden";
}

TEST_F(GunScriptTest, AnEmptyStockHandsOverAtTheFirstEnemyUnderTheCentre) {
    load(0);
    t->frames(30);
    EXPECT_TRUE(tommy_->object().isActive()) << "held until it aims at an enemy";
    t->seconds(1.0);
    EXPECT_FALSE(tommy_->object().isActive());
    EXPECT_TRUE(pistol->object().isActive());
}

TEST_F(GunScriptTest, AMuzzleFlashListOfThreeIsReadWithinItsLength) {
    load(100, R"(, "roundsPerSecond": 50, "amountOfBulletsPerLoad": 60,
      "muzzelFlash": ["FlashA", "FlashB", "FlashC"])");
    t->seconds(2.0);
    EXPECT_GT(60 - tommy_->bulletsInTheGun, 20);
    ASSERT_TRUE(tommy_->holdFlash);
    EXPECT_EQ(tommy_->holdFlash->parent(), &tommy_->object());
    EXPECT_EQ(lines("holdFlash"), 0);
}

TEST(GunScriptData, AGunWithoutItsHitMarkerChildIsReportedByNameAndStillFires) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    s.levels = test::levelObject("L1", 0, 1);
    s.levelIds = R"("L1")";
    s.weapons = R"({"id": "pistol", "name": "pistol", "components": [
      {"type": "Animator", "controller": "Weapons/Hands"}, {"type": "SoundSource"},
      {"type": "GunScript", "handsAnimator": "pistol", "reloadSound_source": "pistol",
       "muzzelSpawn": "pistol", "roundsPerSecond": 5}]},
      {"id": "tommy", "name": "tommy"}, {"id": "shoot", "name": "shoot"},
      {"id": "gren", "name": "gren"}, {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"})";
    s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},)";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    t.seconds(1.2);
    EXPECT_TRUE(t.logged("GunScript on 'pistol': no child 'hitMarkerSound' with a SoundSource"));
    EXPECT_LT(findObject("pistol")->component<GunScript>()->bulletsInTheGun, 5);
}

}  // namespace
}  // namespace rs
