// The draw sound: at the start of every cycle of the draw state, once per cycle, again on a
// new visit, not at the held end of a draw that plays once; and on a real animator each time
// the weapon is taken in hand.
#include "character/SelectWeapon.h"

#include <gtest/gtest.h>

#include "EffectScene.h"

namespace rs {
namespace {

struct SelectWeaponTest : ::testing::Test {
    test::EffectFixture f;
    SelectWeapon* select = nullptr;

    void SetUp() override {
        test::EffectSceneOptions o;
        o.controller =
            test::effectController({{"Get", 0.5f, false, "Idle", "", 0.1f}, {"Idle", 1, true}});
        o.weaponComponents =
            R"(, {"type": "SelectWeapon", "sound": "weapon/Draw", "AnimationName": "BaseLayer.Get"})";
        o.weaponChildren = test::soundObject("Draw");
        o.weaponActive = false;
        std::string error;
        ASSERT_TRUE(f.load(o, &error)) << error;
        select = f.weapon->component<SelectWeapon>();
    }
};

TEST_F(SelectWeaponTest, OneSoundAtTheStartOfEachCycleAndOfEachVisit) {
    struct Step {
        const char* name;
        StateReading reading;
        int played;  // sounds in this visit after the step
    } steps[] = {
        {"entering at 0", test::stateAt("Get", 0), 1},
        {"later in the first cycle", test::stateAt("Get", 0.6f), 1},
        {"the second cycle", test::stateAt("Get", 1.0f), 2},
        {"still the second", test::stateAt("Get", 1.5f), 2},
        {"another state ends the visit", test::stateAt("Idle", 0.2f), 0},
        {"a new visit", test::stateAt("Get", 0.05f), 1},
        {"the held end of a single play", test::stateAt("Get", 1.0f, false), 1},
    };
    for (const Step& s : steps) {
        select->playOn(s.reading);
        EXPECT_EQ(select->played(), s.played) << s.name;
    }
}

TEST_F(SelectWeaponTest, EveryDrawOfTheWeaponIsHeardOnce) {
    for (int draw = 1; draw <= 2; ++draw) {
        f.weapon->setActive(true);
        f.t.frames(60);  // the draw, its held end and the idle after it
        EXPECT_TRUE(f.now().is("Idle"));
        EXPECT_EQ(f.sounds->count("Draw"), draw);
        f.weapon->setActive(false);
        f.t.frames(1);
    }
}

}  // namespace
}  // namespace rs
