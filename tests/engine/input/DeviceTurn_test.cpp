// Orientation readings become the view's turn: changes only, the shorter way round, the tilt
// that is the pitch chosen by the screen's rotation, and what no hand does between two readings
// dropped. The panel's hold keeps a turn made under it from reaching the game.
#include "engine/input/DeviceTurn.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/input/VirtualInput.h"

namespace rs::engine {
namespace {

// Feeds scripted orientation readings to the code that turns them into a view turn and checks the
// sum it hands back. Each case gives its readings in order to a fresh DeviceTurn and then takes
// once, since a turn is a difference between readings and adds up until taken. The last test goes
// through VirtualInput instead, where readings wait for beginFrame() before gameDeviceTurn() shows
// them.
struct Reading {
    float alpha, beta, gamma;
    int screenAngle;
};

struct Case {
    const char* name;
    std::vector<Reading> readings;
    Vec2 turn;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Expected x is minus the change of alpha; y is minus the change of gamma at 90 and plus it at
// 270, so gamma from -40 to -45 gives 5, then -5. Alpha from 355 to 5 counts as +10, not -350. In
// the pole case the jump to alpha 180 is dropped whole yet becomes the new base, so 182 gives -2.
// After NaN the base is still 0, so 4 gives -4.
const Case kCases[] = {
    {"the first reading only sets where the device stands", {{120, 10, 20, 90}}, {0, 0}},
    {"turning to the left raises alpha and turns the view left",
     {{100, 0, 0, 90}, {110, 0, 0, 90}},
     {-10, 0}},
    {"a heading through north turns the shorter way", {{355, 0, 0, 90}, {5, 0, 0, 90}}, {-10, 0}},
    {"in landscape the pitch is gamma", {{0, 30, -40, 90}, {0, 30, -45, 90}}, {0, 5}},
    {"the other landscape pitches the other way", {{0, 0, -40, 270}, {0, 0, -45, 270}}, {0, -5}},
    {"upright the pitch is beta", {{0, 60, 0, 0}, {0, 64, 10, 0}}, {0, 4}},
    {"a rotation given as a negative angle is the same quarter",
     {{0, 0, -40, -90}, {0, 0, -45, -90}},
     {0, -5}},
    {"a wrap of gamma through its pole is not a turn",
     {{0, 0, 89, 90}, {180, 0, -89, 90}, {182, 0, -89, 90}},
     {-2, 0}},
    {"a reading that is not a number is ignored",
     {{0, 0, 0, 90}, {kNaN, 0, 0, 90}, {4, 0, 0, 90}},
     {-4, 0}},
    {"turns between two takes add up", {{0, 0, 0, 90}, {3, 0, -1, 90}, {6, 0, -2, 90}}, {-6, 2}},
};

class DeviceTurnCases : public ::testing::TestWithParam<Case> {};

TEST_P(DeviceTurnCases, TurnsTheViewByWhatTheDeviceTurned) {
    DeviceTurn d;
    for (const Reading& r : GetParam().readings) d.reading(r.alpha, r.beta, r.gamma, r.screenAngle);
    Vec2 t = d.take();
    EXPECT_NEAR(t.x, GetParam().turn.x, 1e-4f);
    EXPECT_NEAR(t.y, GetParam().turn.y, 1e-4f);
    EXPECT_EQ(d.take(), Vec2{}) << "a turn is taken once";
}

INSTANTIATE_TEST_SUITE_P(Readings, DeviceTurnCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // gtest takes no spaces or punctuation in a generated name, and names
                             // must still differ once these become underscores.
                             std::string n;
                             for (const char* c = info.param.name; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

TEST(DeviceTurn, ShowsFromTheNextFrameOnceAndNeverUnderAPanelsHold) {
    VirtualInput in;
    in.setDeviceOrientation(0, 0, 0, 90);
    in.setDeviceOrientation(10, 0, 0, 90);
    EXPECT_EQ(in.gameDeviceTurn(), Vec2{});
    in.beginFrame();
    EXPECT_EQ(in.gameDeviceTurn(), (Vec2{-10, 0}));
    in.beginFrame();
    EXPECT_EQ(in.gameDeviceTurn(), Vec2{});

    in.holdForGame(true);
    // Ten more than the last reading, so a turn kept through the hold would show as -10 after the
    // release.
    in.setDeviceOrientation(20, 0, 0, 90);
    in.beginFrame();
    EXPECT_EQ(in.gameDeviceTurn(), Vec2{});
    in.holdForGame(false);
    in.beginFrame();
    EXPECT_EQ(in.gameDeviceTurn(), Vec2{}) << "a turn under the panel is not kept for later";
}

}  // namespace
}  // namespace rs::engine
