// The gun inventory: the starting gun half a second into the run, desktop switching (by the
// window's own keys and wheel too) and the icon row's rectangles.
#include "gunplay/GunInventory.h"

#include <gtest/gtest.h>

#include "core/animator.h"
#include "core/audio.h"
#include "core/scene.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationInput.h"
#include "run/GameController.h"
#include "run/RunScene.h"

namespace rs {
namespace {

class GunInventoryTest : public ::testing::Test {
protected:
    // `guns` is the JSON text of the list. The added text starts with a comma because it continues
    // the player's list of components. With the switch sound the player also gets a SoundSource,
    // and `weaponChanging` refers to it by the id "player"; without it that field is left out.
    void load(const std::string& guns, bool withSwitchSound = false) {
        test::writeRunAssets(t);
        for (const char* g : {"PistolGun", "RifleGun", "Knife"})
            t.writeAsset(std::string("resources/") + g + ".json",
                         std::string(R"({"name": ")") + g + R"(", "layer": 3})");
        // A gun with hands whose "changingWeapon" a switch sets; its controller never acts.
        t.writeAsset("resources/HandsGun.json",
                     test::gunObject("HandsGun", "NewGun_semi", R"(, "enabled": false)"));
        test::RunScene s;
        s.playerExtra = std::string(withSwitchSound ? R"(, {"type": "SoundSource",
          "clipLength": 5}, {"type": "GunInventory", "weaponChanging": "player", )"
                                                    : R"(, {"type": "GunInventory", )") +
                        R"("gunsIHave": )" + guns + "}";
        ASSERT_TRUE(t.loadSceneText("GameFPS", s.json()));
        inventory = findObject("Player")->component<GunInventory>();
    }
    // Takes two frames, one with the key down and one with it up, so a later press of the same key
    // starts from a released key.
    void press(const char* key) {
        t.engine().input().setKey(key, true);
        t.frames(1);
        t.engine().input().setKey(key, false);
        t.frames(1);
    }
    // Gives an empty name while no gun is held, so callers can compare without checking for null.
    std::string held() { return inventory->currentGun ? inventory->currentGun->name : ""; }
    test::TestEngine t;
    GunInventory* inventory = nullptr;
};

TEST_F(GunInventoryTest, TheFirstGunArrivesAfterHalfASecondPosedAndBecomesTheDefaultGun) {
    load(R"(["PistolGun", "RifleGun"])");
    // The two waits bracket the half second: nothing in hand at 0.45 s, the gun there by 0.55 s.
    t.seconds(0.45);
    EXPECT_FALSE(inventory->currentGun);
    t.seconds(0.1);
    ASSERT_TRUE(inventory->currentGun);
    Object& gun = *inventory->currentGun;
    EXPECT_EQ(gun.name, "PistolGun (copy)");
    EXPECT_EQ(gun.parent(), &inventory->object());
    EXPECT_NEAR(distance(gun.localPosition(), {-0.2f, -0.3f, 1.0f}), 0, 1e-5f);
    // The gun assets are written with layer 3, so 0 here shows that the layer is changed when the
    // gun is taken in hand.
    EXPECT_EQ(gun.layer, 0);
    EXPECT_EQ(GameController::instance->DefaultGun.get(), &gun);
    EXPECT_TRUE(t.logged("Missing Weapon Changing music clip."));
}

TEST_F(GunInventoryTest, AnEmptyListLogsOnceAndLeavesTheHandsEmpty) {
    load("[]");
    EXPECT_TRUE(t.logged("No guns in the inventory"));
    // Well past the half second at which a first gun would arrive, so the empty hands are not just
    // a matter of waiting.
    t.seconds(2);
    EXPECT_FALSE(inventory->currentGun);
    press("Up");
    press("2");
    EXPECT_FALSE(inventory->currentGun);
}

TEST_F(GunInventoryTest, UpCyclesThroughTheListAndAGunNamedNeitherWayIsNeverReplaced) {
    load(R"(["PistolGun", "RifleGun", "Knife"])");
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        // Long enough for the first gun to arrive and for the cooldown to run out, so that each
        // press is accepted.
        t.seconds(1.3);
        press("Up");
        t.seconds(1.0);
        seen.push_back(held());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"RifleGun (copy)", "Knife (copy)", "Knife (copy)"}))
        << "the knife stays in hand, only re-posed";
    // The counter moves on even when the gun does not: it goes 0, 1, 2 and wraps to 0, the
    // pistol's index, while the knife is still held.
    EXPECT_EQ(inventory->currentGunCounter, 0);
}

// Through the window's devices, by the names they feed: the arrow keys and the mouse wheel
// switch guns, and a held Left Shift holds switching.
TEST_F(GunInventoryTest, TheWindowsArrowKeysAndWheelSwitchGunsAndLeftShiftHoldsIt) {
    load(R"(["PistolGun", "RifleGun", "Knife"])");
    engine::PresentationInput devices(t.engine().input(), engine::inputMapOf(t.engine()));
    // Each frame first closes the device events gathered for it, then runs the engine, as a window
    // loop would.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            devices.endOfEvents(1 / 60.0f);
            t.frames(1);
        }
    };
    auto key = [&](SDL_Keycode sym, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = sym;
        devices.handle(e, 1280, 720, false);
    };
    // The steps share one inventory, so each expected counter builds on the one before and the
    // order matters. Two notches in one go still move a single place, 0 to 1, and going down from
    // 0 wraps to 2, the last of three guns.
    struct Step {
        const char* what;
        SDL_Keycode key;  // or the wheel, by `notches`
        int notches;
        bool shift;
        int counter;  // after the step
    } steps[] = {
        {"the up arrow", SDLK_UP, 0, false, 1},
        {"the wheel down", 0, -1, false, 0},
        {"the wheel up", 0, 2, false, 1},
        {"the down arrow", SDLK_DOWN, 0, false, 0},
        {"the down arrow again", SDLK_DOWN, 0, false, 2},
        {"the up arrow with Left Shift held", SDLK_UP, 0, true, 2},
        {"the wheel with Left Shift held", 0, 1, true, 2},
    };
    frames(80);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.shift) key(SDLK_LSHIFT, true);
        // Shift goes down a frame ahead of the key or wheel, so it is already held when the switch
        // is asked for.
        frames(1);
        if (s.key) key(s.key, true);
        if (s.notches) {
            SDL_Event e{};
            e.type = SDL_MOUSEWHEEL;
            e.wheel.y = s.notches;
            devices.handle(e, 1280, 720, false);
        }
        // The key stays down for two frames, yet the counter is expected to move by one place
        // only.
        frames(2);
        if (s.key) key(s.key, false);
        if (s.shift) key(SDLK_LSHIFT, false);
        frames(1);
        EXPECT_EQ(inventory->currentGunCounter, s.counter);
        frames(80);  // past the cooldown
    }
}

TEST_F(GunInventoryTest, ASwitchToAnIndexTheListLacksChangesNothing) {
    load(R"(["HandsGun"])", true);
    t.seconds(2);  // the gun in hand, the cooldown run out
    ASSERT_EQ(held(), "HandsGun (copy)");
    Animator* hands = inventory->currentGun->component<Animator>();
    ASSERT_EQ(inventory->currentHAndsAnimator.get(), hands);
    SoundSource* sound = findObject("Player")->component<SoundSource>();
    // The clip lasts 5 seconds and only 2 have passed, so a sound begun earlier could still be
    // playing and be taken for a switch sound.
    sound->stop();
    float cooldown = inventory->switchWeaponCooldown;
    // Key "2" asks for index 1, and the list holds index 0 alone.
    t.engine().input().setKey("2", true);
    t.frames(1);
    EXPECT_TRUE(t.logged("No gun at inventory index 1"));
    EXPECT_EQ(inventory->currentGunCounter, 0);
    EXPECT_FALSE(sound->isPlaying()) << "no switch sound";
    EXPECT_FALSE(hands->getBool("changingWeapon"));
    // The cooldown value counts up with time, so after one more frame it must be larger; a reset
    // would have dropped it.
    EXPECT_GT(inventory->switchWeaponCooldown, cooldown) << "the cooldown is not reset";
    t.engine().input().setKey("2", false);
    // A swap that was merely delayed would have happened within this second, so the hands are
    // checked again afterwards.
    t.seconds(1);
    EXPECT_EQ(held(), "HandsGun (copy)");
    EXPECT_FALSE(hands->getBool("changingWeapon"));
}

}  // namespace
}  // namespace rs
