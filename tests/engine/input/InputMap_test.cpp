// The input map: the game's own file gives the vocabulary and the bindings the README's
// controls table describes, and a bad entry is refused with one line naming the file and
// the place.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/input/InputMap.h"
#include "engine/world/JsonText.h"
#include "support/TestEngine.h"

namespace rs::engine {
namespace {

TEST(InputMap, TheGamesFileNamesItsButtonsAndBindsTheDesktopsKeys) {
    std::string error;
    InputMap m =
        InputMap::load(std::filesystem::path(RS_SOURCE_DIR) / "assets" / "input.json", error);
    EXPECT_EQ(error, "");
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
        ASSERT_NE(bound, nullptr) << b.key;
        EXPECT_EQ(*bound, b.button) << b.key;
    }
    EXPECT_EQ(m.buttonOfKey("Q"), nullptr);
    EXPECT_EQ(m.axes.at("Horizontal").positive, (std::vector<std::string>{"D", "Right"}));
    EXPECT_EQ(m.axes.at("Vertical").negative, (std::vector<std::string>{"S", "Down"}));
    EXPECT_EQ(m.wheelUp, "ZoomUp");
    EXPECT_EQ(m.captureToggle, "Tab");
    EXPECT_EQ(m.capturedRight, "Aiming");
}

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
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        auto file = dir.path() / "input.json";
        std::ofstream(file) << c.json;
        std::string error;
        InputMap m = InputMap::load(file, error);
        if (std::string(c.error).empty()) {
            EXPECT_EQ(error, "") << c.json;
        } else {
            EXPECT_EQ(error, file.string() + ": " + c.error) << c.json;
            EXPECT_TRUE(m.buttons.empty() && m.keys.empty()) << "a bad file binds nothing";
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
    EXPECT_TRUE(tooLong.ends_with("...: syntax error while parsing value - invalid literal"))
        << tooLong;
    EXPECT_LE(tooLong.size(), kMaxErrorLine) << tooLong;

    std::string error;
    InputMap m = InputMap::load(std::filesystem::path("/nonexistent/input.json"), error);
    EXPECT_EQ(error, "") << "a missing file is an empty map";
}

}  // namespace
}  // namespace rs::engine
