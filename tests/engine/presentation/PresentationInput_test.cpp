// The desktop mouse from synthesised SDL events: on free roam's map a click in the game view
// captures the mouse, while one on a UI or thumb control, or a finger's tap, does not; captured,
// its motion turns the view and its button fires, and Escape or a pause lets it go. A scene
// whose view does not ask for capture keeps its clicks as clicks, and Tab still captures. A
// wheel's notch taps a zoom button and shows on the wheel's axis for a frame.
#include "engine/presentation/PresentationInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/input.h"
#include "core/time.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationControls.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs::engine {
namespace {

constexpr int kWidth = 1280, kHeight = 720;

struct Desktop {
    test::TestEngine& t;
    PresentationInput devices{t.engine().input(), inputMapOf(t.engine()),
                              [this](Vec2 at) { return onScreenControlAt(t.engine(), at); }};

    void send(const SDL_Event& e) { devices.handle(e, kWidth, kHeight, false); }
    void endFrame() {
        devices.endOfEvents(1 / 60.0f);
        t.frames(1);
    }
    // (x, y) in window pixels from the top left, as SDL gives them.
    void click(int x, int y, bool finger = false) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
            e.button.which = finger ? SDL_TOUCH_MOUSEID : 0;
            send(e);
        }
        endFrame();
    }
    void key(SDL_Keycode sym) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = sym;
            send(e);
        }
        endFrame();
    }
    void resume() {
        if (timeScale() != 0) return;
        t.engine().click("ContinueButton");
        endFrame();
    }
    void padStart() {
        for (Uint32 type : {SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.cbutton.button = SDL_CONTROLLER_BUTTON_START;
            send(e);
        }
        endFrame();
    }
    void motion(int dx) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = 640;
        e.motion.y = 360;
        e.motion.xrel = dx;
        send(e);
        endFrame();
    }
};

TEST(MouseCapture, OnFreeRoamAClickInTheGameViewCapturesAndEscapeLetsGo) {
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("FreeRoam", error)) << error;
    t.frames(5);
    Desktop d{t};
    struct Case {
        const char* what;
        int x, y;
        bool finger, captures;
    } cases[] = {
        {"a click on the round Fire1 button", 1152, 547, false, false},
        {"a click on the resting stick", 130, 590, false, false},
        {"a finger's tap, reported as the mouse too", 900, 300, true, false},
        {"a click in the game view", 900, 300, false, true},
        {"a click on the pause button", 56, 96, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        d.click(c.x, c.y, c.finger);
        EXPECT_EQ(d.devices.captured(), c.captures);
        if (!d.devices.captured()) {
            d.motion(40);
            EXPECT_EQ(input::axis("Mouse X"), 0) << "no mouse look while the mouse is free";
            d.resume();
            continue;
        }
        d.motion(40);
        EXPECT_FLOAT_EQ(input::axis("Mouse X"), 2) << "the captured mouse turns the view";
        d.click(900, 300);
        EXPECT_TRUE(input::buttonPressed("Fire1")) << "its button fires, as the input map says";
        EXPECT_FALSE(input::pointer());
        d.key(SDLK_ESCAPE);
        EXPECT_FALSE(d.devices.captured()) << "Escape lets it go";
        d.resume();  // Escape is "Pause" too

        d.click(900, 300);
        ASSERT_TRUE(d.devices.captured());
        d.padStart();  // the pause panel opens, and the still view asks for the mouse no more
        d.endFrame();
        d.endFrame();
        EXPECT_FALSE(d.devices.captured()) << "a pause gives the mouse back for the panel";
        d.resume();
    }
}

TEST(MouseCapture, AViewThatDoesNotAskKeepsClicksAsClicksAndTabStillCaptures) {
    // The run turns its view by drags: a click there is the pointer's.
    test::TestEngine t(test::TestEngineOptions{3, {}, true});
    std::string error;
    ASSERT_TRUE(t.engine().scenes().loadNow("GameFPS", error)) << error;
    t.frames(5);
    Desktop d{t};
    d.click(900, 300);
    EXPECT_FALSE(d.devices.captured());
    EXPECT_TRUE(input::pointerPressed()) << "the click reached the game as a click";
    d.key(SDLK_TAB);
    EXPECT_TRUE(d.devices.captured());
    d.endFrame();
    d.endFrame();
    EXPECT_TRUE(d.devices.captured()) << "the key's capture lasts without the view asking";
    d.key(SDLK_TAB);
    EXPECT_FALSE(d.devices.captured());
}

// A notch taps the wheel's buttons and shows on its axis for one frame, 1 up and -1 down.
TEST(MouseWheel, ANotchTapsItsButtonAndSetsItsAxisForOneFrame) {
    test::TestEngine t;  // the game's input map
    Desktop d{t};
    auto wheel = [&](int notches) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = notches;
        d.send(e);
        d.endFrame();
    };
    wheel(1);
    EXPECT_TRUE(input::buttonPressed("ZoomUp"));
    EXPECT_EQ(input::axis("Mouse ScrollWheel"), 1);
    d.endFrame();
    EXPECT_EQ(input::axis("Mouse ScrollWheel"), 0) << "for one frame";
    EXPECT_FALSE(input::button("ZoomUp"));
    wheel(-3);
    EXPECT_TRUE(input::buttonPressed("ZoomDown"));
    EXPECT_EQ(input::axis("Mouse ScrollWheel"), -1);
    d.endFrame();
    d.endFrame();
    EXPECT_EQ(input::axis("Mouse ScrollWheel"), 0);
}

// A phone's page: SDL gives the mouse (and the mouse it makes of a finger) in window points and
// fingers as fractions of the window, while the game's pointers are in drawable pixels. Both
// must land on the same pixel, or a tap presses whatever is 2.5 times nearer the top left.
TEST(HighDpi, MouseAndFingerLandOnTheSameDrawablePixel) {
    test::TestEngine t;
    PresentationInput devices{t.engine().input(), inputMapOf(t.engine())};
    devices.pixelsPerPoint = 2.5f;
    constexpr int kPixelsWide = 2000, kPixelsHigh = 1000;  // an 800 x 400 point window
    SDL_Event mouse{};
    mouse.type = mouse.button.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 100;
    mouse.button.y = 40;
    devices.handle(mouse, kPixelsWide, kPixelsHigh, false);
    SDL_Event finger{};
    finger.type = finger.tfinger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 100 / 800.0f;
    finger.tfinger.y = 40 / 400.0f;
    devices.handle(finger, kPixelsWide, kPixelsHigh, false);
    devices.endOfEvents(1 / 60.0f);
    t.frames(1);
    std::vector<PointerState> held = t.engine().input().pointers();
    ASSERT_EQ(held.size(), 2u);
    for (const PointerState& p : held) {
        EXPECT_NEAR(p.position.x, 250, 0.01) << "pointer " << p.id;
        EXPECT_NEAR(p.position.y, 900, 0.01) << "pointer " << p.id;
    }
}

}  // namespace
}  // namespace rs::engine
