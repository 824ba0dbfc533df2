// The self-firing gun on a small run scene: its stock and magazine at start, shots at the
// enemy under the screen centre through a real sphere sweep, reloads from the stored reserve
// and the hand-over to the pistol.
#include "gunplay/GunScript.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <set>

#include "core/animator.h"
#include "core/navigation.h"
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

// The text continues a gun's field list, hence the leading comma. At 2 rounds a second the shots
// are half a second apart, so a magazine of 5 lasts two seconds from first shot to last, and the
// enemy's default 1000 health outlasts it with ease (5 x 50 = 250).
constexpr const char* kTommy = R"(, "roundsPerSecond": 2, "damage": 50,
  "amountOfBulletsPerLoad": 5, "reloadChangeBulletsTime": 1, "slotWeapon": "slotTommy",
  "bullet": "Bullet", "muzzelFlash": ["FlashA"])";

// There is no SetUp: a test calls load() before it touches the guns, and a test with a table of
// cases calls it again for a new engine, store and scene per row.
class GunScriptTest : public ::testing::Test {
protected:
    // One level whose one enemy stands 10 units ahead, under the screen centre; `tommy` adds
    // fields to the submachine gun. The stock is stored before the gun is picked.
    void load(int stock, const std::string& tommy = kTommy, float enemyHealth = 1000, int wave = 1,
              const std::string& more = "") {
        // The old engine goes before the new one is built. Assigning make_unique directly would
        // construct the second engine while the first was still alive.
        t.reset();
        t = std::make_unique<test::TestEngine>();
        test::writeRunAssets(*t, test::zombieTemplate(enemyHealth));
        // Templates with nothing but a name or one component are enough here, since the tests
        // recognise a spawned copy by its name, such as "Bullet (copy)".
        t->writeAsset("resources/Bullet.json",
                      R"({"name": "Bullet", "components": [{"type": "BulletScript"}]})");
        for (std::string f : {"FlashA", "FlashB", "FlashC"})
            t->writeAsset("resources/" + f + ".json", R"({"name": ")" + f + R"("})");
        test::RunScene s;
        s.levels = test::levelObject("L1", 0, wave);
        s.levelIds = R"("L1")";
        s.playerExtra = R"(, {"type": "SoundSource"},
              {"type": "MovementKit", "reloadSuccessSound": "player"})";
        // The last four weapons are bare objects with an id and a name; the tests only need them
        // to exist in the scene.
        s.weapons = test::gunObject("tommy", "Tommy", tommy, false) + "," +
                    test::gunObject("pistol", "NewGun_semi") + R"(,
          {"id": "shoot", "name": "shoot"}, {"id": "gren", "name": "gren"},
          {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"})";
        // This list ends with a comma, so `more` has to be empty or end with a comma too.
        s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},
          {"name": "BulletSpawn", "tag": "BulletSpawn", "position": [0, 0, 1]},
          {"id": "slotTommy", "name": "SlotTommy", "components": [{"type": "UiRect"},
            {"type": "Button"}, {"type": "Slotweapon", "m_weapon": "Tommy"}]},)" +
                  more;
        // The store lies in the new engine's directory, so it is filled after the engine is made
        // and before the scene loads. The pistol's 7 is a value its own start is expected to
        // ignore.
        prefs::set("Tommy", stock);
        prefs::set("NewGun_semi", 7);
        ASSERT_TRUE(t->loadSceneText("GameFPS", s.json()));
        t->frames(1);
        // The order matters: the pistol is found and made the default gun before the Tommy gun is
        // selected. findObject returns nothing for an inactive object, so the Tommy gun is looked
        // up only once it has been selected.
        pistol = findObject("pistol")->component<GunScript>();
        GameController::instance->DefaultGun = pistol->object();
        GameController::instance->OnClickSelectedWeapon(weapon::Tommy, false);
        tommy_ = findObject("tommy")->component<GunScript>();
        // The gun just selected gets a frame to start in, because tests read its magazine and
        // reserve straight after load().
        t->frames(1);
    }
    // Null until the first enemy is released, about a second into the run, so tests assert on it
    // before they use it.
    Enemy* target() {
        for (Enemy* e : findComponents<Enemy>()) return e;
        return nullptr;
    }
    // Whole lines are compared, which keeps "bulletsIHave" from also counting "bulletsIHaven't".
    int lines(std::string_view text) {
        int n = 0;
        for (auto& l : t->engine().log().lines()) n += l.text == text;
        return n;
    }
    // For messages whose tail varies, where only the opening words can be matched.
    int linesStartingWith(std::string_view text) {
        int n = 0;
        for (auto& l : t->engine().log().lines()) n += l.text.starts_with(text);
        return n;
    }
    // Fires until the magazine is empty and the next attempted shot has started a reload.
    void emptyTheMagazineAndStartAReload() {
        // Both waits are bounded by frames, so a gun that never fires ends in a failed assertion
        // instead of an endless loop.
        for (int f = 0; f < 10 * 60 && tommy_->bulletsInTheGun > 0; ++f) t->frames(1);
        // A fatal assertion leaves only this helper, not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_EQ(tommy_->bulletsInTheGun, 0);
        for (int f = 0; f < 60 && !tommy_->handsAnimator->getBool("reloading"); ++f) t->frames(1);
        ASSERT_TRUE(tommy_->handsAnimator->getBool("reloading"));
    }
    bool slotInteractable() { return findObject("SlotTommy")->component<Button>()->interactable; }

    // The engine owns the scene; the two gun pointers below only look into it and are good until
    // the next load().
    std::unique_ptr<test::TestEngine> t;
    GunScript* tommy_ = nullptr;
    GunScript* pistol = nullptr;
};

TEST_F(GunScriptTest, StartTakesOneMagazineOutOfTheStockAndWritesTheRestBack) {
    // The rule behind the rows is inGun = min(stock, 5) and reserve = stock - inGun, with a
    // negative stock taken as 0 first. For 30 that gives 5 and 25. INT_MIN is the row where
    // subtracting a magazine before that step would overflow an int.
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
        // The fallback of -1 tells a key that is missing from one stored as 0, and also catches a
        // stock of -1 left as it was.
        EXPECT_EQ(prefs::get("Tommy", -1), c.reserve) << "stored before any shot";
        EXPECT_FALSE(slotInteractable()) << "the held gun keeps its own slot locked";
        EXPECT_EQ(lines("stock of Tommy is " + std::to_string(c.stock) +
                        " in the preference store; counted as 0"),
                  c.stock < 0 ? 1 : 0);
    }
}

TEST_F(GunScriptTest, ThePistolStartsFromItsOwnHugeReserveWhateverIsStored) {
    // The 30 is the Tommy gun's stock; load() stores 7 for the pistol. Neither shows in the
    // result, which is 99999 less one magazine of 5, written over the 7.
    load(30);
    EXPECT_EQ(pistol->bulletsIHave, 99999 - 5);
    EXPECT_EQ(prefs::get("NewGun_semi", -1), 99999 - 5);
}

TEST_F(GunScriptTest, ShootsTheEnemyUnderTheCentreAtMostRoundsPerSecond) {
    // A magazine of 50 keeps a reload out of the measured two seconds, so the rate of fire alone
    // decides the count.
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
    // Longer than the bullet's tenth of a second and shorter than the half second to the next
    // shot, so no newer copy can be found in its place.
    t->seconds(0.15);
    EXPECT_FALSE(findObject("Bullet (copy)")) << "a bullet lives a tenth of a second";
    // Together with the 0.15 this makes two seconds after the first shot. Shots fall due at 0.5,
    // 1.0, 1.5 and 2.0, and the last may land on either side of the edge, hence 3 or 4.
    t->seconds(1.85);
    int shots = 49 - tommy_->bulletsInTheGun;
    EXPECT_GE(shots, 3);
    EXPECT_LE(shots, 4) << "two per second";
}

TEST_F(GunScriptTest, AnEnemyWhoseColliderHoldsTheViewIsShotAllTheSame) {
    load(100);
    t->seconds(1.05);  // arrived: the enemy is released
    ASSERT_TRUE(target());
    // Without its agent the enemy stays where the test puts it instead of walking on.
    destroyNow(*target()->object().component<NavAgent>());
    int before = tommy_->bulletsInTheGun;
    float health = target()->enemyInformation.Health;
    // A tenth of a unit ahead of the player, the sweep starts within the enemy's collider and not
    // in front of it.
    target()->object().setPosition(PlayerController::instance->object().position() +
                                   Vec3{0, 0, 0.1f});
    // Longer than the half second between rounds, so a shot falls due in it however recently the
    // gun last fired.
    t->seconds(0.6);
    EXPECT_LT(tommy_->bulletsInTheGun, before);
    EXPECT_LT(target()->enemyInformation.Health, health) << "the shot reached it";
}

TEST_F(GunScriptTest, NoShotWithoutAnEnemyUnderTheCentreOrDuringMeleeOrAfterTheRun) {
    load(100);
    t->frames(30);  // moving: no enemy yet
    EXPECT_EQ(tommy_->bulletsInTheGun, 5);
    EXPECT_LT(tommy_->waitTillNextFire, -0.5f) << "the counter falls while idle";
    // Melee starts about half a second into the run and is held for 1.5, well past the enemy's
    // release at one second, so a target is there while the gun stays silent.
    tommy_->handsAnimator->play("Character_Malee");
    t->seconds(1.5);
    EXPECT_EQ(tommy_->bulletsInTheGun, 5) << "melee holds fire";
    // Melee ends before the run does, so that only endGame can be what holds the fire afterwards.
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
    // Five shots span two seconds and the next attempt would come at 2.5, so at 2.4 the magazine
    // is empty and the reserve still untouched.
    t->seconds(2.4);  // five shots
    ASSERT_EQ(tommy_->bulletsInTheGun, 0);
    int frames = 0;
    while (tommy_->bulletsIHave == 3 && frames++ < 120) t->frames(1);
    EXPECT_EQ(tommy_->bulletsInTheGun, 3) << "the reserve of 3 fills the magazine of 5 to 3";
    EXPECT_EQ(tommy_->bulletsIHave, 0);
    EXPECT_EQ(prefs::get("Tommy", -1), 0);
    // The two texts mark two outcomes of a reload: this one is logged when the reserve cannot fill
    // the magazine, and the other must not appear with it.
    EXPECT_GE(lines("bulletsIHaven't"), 1);
    EXPECT_EQ(lines("bulletsIHave"), 0);
    // The picker is shown first, so that finding it gone later proves the hand-over hid it.
    findObject("Slots")->setActive(true);
    t->seconds(3);
    EXPECT_FALSE(tommy_->object().isActive()) << "the next reload found nothing to load";
    EXPECT_TRUE(pistol->object().isActive());
    EXPECT_FALSE(findObject("Slots")) << "the picker is hidden";
}

// Two games on one store: the other one's shop sells Tommy bullets while this run reloads.
TEST_F(GunScriptTest, AReloadTakesItsBulletsOutOfTheStockAsStoredNotAsRememberedAtStart) {
    load(8);  // 5 in the magazine, 3 stored
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((t->dir() / "prefs.db").c_str(), &other), SQLITE_OK);
    // The running game has the same database open. With a timeout SQLite waits for a lock to clear
    // instead of returning SQLITE_BUSY at once.
    sqlite3_busy_timeout(other, 5000);
    // The stored 3 becomes 53. A reload of 3 then has to leave 50, whereas writing back this run's
    // own reserve, 3 - 3 = 0, would wipe out the purchase.
    ASSERT_EQ(sqlite3_exec(other, "UPDATE prefs SET value = value + 50 WHERE key = 'Tommy'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    ASSERT_NO_FATAL_FAILURE(emptyTheMagazineAndStartAReload());
    int frames = 0;
    while (tommy_->bulletsIHave == 3 && frames++ < 120) t->frames(1);
    EXPECT_EQ(tommy_->bulletsInTheGun, 3);
    EXPECT_EQ(tommy_->bulletsIHave, 0) << "this run's reserve was read at its start";
    EXPECT_EQ(prefs::get("Tommy", -1), 50) << "the 50 bought meanwhile stay in the stock";
}

TEST_F(GunScriptTest, AnEmptyStockHandsOverAtTheFirstEnemyUnderTheCentre) {
    load(0);
    // Half a second in, no enemy has been released yet, so the empty gun has not been asked to
    // fire.
    t->frames(30);
    EXPECT_TRUE(tommy_->object().isActive()) << "held until it aims at an enemy";
    t->seconds(1.0);
    EXPECT_FALSE(tommy_->object().isActive());
    EXPECT_TRUE(pistol->object().isActive());
}

TEST_F(GunScriptTest, AMuzzleFlashOfAListOfTwoOrMoreIsTurnedAQuarterAboutTheMuzzleAxis) {
    struct Case {
        const char* list;
        int flashes;  // different templates seen
        bool turned;
    } cases[] = {{R"(["FlashA"])", 1, false},
                 {R"(["FlashA", "FlashB"])", 2, true},
                 {R"(["FlashA", "FlashB", "FlashC"])", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The first second passes before an enemy appears. The high rate then packs enough shots
        // into the rest for each template in the list to turn up.
        load(100, std::string(R"(, "roundsPerSecond": 50, "amountOfBulletsPerLoad": 60,
          "muzzelFlash": )") +
                      c.list);
        Object& muzzle = tommy_->object();
        // Shots follow the screen centre, not the gun's rotation, so the gun can be turned without
        // missing. The 30 degrees move its axis off the world's z axis, which makes a turn about
        // the wrong one visible.
        muzzle.setRotation(Quat::euler(0, 30, 0));
        // With the quarter turn on the right it is applied in the muzzle's own frame, about its
        // forward axis. In the other order it would be about the world's z axis.
        Quat expected = c.turned ? muzzle.rotation() * Quat::euler(0, 0, 90) : muzzle.rotation();
        std::set<std::string> seen;
        for (int f = 0; f < 2 * 60; ++f) {
            t->frames(1);
            // holdFlash is empty on frames without a live flash; those are skipped.
            if (!tommy_->holdFlash) continue;
            Object& flash = *tommy_->holdFlash;
            seen.insert(flash.name);
            EXPECT_EQ(flash.parent(), &muzzle);
            EXPECT_NEAR(distance(flash.position(), muzzle.position()), 0, 1e-4f);
            // Up shows the quarter turn, and forward shows that nothing else moved. Comparing axes
            // also avoids the two opposite quaternions that stand for one rotation.
            EXPECT_NEAR(distance(flash.up(), expected * Vec3::up()), 0, 1e-4f);
            EXPECT_NEAR(distance(flash.forward(), expected * Vec3::forward()), 0, 1e-4f);
        }
        EXPECT_GT(60 - tommy_->bulletsInTheGun, 20);
        EXPECT_EQ(static_cast<int>(seen.size()), c.flashes) << "r is read within the list";
        EXPECT_EQ(lines("holdFlash") > 0, !c.turned);
    }
}

TEST_F(GunScriptTest, OfTwoEnemiesOnTheCentreLineEachShotHitsOne) {
    // The last argument asks for a wave of two; the magazine of 50 keeps reloads out of the count.
    load(100, R"(, "roundsPerSecond": 2, "damage": 50, "amountOfBulletsPerLoad": 50,
      "muzzelFlash": ["FlashA"])",
         1000, 2);
    t->seconds(3.2);  // both released
    std::vector<Enemy*> line = findComponents<Enemy>();
    ASSERT_EQ(line.size(), 2u);
    line[0]->object().setPosition({0, 0, 10});
    line[1]->object().setPosition({0, 0, 14});
    // Health is summed because either enemy may be the one hit. A shot that went through both
    // would cost 100 instead of 50.
    float before = line[0]->enemyInformation.Health + line[1]->enemyInformation.Health;
    for (int shot = 1; shot <= 3; ++shot) {
        // Each round is awaited by the magazine going down, so the health is read right after
        // exactly one shot.
        int bullets = tommy_->bulletsInTheGun;
        for (int f = 0; f < 120 && tommy_->bulletsInTheGun == bullets; ++f) t->frames(1);
        ASSERT_EQ(tommy_->bulletsInTheGun, bullets - 1);
        float now = line[0]->enemyInformation.Health + line[1]->enemyInformation.Health;
        EXPECT_FLOAT_EQ(before - now, 50.0f * shot) << "one enemy per shot";
    }
}

TEST_F(GunScriptTest, AReloadCutShortByMeleeOrByASwitchMovesNoBulletsAndWritesNothing) {
    struct Case {
        const char* name;
        bool melee;
    } cases[] = {{"melee", true}, {"a weapon switch", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(8);  // 5 in the magazine, 3 in reserve
        ASSERT_NO_FATAL_FAILURE(emptyTheMagazineAndStartAReload());
        if (c.melee)
            tommy_->handsAnimator->play("Character_Malee");
        else
            GameController::instance->OnClickSelectedWeapon(weapon::NewGun_semi, true);
        // An undisturbed reload takes one second, so by now it would have moved the 3 bullets and
        // stored 0.
        t->seconds(1.5);
        EXPECT_EQ(tommy_->bulletsInTheGun, 0);
        EXPECT_EQ(tommy_->bulletsIHave, 3);
        EXPECT_EQ(prefs::get("Tommy", -1), 3);
        // Each finished reload logs one of these two texts, so a sum of zero means that none
        // finished.
        EXPECT_EQ(lines("bulletsIHave") + lines("bulletsIHaven't"), 0);
        if (c.melee) {
            EXPECT_GE(lines("Reload interrupted via meele attack"), 1);
            EXPECT_FALSE(tommy_->reloadSound_source->isPlaying());
        } else {
            EXPECT_EQ(lines("Reload interrupted via meele attack"), 0);
            EXPECT_TRUE(tommy_->handsAnimator->getBool("reloading"))
                << "the hands keep the values the stopped reload left";
        }
    }
}

TEST_F(GunScriptTest, TheBulletLabelLookUpTellsAMissingObjectEveryPassAndAMissingLabelOnce) {
    struct Case {
        const char* name;
        // Spliced into the scene's object list, hence the trailing comma on the rows that are not
        // empty.
        const char* hud;
        bool everyPass, once, found;
    } cases[] = {
        {"no HUD_bullets object", "", true, false, false},
        {"an object without a label", R"({"name": "HUD_bullets"},)", false, true, false},
        {"an object with a label", R"({"name": "HUD_bullets", "components": [{"type": "Label"}]},)",
         false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(30, kTommy, 1000, 1, c.hud);
        // The look-up runs in every GUI pass, so ten frames give at least ten messages when the
        // object is missing.
        t->frames(10);
        int missing = 0;
        for (auto& l : t->engine().log().lines())
            missing += l.text ==
                       "Couldnt find the HUD_Bullets -> assets/scenes/GameFPS.json: tommy: "
                       "GunScript::guiPass: no active object 'HUD_bullets'";
        // This compares two truths, so a row that expects none would also accept a few; the prefix
        // count below rules those out.
        EXPECT_EQ(missing >= 10, c.everyPass) << missing;
        EXPECT_EQ(lines("assets/scenes/GameFPS.json: tommy: GunScript: the object 'HUD_bullets' "
                        "has no Label to show the bullets on"),
                  c.once ? 1 : 0);
        EXPECT_EQ(static_cast<bool>(tommy_->HUD_bullets), c.found);
        if (!c.everyPass) {
            EXPECT_EQ(linesStartingWith("Couldnt find the HUD_Bullets ->"), 0);
        }
    }
}

TEST(GunScriptData, AGunWithoutItsHitMarkerChildIsReportedByNameAndStillFires) {
    test::TestEngine t;
    test::writeRunAssets(t);
    test::RunScene s;
    s.levels = test::levelObject("L1", 0, 1);
    s.levelIds = R"("L1")";
    // Written out by hand to leave out the hit marker child. One object serves as hands, reload
    // sound and muzzle alike.
    s.weapons = R"({"id": "pistol", "name": "pistol", "components": [
      {"type": "Animator", "controller": "Weapons/Hands"}, {"type": "SoundSource"},
      {"type": "GunScript", "handsAnimator": "pistol", "reloadSound_source": "pistol",
       "muzzelSpawn": "pistol", "roundsPerSecond": 5}]},
      {"id": "tommy", "name": "tommy"}, {"id": "shoot", "name": "shoot"},
      {"id": "gren", "name": "gren"}, {"id": "bomb", "name": "bomb"}, {"id": "heli", "name": "heli"})";
    s.extra = R"({"name": "Stock", "components": [{"type": "StockFallback"}]},)";
    ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
    // Past the enemy's release at one second, with room for at least the first shot.
    t.seconds(1.2);
    EXPECT_TRUE(
        t.logged("assets/scenes/GameFPS.json: pistol: GunScript: no child "
                 "'hitMarkerSound' with a SoundSource"));
    EXPECT_LT(findObject("pistol")->component<GunScript>()->bulletsInTheGun, 5);
}

}  // namespace
}  // namespace rs
