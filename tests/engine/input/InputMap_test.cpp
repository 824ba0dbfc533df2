// The input map: the game's own file gives the vocabulary and the bindings the README's
// controls table describes, the gamepad's and the thumb controls' among them, and a bad entry
// is refused with one line naming the file and the place, binding nothing. The key table is
// the window's: a key goes by the name it is fed under.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputMap.h"
#include "engine/world/JsonText.h"
#include "support/TestEngine.h"

namespace rs::engine {
namespace {

// Loads input maps from JSON and checks both what a good file binds and the exact line a bad one
// gives. The first test reads the game's real file from the source tree, so a change to its
// bindings has to be matched here. The second checks the key name lookup on its own, and the third
// writes small files to a temporary directory and compares the error that InputMap::load() hands
// back through its second argument, where an empty text means accepted.
TEST(InputMap, TheGamesFileNamesItsButtonsAndBindsTheDesktopsKeys) {
    std::string error;
    InputMap m =
        InputMap::load(std::filesystem::path(RS_SOURCE_DIR) / "assets" / "input.json", error);
    EXPECT_EQ(error, "");
    // An exact count, so adding or removing a button in the game's file fails here even if nothing
    // is bound to it.
    EXPECT_EQ(m.buttons.size(), 23u);
    for (const char* b : {"Fire1", "Aiming", "Jump", "0", "Reboot", "Night"})
        EXPECT_TRUE(m.isButton(b)) << b;
    EXPECT_FALSE(m.isButton("Mouse X"));
    struct Binding {
        const char* key;
        const char* button;
    };
    for (Binding b : {Binding{"Space", "Jump"},
                      {"Left Shift", "Run"},
                      {"Left Ctrl", "SitDown"},
                      {"C", "SitDown"},
                      {"Return", "Fire1"},
                      {"Backspace", "Reboot"},
                      {"9", "9"},
                      {"0", "0"}}) {
        const std::string* bound = m.buttonOfKey(b.key);
        // An unbound key gives a null pointer, as Q does below, so the test has to stop here
        // before the pointer is read.
        ASSERT_NE(bound, nullptr) << b.key;
        EXPECT_EQ(*bound, b.button) << b.key;
    }
    EXPECT_EQ(m.buttonOfKey("Q"), nullptr);
    EXPECT_EQ(m.axes.at("Horizontal").positive, (std::vector<std::string>{"D", "Right"}));
    EXPECT_EQ(m.axes.at("Vertical").negative, (std::vector<std::string>{"S", "Down"}));
    EXPECT_EQ(m.wheelUp, "ZoomUp");
    EXPECT_EQ(m.wheelAxis, "Mouse ScrollWheel");
    EXPECT_EQ(m.captureToggle, "Tab");
    EXPECT_EQ(m.capturedRight, "Aiming");
    EXPECT_EQ(m.capturedLook.x, "Mouse X");

    const InputMap::Gamepad& pad = m.gamepad;
    // The whole map is compared, so an extra binding fails as well as a missing one. The
    // std::less<> is part of the map's type, and maps with different comparators do not compare.
    EXPECT_EQ(pad.buttons,
              (std::map<std::string, std::string, std::less<>>{{"a", "Jump"},
                                                               {"b", "SitDown"},
                                                               {"x", "Recharge"},
                                                               {"y", "SpotOn"},
                                                               {"start", "Pause"},
                                                               {"righttrigger", "Fire1"},
                                                               {"lefttrigger", "Aiming"}}));
    EXPECT_FALSE(pad.left.look);
    EXPECT_EQ(pad.left.axes.y, "Vertical");
    EXPECT_TRUE(pad.right.look);
    EXPECT_EQ(pad.right.axes.x, "Mouse X");
    EXPECT_EQ(pad.next, "rightshoulder");
    EXPECT_EQ(pad.previous, "leftshoulder");
    EXPECT_EQ(pad.cycle, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7"}));
    EXPECT_EQ(m.touchStick.x, "Horizontal");
    EXPECT_EQ(m.touchLook.y, "Mouse Y");

    // Several sources look with the same axes: the captured mouse and the right stick both name
    // Mouse X, yet it is listed once.
    EXPECT_EQ(m.lookAxes(), (std::vector<std::string>{"Mouse X", "Mouse Y"}));
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel"})
        EXPECT_TRUE(m.feedsAxis(axis)) << axis;
    EXPECT_FALSE(m.feedsAxis("Horizontl"));
    // Pause is on the pad's start button and 7 is in the pad's cycle; a name that nothing binds,
    // such as the misspelt Jmup, is not fed.
    EXPECT_TRUE(m.feedsButton("Pause"));
    EXPECT_TRUE(m.feedsButton("7"));
    EXPECT_FALSE(m.feedsButton("Jmup"));
}

// keyNameOf() forgives case and answers with the window's own spelling, while isKeyName() accepts
// that spelling alone: "q" is found as "Q" but is not itself a key name. Spaces are not forgiven,
// so "LeftShift" finds nothing.
TEST(InputMap, TheKeyTableIsTheNamesTheWindowFeeds) {
    struct Case {
        const char* name;
        const char* fed;  // nullptr: no key is called so
    } cases[] = {
        {"Left Shift", "Left Shift"},
        {"left shift", "Left Shift"},
        {"q", "Q"},
        {"Up", "Up"},
        {"Return", "Return"},
        {"1", "1"},
        {"LeftShift", nullptr},
        {"UpArrow", nullptr},
        {"Spcae", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keyNameOf(c.name), c.fed ? std::optional<std::string>(c.fed) : std::nullopt)
            << c.name;
        // The test of c.fed comes first because a std::string cannot be built from a null pointer.
        EXPECT_EQ(isKeyName(c.name), c.fed && std::string(c.fed) == c.name) << c.name;
    }
}

// Each row is loaded from a file of its own and the full line is compared, so rewording a message
// means changing its row. The place is a path of keys and zero-based list positions: the second
// "Jump" is /buttons/1, and a root of the wrong type is just "/".
TEST(InputMap, ABadEntryIsOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* json;
        const char* error;  // after "FILE: "; empty: accepted
    } cases[] = {
        {R"({"buttons": ["Jump"], "keys": {"space": "Jump"}})", ""},
        {R"({"keys": {"Space": "Jump"}, "buttons": ["Jump"]})", ""},
        {R"({"buttons": ["Jump"], "keys": {"Spcae": "Jump"}})",
         "/keys/Spcae: unknown key name 'Spcae'"},
        {R"({"buttons": ["Jump"], "keys": {"Space": "Jupm"}})",
         "/keys/Space: 'Jupm' is not in /buttons"},
        {R"({"buttons": ["Jump", "Jump"]})", "/buttons/1: 'Jump' is listed twice"},
        {R"({"buttons": ["Jump", 3]})", "/buttons/1: expected a text, found number"},
        {R"({"buttons": "Jump"})", "/buttons: expected a list of texts"},
        {R"({"axes": {"Horizontal": {"positive": ["D", "Nope"]}}})",
         "/axes/Horizontal/positive/1: unknown key name 'Nope'"},
        {R"({"axes": {"Horizontal": {"up": ["D"]}}})", "/axes/Horizontal/up: unknown key 'up'"},
        {R"({"buttons": ["ZoomUp"], "wheel": {"up": "ZoomDown"}})",
         "/wheel/up: 'ZoomDown' is not in /buttons"},
        {R"({"capturedMouse": {"toggle": "Tabb"}})",
         "/capturedMouse/toggle: unknown key name 'Tabb'"},
        {R"({"keys": {"a\nb": "Jump"}})", "/keys/a\\u000ab: unknown key name 'a\\u000ab'"},
        {R"({"pads": []})", "/pads: unknown key 'pads'"},
        {R"([])", "/: expected an object"},
        {R"({"wheel": {"axis": ""}})", "/wheel/axis: empty axis name"},
        {R"({"capturedMouse": {"look": ["Mouse X"]}})", "/capturedMouse/look: expected an object"},
        {R"({"buttons": ["Jump"], "gamepad": {"buttons": {"A": "Jump", "LeftTrigger": "Jump"}}})",
         ""},
        {R"({"buttons": ["Jump"], "gamepad": {"buttons": {"Q": "Jump"}}})",
         "/gamepad/buttons/Q: unknown gamepad button 'Q'"},
        {R"({"buttons": ["Jump"], "gamepad": {"buttons": {"leftx": "Jump"}}})",
         "/gamepad/buttons/leftx: unknown gamepad button 'leftx'"},
        {R"({"buttons": ["Jump"], "gamepad": {"buttons": {"a": "Jupm"}}})",
         "/gamepad/buttons/a: 'Jupm' is not in /buttons"},
        {R"({"gamepad": {"leftStick": {"walk": {"x": "Horizontal"}}}})",
         "/gamepad/leftStick/walk: unknown key 'walk'"},
        {R"({"gamepad": {"leftStick": {"move": {"x": "H"}, "look": {"x": "L"}}}})",
         "/gamepad/leftStick/look: a stick moves or looks, and this one moves"},
        {R"({"gamepad": {"rightStick": {"look": {"z": "Mouse Z"}}}})",
         "/gamepad/rightStick/look/z: unknown key 'z'"},
        {R"({"gamepad": {"cycle": {"next": "rightshouldr"}}})",
         "/gamepad/cycle/next: unknown gamepad button 'rightshouldr'"},
        {R"({"gamepad": {"cycle": {"buttons": []}}})",
         "/gamepad/cycle/buttons: expected a list of at least one button"},
        {R"({"buttons": ["1"], "gamepad": {"cycle": {"buttons": ["1", "8"]}}})",
         "/gamepad/cycle/buttons/1: '8' is not in /buttons"},
        {R"({"touchControls": {"stick": {"x": ""}}})", "/touchControls/stick/x: empty axis name"},
        {R"({"touchControls": {"look": {"x": 3}}})",
         "/touchControls/look/x: expected a text, found number"},
        {R"({"touchControls": {"buttons": []}})", "/touchControls/buttons: unknown key 'buttons'"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        auto file = dir.path() / "input.json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // load() opens the file.
        std::ofstream(file) << c.json;
        std::string error;
        InputMap m = InputMap::load(file, error);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "") << c.json;
        } else {
            EXPECT_EQ(error, file.string() + ": " + c.error) << c.json;
            // Valid parts go too: with "Jump" listed properly and only the key misspelt, the
            // button list must still come back empty.
            EXPECT_TRUE(m.buttons.empty() && m.keys.empty() && m.gamepad.buttons.empty() &&
                        m.gamepad.cycle.empty() && m.lookAxes().empty() && m.touchStick.x.empty())
                << "a bad file binds nothing";
        }
    }
    test::TempDir dir;
    auto file = dir.path() / "input.json";
    // Long keys nested deep make a place longer than a line: the line loses its middle.
    std::string longKeys;
    for (int i = 0; i < 200; ++i) longKeys += "{\"" + std::string(100, 'k') + "\": ";
    std::ofstream(file) << R"({"axes": )" + longKeys + "tru";
    std::string tooLong;
    InputMap::load(file, tooLong);
    EXPECT_TRUE(tooLong.starts_with(file.string() + ": malformed JSON at line 1, column "))
        << tooLong;
    // The cut has to spare both ends: the start tells which file and where, the end tells what is
    // wrong.
    EXPECT_TRUE(tooLong.ends_with("...: syntax error while parsing value - invalid literal"))
        << tooLong;
    EXPECT_LE(tooLong.size(), kMaxErrorLine) << tooLong;

    std::string error;
    // Nothing exists at this path, and the error stays empty, so a caller that looks only at the
    // error cannot tell a missing file from an accepted one.
    InputMap m = InputMap::load(std::filesystem::path("/nonexistent/input.json"), error);
    EXPECT_EQ(error, "") << "a missing file is an empty map";
}

}  // namespace
}  // namespace rs::engine
