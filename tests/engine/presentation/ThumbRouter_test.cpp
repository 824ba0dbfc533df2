// The thumb controls as fingers use them, played from an input script with pointer ids on a
// headless engine: a stick finger and a look finger at once, buttons held by the finger on
// them, and the mouse left out while a finger is down.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>
#include "core/input.h"

#include "engine/input/InputMap.h"
#include "engine/input/InputScript.h"
#include "engine/presentation/PresentationControls.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// 1280 x 720: the left half steers, the right half looks; Fire1 sits at (1152, 173).
constexpr const char* kLayout = R"({"stick": true, "look": true,
    "buttons": [{"name": "Fire1", "at": [0.9, 0.24], "radius": 58}, "Jump"]})";

// Each test gets its own engine. play() puts the thumb layout and the parsed events in place, and
// the events then happen as the test runs frames.
struct ThumbRouterTest : ::testing::Test {
    test::TestEngine t;
    void play(const char* events) {
        engine::InputMap vocabulary;
        vocabulary.buttons = {"Fire1", "Jump"};
        std::string error;
        auto layout = engine::readThumbLayout(nlohmann::json::parse(kLayout), vocabulary, error);
        // ASSERT needs a function that returns void, and on failure it leaves play() alone, not
        // the test that called it.
        ASSERT_TRUE(layout) << error;
        t.engine().module<engine::ThumbControlsModule>()->apply(1, *layout);
        auto script = engine::InputScript::parse(events, "touch.json", error);
        ASSERT_TRUE(script) << error;
        t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    }
};

TEST_F(ThumbRouterTest, AStickFingerAndALookFingerWorkAtTheSameTime) {
    // Positions are pixels with y growing upwards, so going from 200 to 290 pushes the stick
    // forward. x = 200 lies in the steering half and x = 800 in the looking half.
    play(R"({"events": [
        {"at": 0, "drag": {"from": [200, 200], "to": [200, 290], "seconds": 0.5}, "pointer": 1},
        {"at": 0, "drag": {"from": [800, 400], "to": [1000, 400], "seconds": 0.5}, "pointer": 2}]})");
    float vertical = 0, look = 0;
    for (int i = 0; i < 20; ++i) {
        t.frames(1);
        // The values are kept only from a frame where both axes move. Fingers that worked in turn
        // would leave both at 0 and fail the checks below.
        if (input::axis("Vertical") > 0.2f && input::axis("Mouse X") > 0) {
            vertical = input::axis("Vertical");
            look = input::axis("Mouse X");
        }
    }
    EXPECT_GT(vertical, 0.2f) << "the left finger pushes the stick forward";
    EXPECT_GT(look, 0) << "on the same frame the right finger turns the view";
    // The stick finger keeps x at 200 throughout, so nothing may leak into the sideways axis.
    EXPECT_FLOAT_EQ(input::axis("Horizontal"), 0);
    t.frames(30);
    EXPECT_FLOAT_EQ(input::axis("Vertical"), 0) << "lifted, the stick rests";
    EXPECT_FLOAT_EQ(input::axis("Mouse X"), 0) << "lifted, the view stops turning";
}

TEST_F(ThumbRouterTest, AButtonIsHeldByTheFingerOnItAndTheMouseStepsBackForFingers) {
    // (1150, 180) is about 7 pixels from the centre of Fire1, well within its radius of 58. The
    // last two events name no pointer and stand for the mouse.
    play(R"({"events": [
        {"at": 0.05, "pointerDown": [1150, 180], "pointer": 3},
        {"at": 0.05, "drag": {"from": [300, 300], "to": [300, 390], "seconds": 0.3}, "pointer": 1},
        {"at": 0.05, "pointerDown": [1000, 300], "pointer": 0},
        {"at": 0.5, "pointerUp": [1150, 180], "pointer": 3},
        {"at": 0.5, "pointerUp": [1000, 300], "pointer": 0},
        {"at": 0.7, "pointerDown": [1150, 180]},
        {"at": 0.8, "pointerUp": [1150, 180]}]})");
    // At sixty frames a second, 12 frames reach 0.2 s, after the presses at 0.05 s, and 24 more
    // reach 0.6 s, after the lifts at 0.5 s.
    t.frames(12);
    EXPECT_TRUE(input::button("Fire1")) << "pointer 3 on Fire1";
    EXPECT_GT(input::axis("Vertical"), 0) << "pointer 1 steers meanwhile";
    t.frames(24);
    EXPECT_FALSE(input::button("Fire1")) << "lifted";
    bool mouseFired = false;
    // The mouse press lasts just 0.1 s, so the loop gathers the button's state over its frames
    // instead of testing a single one.
    for (int i = 0; i < 12; ++i) {
        t.frames(1);
        mouseFired |= input::button("Fire1");
    }
    EXPECT_TRUE(mouseFired) << "with no finger down, the mouse presses the thumb button";
}

// The axes are the input map's: a router bound to other names feeds those and no others.
TEST(ThumbRouter, FeedsTheAxesItIsBoundTo) {
    engine::VirtualInput input;
    input.setLookAxes({"Turn"});
    engine::ThumbRouter router({"Strafe", "Walk"}, {"Turn", ""});
    engine::ThumbLayout layout;
    layout.stick = layout.look = true;
    engine::ThumbGeometry g = engine::thumbGeometry(layout, 1280, 720);
    auto frame = [&] {
        input.beginFrame();
        router.route(input, g);
    };
    input.setPointer(1, true, {200, 200});
    input.setPointer(2, true, {800, 400});
    frame();
    input.movePointer(1, {200, 290});
    input.movePointer(2, {840, 430});
    frame();
    input.beginFrame();  // what the router fed shows once the frame after publishes it
    EXPECT_FLOAT_EQ(input.axis("Walk"), 1);
    EXPECT_FLOAT_EQ(input.axis("Turn"), 40 * 0.05f);
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", ""})
        EXPECT_EQ(input.axis(axis), 0) << axis;
}

// A thumb is as wide on every phone: sizes follow the screen's height, places its fractions.
TEST(ThumbRouter, SizesFollowTheScreensHeightAndPlacesItsFractions) {
    engine::InputMap vocabulary;
    vocabulary.buttons = {"Fire1", "Jump"};
    std::string error;
    auto layout = engine::readThumbLayout(nlohmann::json::parse(kLayout), vocabulary, error);
    ASSERT_TRUE(layout) << error;
    struct Case {
        float width, height, scale;
    } cases[] = {{1280, 720, 1}, {1280, 590, 590.0f / 720}, {2532, 1170, 1170.0f / 720}};
    for (const Case& c : cases) {
        engine::ThumbGeometry g = engine::thumbGeometry(*layout, c.width, c.height);
        ASSERT_EQ(g.buttons.size(), 2u);
        const engine::ThumbCircle& fire = g.buttons[0];
        EXPECT_FLOAT_EQ(fire.radius, 58 * c.scale) << c.height;
        EXPECT_FLOAT_EQ(fire.centre.x, 0.9f * c.width) << c.height;
        EXPECT_FLOAT_EQ(fire.centre.y, 0.24f * c.height) << c.height;
        EXPECT_FLOAT_EQ(g.buttons[1].radius, 39 * c.scale) << "the default radius";
        EXPECT_FLOAT_EQ(g.stickRadius, 90 * c.scale) << c.height;
        EXPECT_EQ(fire.label, "Fire1") << "without a label, the name";
    }
}

// Anchored controls keep their margins, in layout pixels, from the corners of the part of the
// screen the banner leaves clear; a screen narrower than 16:9 shows them smaller, whole.
TEST(ThumbRouter, AnchoredControlsKeepTheirMarginFromTheClearAreasCorners) {
    engine::InputMap vocabulary;
    vocabulary.buttons = {"Jump"};
    std::string error;
    auto layout = engine::readThumbLayout(nlohmann::json::parse(R"({"stick": true, "buttons": [
            {"name": "Jump", "anchor": [1, 0], "position": [-24, 24], "radius": 50}]})"),
                                          vocabulary, error);
    ASSERT_TRUE(layout) << error;
    struct Case {
        const char* name;
        float width, height;
        Rect clear;
        float scale;
    } cases[] = {
        {"16:9, no banner", 1280, 720, {0, 0, 1280, 720}, 1},
        {"16:9 above a banner", 1280, 720, {0, 100, 1280, 620}, 1},
        {"19.5:9 above a banner", 1280, 590, {0, 82, 1280, 508}, 590.0f / 720},
        {"4:3", 1024, 768, {0, 107, 1024, 661}, 0.8f},
        {"upright", 590, 1280, {0, 82, 590, 1198}, 590.0f / 1280},
    };
    for (const Case& c : cases) {
        engine::ThumbGeometry g = engine::thumbGeometry(*layout, c.width, c.height, c.clear);
        ASSERT_EQ(g.buttons.size(), 1u);
        const engine::ThumbCircle& jump = g.buttons[0];
        EXPECT_FLOAT_EQ(jump.radius, 50 * c.scale) << c.name;
        EXPECT_NEAR(jump.centre.x, c.clear.x + c.clear.width - 74 * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(jump.centre.y, c.clear.y + 74 * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(g.stickHome.x, c.clear.x + 130 * c.scale, 1e-3) << c.name;
        EXPECT_NEAR(g.stickHome.y, c.clear.y + 130 * c.scale, 1e-3) << c.name;
    }
}

}  // namespace
}  // namespace rs
