// A whole run on the game's own run scene: levels are taken, enemies die to the gun and to a
// grenade, strikes empty the health bar and the run ends in game over, with the score and the
// stock in the preference store as the run left them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/animator.h"
#include "core/input.h"
#include "core/physics.h"
#include "core/prefs.h"
#include "core/render.h"
#include "core/scene.h"
#include "core/ui.h"
#include "engine/input/VirtualInput.h"
#include "engine/stores/PrefsStore.h"
#include "engine/world/SceneSwitcher.h"
#include "gunplay/GunScript.h"
#include "gunplay/ThrownGrenade.h"
#include "run/Enemy.h"
#include "run/GameController.h"
#include "run/TouchLookDrag.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Stands in for the player's finger: keeps the view on the nearest living enemy's chest, or,
// for a throw, on the ground at its feet, on the player's side of them so that the view's ray
// meets the ground rather than the body of an enemy that stands close. The look controller
// turns the view as a drag would.
class Aimer : public Component {
public:
    static constexpr float kBodyRadius = 0.6f;  // world units: a body's radius with some room

    enum class Mode { Off, Chest, Feet } mode = Mode::Chest;

    void frameTick() override {
        auto* look = component<TouchLookDrag>();
        Object* camera = render::mainCamera() ? &render::mainCamera()->object() : nullptr;
        Enemy* target = nearest();
        if (mode == Mode::Off || !look || !camera || !target) return;
        Vec3 feet = target->object().position();
        Vec3 toPlayer = camera->position() - feet;
        toPlayer.y = 0;
        Vec3 aim = mode == Mode::Chest ? feet + Vec3{0, 1.3f, 0}
                                       : feet + toPlayer.normalized() * kBodyRadius;
        Vec3 d = aim - camera->position();
        look->yaw = std::atan2(d.x, d.z) * kRadToDeg;
        look->pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * kRadToDeg;
    }

    static Enemy* nearest() {
        Enemy* best = nullptr;
        float bestDistance = 1e9f;
        Object* player = findWithTag("Player");
        for (Enemy* e : findComponents<Enemy>()) {
            if (e->die || !player) continue;
            float d = distance(e->object().position(), player->position());
            if (d < bestDistance) bestDistance = d, best = e;
        }
        return best;
    }
};

struct RunScenario : ::testing::Test {
    test::TempDir dir;
    std::filesystem::path prefsFile = dir.path() / "prefs.db";
    std::unique_ptr<test::TestEngine> t;
    std::set<const Level*> levelsTaken;

    void SetUp() override {
        {
            auto store = engine::PrefsStore::open(prefsFile, [](std::string_view) {});
            store->set("Tommy", 90);
            store->set("Grenade", 2);
        }
        t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, prefsFile, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("GameFPS", error)) << error;
    }

    // A press, then a few frames, as a finger gives them.
    void click(const char* button) {
        ASSERT_TRUE(t->engine().clickButton(button)) << button;
        t->frames(3);
    }
    // Steps frames until the condition holds or the simulated time runs out.
    template <class F>
    bool runUntil(F done, double seconds) {
        for (long long i = 0; i < static_cast<long long>(seconds * 60); ++i) {
            t->frames(1);
            if (GameController::level) levelsTaken.insert(GameController::level.get());
            if (done()) return true;
        }
        return false;
    }
    static int kills() {
        int n = 0;
        for (Enemy* e : findComponents<Enemy>()) n += e->die;
        return n;
    }
    static int sumOfKillScores() {
        int sum = 0;
        for (Enemy* e : findComponents<Enemy>())
            if (e->die) sum += std::stoi(e->popupText->text.substr(1));  // "+N"
        return sum;
    }
};

TEST_F(RunScenario, LevelsFallToGunAndGrenadeUntilStrikesEndTheRunInGameOver) {
    Object* player = findWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto& aimer = player->addComponent<Aimer>();
    t->seconds(1);
    ASSERT_TRUE(GameController::instance->DefaultGun) << "the pistol is in the hands";

    // The Tommy gun takes one magazine out of the stored stock as it starts.
    click("WeaponButton");
    click("SlotTommy");
    GunScript* tommy = GameController::instance->tommyGun->component<GunScript>();
    ASSERT_TRUE(tommy->object().isActiveInTree());
    EXPECT_EQ(tommy->bulletsIHave, 90 - tommy->amountOfBulletsPerLoad);
    EXPECT_EQ(prefs::get("Tommy", -1), 90 - tommy->amountOfBulletsPerLoad);

    ASSERT_TRUE(runUntil([&] { return levelsTaken.size() >= 3; }, 120)) << kills() << " kills";
    EXPECT_GE(kills(), 3 + 4) << "the first two waves died";
    EXPECT_FALSE(GameController::endGame);

    // A grenade at the feet of the enemies that stand striking at the player. Their strikes
    // are what the run's tuning sets; here they hurt nothing until the grenade has flown.
    t->seconds(1.1);  // the third wave is made when the player arrives
    std::map<Enemy*, float> damage;
    for (Enemy* e : findComponents<Enemy>(true))
        damage[e] = e->enemyInformation.Damage, e->enemyInformation.Damage = 0;
    click("WeaponButton");
    click("SlotGrenade");
    aimer.mode = Aimer::Mode::Feet;
    ASSERT_TRUE(runUntil(
        [&] {
            Enemy* e = Aimer::nearest();
            return e && e->noMove && distance(e->object().position(), player->position()) < 2.5f;
        },
        30));
    t->frames(2);
    auto* thrower = GameController::instance->grenade->component<ThrownGrenade>();
    ASSERT_EQ(thrower->CountGrenade, 2);
    Vec2 centre{640, 360};
    t->engine().input().setPointer(true, centre);
    t->frames(1);
    t->engine().input().setPointer(false, centre);
    int before = kills();
    ASSERT_TRUE(runUntil(
        [&] { return !thrower->object().isActiveInTree() || thrower->CountGrenade < 2; }, 2));
    t->seconds(1.5);  // the flight
    bool exploded = false;
    for (auto& line : t->engine().log().texts()) exploded |= line.rfind("Explosion: ", 0) == 0;
    EXPECT_TRUE(exploded);
    EXPECT_GT(kills(), before) << "the blast killed";
    EXPECT_EQ(prefs::get("Grenade", -1), 2) << "throwing leaves the stored grenades alone";
    for (auto [e, d] : damage) e->enemyInformation.Damage = d;

    // Nobody shoots any more: the strikes empty the bar.
    aimer.mode = Aimer::Mode::Off;
    GameController::instance->OnClickSelectedWeapon(weapon::NewGun_semi, true);
    ASSERT_TRUE(runUntil([] { return GameController::endGame; }, 180));
    EXPECT_TRUE(t->logged("GameOver"));
    EXPECT_FLOAT_EQ(GameController::instance->healthBar->fillAmount(), 0.0f);
    EXPECT_EQ(GameController::Score, sumOfKillScores());
    EXPECT_GT(GameController::Score, 0);

    int tommyReserve = tommy->bulletsIHave;
    t.reset();
    auto store = engine::PrefsStore::open(prefsFile, [](std::string_view) {});
    EXPECT_EQ(store->get("Tommy", -1), tommyReserve) << "the reserve as the last reload wrote it";
    EXPECT_EQ(store->get("Grenade", -1), 2);
}

// Each run gun, held at an enemy with an empty magazine, starts one reload and fires right
// after its own reload time: hands that leave their reload state before the bullets move let
// the next try start a second reload, which keeps the gun from firing for another round.
TEST_F(RunScenario, EveryRunGunFiresRightAfterItsReloadWithoutASecondOne) {
    struct Case {
        weapon gun;
        Ref<Object> GameController::*slot;  // null for the pistol
    };
    const Case cases[] = {
        {weapon::NewGun_semi, nullptr},
        {weapon::Tommy, &GameController::tommyGun},
        {weapon::ShootGun, &GameController::shootGun},
        {weapon::Bomber, &GameController::bommber},
        {weapon::Helicoper, &GameController::helicoper},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(weaponName(c.gun));
        if (c.gun != weapon::NewGun_semi) {
            t.reset();
            SetUp();
        }
        t->seconds(1);
        GameController& game = *GameController::instance;
        game.OnClickSelectedWeapon(c.gun, true);
        t->frames(2);
        Object* held = c.slot ? (game.*c.slot).get() : game.DefaultGun.get();
        ASSERT_NE(held, nullptr);
        GunScript* gun = held->component<GunScript>();
        ASSERT_TRUE(gun && held->isActiveInTree());
        gun->bulletsInTheGun = 0;
        gun->bulletsIHave = 1000;

        // The trigger is held every frame until the first shot leaves.
        int reloadsStarted = 0;
        bool wasReloading = false;
        int frame = 0;
        const int limit = static_cast<int>(gun->reloadChangeBulletsTime * 3 * 60);
        for (; frame < limit; ++frame) {
            int before = gun->bulletsInTheGun;
            gun->ShootMethod(Hit{});
            bool nowReloading = gun->handsAnimator->getBool("reloading");
            reloadsStarted += nowReloading && !wasReloading;
            wasReloading = nowReloading;
            if (before > 0 && gun->bulletsInTheGun < before) break;
            t->frames(1);
        }
        ASSERT_LT(frame, limit) << "the gun never fired again";
        EXPECT_EQ(reloadsStarted, 1);
        EXPECT_LE(frame / 60.0f, gun->reloadChangeBulletsTime + 0.1f);
        EXPECT_EQ(gun->bulletsInTheGun, gun->amountOfBulletsPerLoad - 1);
    }
}

}  // namespace
}  // namespace rs
