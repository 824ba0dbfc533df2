// Every key, button and axis the game asks for (or feeds, as the autopilot does) is one that
// something produces: a key the window's key table has, a button or an axis a binding of the
// game's assets/input.json feeds. The names are a table; the game's sources and scene data are
// scanned for the input calls and the data fields that name inputs, so a name the table lacks,
// or one nothing feeds, fails at once. And the engine names no game input of its own.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputMap.h"

namespace rs {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

enum class What { Key, Button, Axis };

const char* whatName(What w) {
    return w == What::Key ? "key" : w == What::Button ? "button" : "axis";
}

struct Asked {
    What what;
    const char* name;
    const char* by;  // for the reader
};

// The names the game asks for or feeds.
const Asked kAsked[] = {
    {What::Key, "Q", "GunScript: the knife"},
    {What::Key, "Left Shift", "GunInventory: held, no switching"},
    {What::Key, "Up", "GunInventory: the next gun"},
    {What::Key, "Down", "GunInventory: the previous gun"},
    {What::Key, "1", "GunInventory: the first gun"},
    {What::Key, "2", "GunInventory: the second gun"},
    {What::Key, "Escape", "MouseLook: lets the mouse go"},
    {What::Axis, "Mouse ScrollWheel", "GunInventory: the wheel switches guns"},
    {What::Axis, "Horizontal", "the character controller, the run's player, the autopilot"},
    {What::Axis, "Vertical", "the character controller, the run's player, the autopilot"},
    {What::Axis, "Mouse X", "MouseLook, TouchLookDrag, the autopilot"},
    {What::Axis, "Mouse Y", "MouseLook, TouchLookDrag, the autopilot"},
    {What::Button, "Fire1", "the behaviour listener, the autopilot, a thumb button"},
    {What::Button, "Recharge", "the behaviour listener, the autopilot, a thumb button"},
    {What::Button, "SitDown", "the behaviour listener, PlayerSitDown, a thumb button"},
    {What::Button, "Run", "the behaviour listener"},
    {What::Button, "Aiming", "the behaviour listener, PlayerWalk, HoteKey, a thumb button"},
    {What::Button, "Jump", "the character controller, the autopilot, a thumb button"},
    {What::Button, "SpotOn", "SpotLightOnOff, a thumb button"},
    {What::Button, "ZoomUp", "SniperZoom, a thumb button"},
    {What::Button, "ZoomDown", "SniperZoom, a thumb button"},
    {What::Button, "Reboot", "HoteKey"},
    {What::Button, "Pause", "PausePanel"},
    {What::Button, "Day", "ChangeOfDayAndNight"},
    {What::Button, "Night", "ChangeOfDayAndNight"},
    {What::Button, "1", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "2", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "3", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "4", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "5", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "6", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "7", "ChangingGun's weapons, the autopilot, a thumb button"},
    {What::Button, "8", "ChangingGun's weapons, the autopilot"},
    {What::Button, "9", "ChangingGun's weapons, the autopilot"},
    {What::Button, "0", "ChangingGun's weapons, the autopilot"},
};

// core/input.h's calls that name an input, and what they name.
const std::map<std::string, What, std::less<>> kCalls = {
    {"button", What::Button},
    {"buttonPressed", What::Button},
    {"buttonReleased", What::Button},
    {"panelButtonPressed", What::Button},
    {"axis", What::Axis},
    {"key", What::Key},
    {"keyPressed", What::Key},
    {"keyReleased", What::Key},
};

// Calls whose name is not written at the call: the list of names it takes is read from the
// array the file declares.
struct Computed {
    const char* file;  // below src/
    const char* argument;
    const char* array;
};
const Computed kComputed[] = {
    {"character/ChangingGun.cpp", "b", "kButtons"},
    {"autopilot/FreeRoamAutopilot.cpp", "b", "kWeaponButtons"},
};

// Scene and template data keys that could name an input, by the component (or top-level
// section) they sit in: what they name, or nothing for a key that names no input.
struct DataKey {
    const char* owner;
    const char* key;
    bool input;
};
const DataKey kDataKeys[] = {
    {"touchControls", "buttons", true},        // thumb buttons
    {"ChangingGun", "buttonName", true},       // the weapon button of each entry
    {"CapsuleCollider", "axis", false},        // the capsule's long axis
    {"GameOverPanel", "bestScoreKey", false},  // a preference store key
    {"PauseKey", "buttons", false},            // UI buttons it taps, by scene path
};

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Found {
    std::map<std::pair<What, std::string>, std::set<std::string>> names;  // to where
    void add(What w, const std::string& name, const std::string& where) {
        names[{w, name}].insert(where);
    }
};

bool identifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The string literals of `array`'s initialiser in `text`.
std::vector<std::string> arrayNames(const std::string& text, const std::string& array) {
    std::vector<std::string> out;
    auto at = text.find(array);
    if (at == std::string::npos) return out;
    auto open = text.find('{', at), close = text.find('}', at);
    if (open == std::string::npos || close == std::string::npos || close < open) return out;
    for (auto q = text.find('"', open); q < close; q = text.find('"', q + 1)) {
        auto end = text.find('"', q + 1);
        out.push_back(text.substr(q + 1, end - q - 1));
        q = end;
    }
    return out;
}

// Every input::NAME(...) and input::feed::NAME(...) call in a game source.
void scanSource(const fs::path& file, const std::string& relative, Found& found) {
    const std::string text = readText(file);
    for (auto at = text.find("input::"); at != std::string::npos; at = text.find("input::", at)) {
        at += 7;
        if (text.compare(at, 6, "feed::") == 0) at += 6;
        auto end = at;
        while (end < text.size() && identifierChar(text[end])) ++end;
        auto call = kCalls.find(std::string_view(text).substr(at, end - at));
        if (call == kCalls.end()) continue;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        if (end >= text.size() || text[end] != '(') continue;
        ++end;
        while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
        std::string where = relative + " (" + call->first + ")";
        if (text[end] == '"') {
            auto close = text.find('"', end + 1);
            found.add(call->second, text.substr(end + 1, close - end - 1), where);
            continue;
        }
        auto argEnd = end;
        while (argEnd < text.size() && identifierChar(text[argEnd])) ++argEnd;
        std::string argument = text.substr(end, argEnd - end);
        auto computed = std::find_if(std::begin(kComputed), std::end(kComputed), [&](auto& c) {
            return relative == c.file && argument == c.argument;
        });
        if (computed == std::end(kComputed)) {
            ADD_FAILURE() << relative << ": input::" << call->first << "(" << argument
                          << ", ...) names its input in a way this test cannot read: add the "
                             "call to kComputed";
            continue;
        }
        std::vector<std::string> names = arrayNames(text, computed->array);
        EXPECT_FALSE(names.empty()) << relative << ": no names in " << computed->array;
        for (const std::string& name : names) found.add(call->second, name, where);
    }
}

// Every value of a data key that names an input, below `owner` (the nearest component type,
// or the top-level section).
void scanData(const json& v, const std::string& owner, const std::string& where, Found& found) {
    if (v.is_array()) {
        for (std::size_t i = 0; i < v.size(); ++i)
            scanData(v[i], owner, where + "/" + std::to_string(i), found);
        return;
    }
    if (!v.is_object()) return;
    std::string inside =
        v.contains("type") && v["type"].is_string() ? v["type"].get<std::string>() : owner;
    for (auto& [key, value] : v.items()) {
        std::string at = where + "/" + key;
        std::string lower = key;
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        bool maybeInput =
            lower.find("button") != std::string::npos || lower.find("key") != std::string::npos ||
            lower.find("axis") != std::string::npos || lower.find("input") != std::string::npos;
        if (maybeInput) {
            auto known = std::find_if(std::begin(kDataKeys), std::end(kDataKeys),
                                      [&](auto& d) { return inside == d.owner && key == d.key; });
            if (known == std::end(kDataKeys)) {
                ADD_FAILURE() << at << ": \"" << key << "\" of " << inside
                              << " may name an input: say whether it does in kDataKeys";
            } else if (known->input) {
                for (const json& item : value.is_array() ? value : json::array({value})) {
                    const json& name = item.is_object() ? item.value("name", json()) : item;
                    EXPECT_TRUE(name.is_string()) << at;
                    if (name.is_string()) found.add(What::Button, name.get<std::string>(), at);
                }
                continue;
            }
        }
        scanData(value, inside, at, found);
    }
}

TEST(InputNames, EveryNameTheGameAsksForIsOneSomethingFeeds) {
    const fs::path root = RS_SOURCE_DIR;
    Found found;
    for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
        std::string relative = entry.path().lexically_relative(root / "src").generic_string();
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        if (relative.starts_with("engine/")) continue;
        scanSource(entry.path(), relative, found);
    }
    for (const char* folder : {"scenes", "resources"})
        for (const auto& entry : fs::recursive_directory_iterator(root / "assets" / folder)) {
            if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
            std::string relative = entry.path().lexically_relative(root).generic_string();
            json doc = json::parse(readText(entry.path()));
            for (auto& [section, value] : doc.items())
                scanData(value, section, relative + ":/" + section, found);
        }

    std::set<std::pair<What, std::string>> table;
    for (const Asked& a : kAsked) table.insert({a.what, a.name});
    for (const auto& [name, where] : found.names)
        EXPECT_TRUE(table.contains(name))
            << whatName(name.first) << " '" << name.second << "', asked for by " << *where.begin()
            << ", is not in kAsked";
    for (const Asked& a : kAsked)
        EXPECT_TRUE(found.names.contains({a.what, a.name}))
            << whatName(a.what) << " '" << a.name << "' is in kAsked but nothing asks for it";

    std::string error;
    engine::InputMap map = engine::InputMap::load(root / "assets" / "input.json", error);
    ASSERT_EQ(error, "");
    for (const Asked& a : kAsked) {
        bool fed = a.what == What::Key      ? engine::isKeyName(a.name)
                   : a.what == What::Button ? map.feedsButton(a.name)
                                            : map.feedsAxis(a.name);
        EXPECT_TRUE(fed) << whatName(a.what) << " '" << a.name << "' (" << a.by << ") is "
                         << (a.what == What::Key ? "no key's name as the window feeds it"
                                                 : "fed by nothing in assets/input.json");
    }
}

// The engine feeds and reads inputs only by the names it is given (the input map, a script,
// game code), never by one of its own.
TEST(InputNames, TheEngineNamesNoInputOfItsOwn) {
    const fs::path root = RS_SOURCE_DIR;
    const char* calls[] = {"setButton",     "setAxis", "setKey",     "clearAxis", "button",
                           "buttonPressed", "axis",    "keyPressed", "key",       "tap"};
    for (const auto& entry : fs::recursive_directory_iterator(root / "src" / "engine")) {
        auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string text = readText(entry.path());
        for (const char* call : calls) {
            std::string literal = std::string(call) + "(\"";
            for (auto at = text.find(literal); at != std::string::npos;
                 at = text.find(literal, at + 1)) {
                if (at > 0 && identifierChar(text[at - 1])) continue;
                ADD_FAILURE() << entry.path().lexically_relative(root).generic_string() << ": "
                              << text.substr(at, text.find(')', at) - at + 1);
            }
        }
    }
}

}  // namespace
}  // namespace rs
