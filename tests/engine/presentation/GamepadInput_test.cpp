// Gamepads from synthesised SDL controller events, as a pad would send them: with the game's
// input map the left stick walks, the right stick looks every frame it is pushed, the right
// trigger fires, the shoulders step through the weapons, and pulling the pad out lets go of
// what it held; another map's bindings drive other buttons and axes, so the pad knows none of
// its own. In the run the right stick turns the view as far each second at any frame rate,
// with the player's stored look settings.
#include "engine/presentation/GamepadInput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/prefs.h"
#include "core/scene.h"
#include "engine/input/InputMap.h"
#include "engine/input/VirtualInput.h"
#include "engine/presentation/PresentationInput.h"
#include "run/TouchLookDrag.h"
#include "support/TestEngine.h"

namespace rs::engine {
namespace {

// Zeroing the whole event leaves the joystick id at 0, so every event seems to come from the same
// pad. The value is narrowed to a signed 16-bit number, so callers must stay within -32768 to
// 32767.
SDL_Event axisEvent(SDL_GameControllerAxis axis, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = static_cast<Uint8>(axis);
    e.caxis.value = static_cast<Sint16>(value);
    return e;
}

// The event's own state field stays 0, which is SDL's released value, even for a press. The press
// is told by the event type alone.
SDL_Event buttonEvent(SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

// A fault in the shipped input map fails the expectation here, but the test still goes on with
// whatever the load returned.
InputMap gameMap() {
    std::string error;
    InputMap m =
        InputMap::load(std::filesystem::path(RS_SOURCE_DIR) / "assets" / "input.json", error);
    EXPECT_EQ(error, "");
    return m;
}

// Each call starts from an empty movement and asks for one frame of a sixtieth of a second, so the
// result is that frame's look alone and calls do not add up.
float lookX(const GamepadInput& pad, const char* axis = "Mouse X") {
    LookMovement look;
    pad.addLook(1 / 60.0f, look);
    return look[axis];
}

TEST(Gamepad, SticksWalkAndLookTheTriggerFiresAndAButtonJumps) {
    VirtualInput input;
    InputMap map = gameMap();
    GamepadInput pad(input, map);
    // SDL's stick y grows downwards, so full forward is negative, while the game's Vertical axis
    // must come out as +1.
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTY, -32767));  // pushed forward
    // About 9% of the full tilt of 32767, which has to read as exactly 0 and not as a small push.
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 3000));    // inside the dead zone
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767));
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_A, true));
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0) << "a resting stick does not drift";
    EXPECT_GT(lookX(pad), 0) << "the right stick turns to the right";
    EXPECT_EQ(lookX(pad, "Mouse Y"), 0);
    EXPECT_TRUE(input.button("Fire1"));
    EXPECT_TRUE(input.buttonPressed("Jump"));

    // A trigger is an axis, not a button: 30000, about 92% of its travel, counted as held above,
    // and 1000, about 3%, must count as let go without ever reaching 0.
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000));
    input.beginFrame();
    EXPECT_FALSE(input.button("Fire1")) << "the trigger let go";

    // No release was sent for the left stick, the right stick or the A button, so the zeros
    // checked below can come only from the removal.
    SDL_Event gone{};
    gone.type = SDL_CONTROLLERDEVICEREMOVED;
    pad.handle(gone);
    input.beginFrame();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0) << "a pad pulled out rests its stick";
    EXPECT_FALSE(input.button("Jump"));
    EXPECT_EQ(lookX(pad), 0);
}

TEST(Gamepad, TheShouldersStepThroughTheWeaponsBothWays) {
    VirtualInput input;
    InputMap map = gameMap();
    GamepadInput pad(input, map);
    // The rows form one sequence on the same pad, each starting from the weapon the last one
    // reached: from 1 up to 2 and 3, back to 2 and 1, then round the end to 7. Reordering them
    // changes what each should expect.
    struct Step {
        SDL_GameControllerButton button;
        const char* weapon;
    } steps[] = {{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "2"},
                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "3"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "2"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "1"},
                 {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "7"}};
    for (const Step& s : steps) {
        // Press and release both arrive before the frame begins, and the weapon's button must
        // still show as pressed in that frame.
        pad.handle(buttonEvent(s.button, true));
        pad.handle(buttonEvent(s.button, false));
        input.beginFrame();
        EXPECT_TRUE(input.buttonPressed(s.weapon)) << s.weapon;
        input.beginFrame();  // the tap's release
    }
}

TEST(Gamepad, AnotherMapsBindingsDriveOtherButtonsAndAxes) {
    std::string error;
    test::TempDir dir;
    // The stream is a temporary, closed at the end of this statement, so the file is fully written
    // before the load below reads it.
    std::ofstream(dir.path() / "input.json") << R"({"buttons": ["Shoot", "Hop", "A", "B"],
      "gamepad": {"buttons": {"lefttrigger": "Shoot", "Y": "Hop"},
                  "leftStick": {"look": {"x": "Turn"}},
                  "rightStick": {"move": {"x": "Strafe", "y": "Walk"}},
                  "cycle": {"next": "dpup", "previous": "a", "buttons": ["A", "B"]}}})";
    InputMap map = InputMap::load(dir.path() / "input.json", error);
    ASSERT_EQ(error, "");
    VirtualInput input;
    GamepadInput pad(input, map);
    // Both triggers are pulled though the map binds only the left one, and X is pressed unbound
    // too, so a binding built into the pad would show up in the checks.
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 30000));
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000));
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_Y, true));
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_X, true));
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTY, -32767));
    pad.handle(axisEvent(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_DPAD_UP, true));
    input.beginFrame();
    EXPECT_TRUE(input.button("Shoot")) << "the left trigger, as this map binds it";
    EXPECT_FALSE(input.button("Fire1")) << "the right trigger is bound to nothing here";
    EXPECT_TRUE(input.buttonPressed("Hop"));
    EXPECT_FALSE(input.button("Recharge")) << "nor is X";
    EXPECT_FLOAT_EQ(input.axis("Walk"), 1) << "the right stick moves";
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
    EXPECT_GT(lookX(pad, "Turn"), 0) << "the left stick looks";
    EXPECT_EQ(lookX(pad), 0);
    EXPECT_TRUE(input.buttonPressed("B")) << "the cycle's next step from its first button";
    input.beginFrame();
    // The map's "a" is this button on the pad, while "A" and "B" are the virtual buttons being
    // cycled. The d-pad moved the cycle from A to B, so one step back must tap A.
    pad.handle(buttonEvent(SDL_CONTROLLER_BUTTON_A, true));
    input.beginFrame();
    EXPECT_TRUE(input.buttonPressed("A")) << "and back";
}

TEST(Gamepad, TheRightStickTurnsTheRunsViewPerSecondWithTheStoredLookSettings) {
    // Worked through for the first row: 72 units x 2 degrees x 0.5 seconds gives a yaw of 72, and
    // 0.375 of that gives a pitch of 27, negative for up. Doubling the sensitivity doubles both,
    // while inverting flips only the pitch.
    struct Case {
        const char* what;
        int fps;
        int sensitivity;  // hundredths
        bool invert;
        float yaw, pitch;  // degrees turned in half a second
    } cases[] = {
        // Full right tilt: 72 look units a second at 2 degrees a unit. Half up: past the dead
        // zone, 0.375 of that, and up looks up (the pitch falls).
        {"30 frames a second", 30, 100, false, 72, -27},
        {"120 frames a second", 120, 100, false, 72, -27},
        {"a doubled sensitivity", 60, 200, false, 144, -54},
        {"the vertical look inverted", 60, 100, true, 72, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TestEngine t;
        ASSERT_TRUE(t.loadSceneText("GameFPS", R"({"objects": [{"name": "Player",
          "components": [{"type": "TouchLookDrag"}, {"type": "TouchLookTurn"}]}]})"));
        // Both settings are written for every row, so nothing carries over from the row before,
        // and a frame runs with them in place before the sticks tilt.
        prefs::set("LookSensitivity", c.sensitivity);
        prefs::set("InvertLook", c.invert ? 1 : 0);
        t.frames(1);
        PresentationInput devices(t.engine().input(), inputMapOf(t.engine()));
        // The tilt is sent once and never repeated, so the frames below must keep turning the view
        // from the held position, not from new events.
        devices.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 32767), 1280, 720, false);
        devices.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTY, -16384), 1280, 720, false);
        float dt = 1.0f / static_cast<float>(c.fps);
        // Half a second is fps / 2 frames of 1 / fps each: 15 at 30, 60 at 120. An odd rate would
        // lose half a frame and fall short of the expected angles.
        for (int i = 0; i < c.fps / 2; ++i) {
            // The stick's look for the frame is gathered before the step that uses it, with the
            // same dt for both.
            devices.endOfEvents(dt);
            t.engine().step(dt);
        }
        Object* player = findObject("Player");
        // This points at the live component, so the last check reads the yaw after the further
        // steps.
        const TouchLookDrag* look = player->component<TouchLookDrag>();
        EXPECT_NEAR(look->yaw, c.yaw, 0.05f);
        EXPECT_NEAR(look->pitch, c.pitch, 0.05f);
        // The component's yaw is its own figure, and this shows it reached the object's rotation.
        // The expected yaws stay below 180, so no wrap of the angle enters the comparison.
        EXPECT_NEAR(player->eulerAngles().y, c.yaw, 0.05f) << "the view itself turned";

        // An event carries one axis, so each needs its own return to 0. Two frames then run, so
        // that any movement left over would show in the yaw.
        devices.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTX, 0), 1280, 720, false);
        devices.handle(axisEvent(SDL_CONTROLLER_AXIS_RIGHTY, 0), 1280, 720, false);
        devices.endOfEvents(dt);
        t.engine().step(dt);
        devices.endOfEvents(dt);
        t.engine().step(dt);
        EXPECT_NEAR(look->yaw, c.yaw, 0.05f) << "a stick at rest leaves the view alone";
    }
}

}  // namespace
}  // namespace rs::engine
