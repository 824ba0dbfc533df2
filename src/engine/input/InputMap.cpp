#include "engine/input/InputMap.h"

#include <SDL2/SDL_keyboard.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <optional>

#include "engine/world/SceneLoader.h"

namespace rs::engine {

namespace {

using nlohmann::json;

// Control characters spelled out, so an error stays on one line.
std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", byte);
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

// A name from the file as an error quotes it: at most 80 characters.
std::string shown(std::string_view text) {
    return escaped(text.substr(0, 80)) + (text.size() > 80 ? "..." : "");
}

// Reads one file; the first fault ends the reading with `error` set to "POINTER: what".
class Reader {
public:
    InputMap map;
    std::string error;

    bool read(const json& doc) {
        if (!doc.is_object()) return fail("", "expected an object");
        for (auto& [key, value] : doc.items()) {
            std::string at = "/" + jsonPointerKey(key);
            bool ok =
                key == "buttons" ? readButtons(value)
                : key == "keys"  ? readKeys(value)
                : key == "axes"  ? readAxes(value)
                : key == "wheel"
                    ? readPairs(value, at,
                                {{"up", &map.wheelUp, false}, {"down", &map.wheelDown, false}})
                : key == "capturedMouse" ? readPairs(value, at,
                                                     {{"toggle", &map.captureToggle, true},
                                                      {"release", &map.captureRelease, true},
                                                      {"left", &map.capturedLeft, false},
                                                      {"right", &map.capturedRight, false}})
                                         : fail(at, "unknown key '" + shown(key) + "'");
            if (!ok) return false;
        }
        return true;
    }

private:
    struct Pair {
        const char* key;
        std::string* out;
        bool isKey;  // a key name, else a button name
    };

    bool fail(const std::string& at, const std::string& what) {
        error = (at.empty() ? "/" : escaped(at)) + ": " + what;
        return false;
    }

    std::optional<std::string> text(const json& v, const std::string& at) {
        if (v.is_string()) return v.get<std::string>();
        fail(at, std::string("expected a text, found ") + v.type_name());
        return std::nullopt;
    }

    // A key name SDL knows, spelled as SDL prints it.
    std::optional<std::string> keyName(const json& v, const std::string& at) {
        auto name = text(v, at);
        if (!name) return std::nullopt;
        SDL_Scancode code = SDL_GetScancodeFromName(name->c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
            fail(at, "unknown key name '" + shown(*name) + "'");
            return std::nullopt;
        }
        return std::string(SDL_GetScancodeName(code));
    }

    std::optional<std::string> buttonName(const json& v, const std::string& at) {
        auto name = text(v, at);
        if (name && !map.isButton(*name)) {
            fail(at, "'" + shown(*name) + "' is not in /buttons");
            return std::nullopt;
        }
        return name;
    }

    bool readButtons(const json& v) {
        if (!v.is_array()) return fail("/buttons", "expected a list of texts");
        for (std::size_t i = 0; i < v.size(); ++i) {
            std::string at = "/buttons/" + std::to_string(i);
            auto name = text(v[i], at);
            if (!name) return false;
            if (name->empty()) return fail(at, "empty button name");
            if (map.isButton(*name)) return fail(at, "'" + shown(*name) + "' is listed twice");
            map.buttons.push_back(*name);
        }
        return true;
    }

    // After "buttons" in the file, so that the buttons it names are known.
    bool readKeys(const json& v) {
        if (!v.is_object()) return fail("/keys", "expected an object of key names");
        for (auto& [key, value] : v.items()) {
            std::string at = "/keys/" + jsonPointerKey(key);
            auto name = keyName(json(key), at);
            auto button = name ? buttonName(value, at) : std::nullopt;
            if (!button) return false;
            map.keys[*name] = *button;
        }
        return true;
    }

    bool readKeyList(const json& v, const std::string& at, std::vector<std::string>& out) {
        if (!v.is_array()) return fail(at, "expected a list of key names");
        for (std::size_t i = 0; i < v.size(); ++i) {
            auto name = keyName(v[i], at + "/" + std::to_string(i));
            if (!name) return false;
            out.push_back(*name);
        }
        return true;
    }

    bool readAxes(const json& v) {
        if (!v.is_object()) return fail("/axes", "expected an object of axes");
        for (auto& [axis, keys] : v.items()) {
            std::string at = "/axes/" + jsonPointerKey(axis);
            if (!keys.is_object()) return fail(at, "expected an object");
            InputMap::AxisKeys out;
            for (auto& [side, list] : keys.items()) {
                std::string sideAt = at + "/" + jsonPointerKey(side);
                if (side != "negative" && side != "positive")
                    return fail(sideAt, "unknown key '" + shown(side) + "'");
                if (!readKeyList(list, sideAt, side == "negative" ? out.negative : out.positive))
                    return false;
            }
            map.axes[axis] = std::move(out);
        }
        return true;
    }

    bool readPairs(const json& v, const std::string& at, std::initializer_list<Pair> pairs) {
        if (!v.is_object()) return fail(at, "expected an object");
        for (const auto& item : v.items()) {
            // Named, not a structured binding: a lambda may not capture a binding in C++20.
            const std::string& key = item.key();
            const json& value = item.value();
            std::string keyAt = at + "/" + jsonPointerKey(key);
            auto pair = std::find_if(pairs.begin(), pairs.end(),
                                     [&](const Pair& p) { return key == p.key; });
            if (pair == pairs.end()) return fail(keyAt, "unknown key '" + shown(key) + "'");
            auto name = pair->isKey ? keyName(value, keyAt) : buttonName(value, keyAt);
            if (!name) return false;
            *pair->out = *name;
        }
        return true;
    }
};

}  // namespace

bool InputMap::isButton(std::string_view name) const {
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

const std::string* InputMap::buttonOfKey(std::string_view keyName) const {
    auto it = keys.find(keyName);
    return it == keys.end() ? nullptr : &it->second;
}

InputMap InputMap::load(const std::filesystem::path& file, std::string& error) {
    std::string text;
    if (!std::filesystem::exists(file)) return {};
    const std::string where = file.string();
    if (!readFile(file, text)) {
        error = where + ": cannot be read";
        return {};
    }
    json doc;
    if (!parseJsonText(text, where, doc, error)) return {};
    // "buttons" first, whatever the order in the file, so the bindings can name them.
    json ordered = doc;
    Reader reader;
    if (doc.is_object() && doc.contains("buttons")) {
        json buttons = json::object();
        buttons["buttons"] = doc["buttons"];
        if (!reader.read(buttons)) {
            error = errorLine(where + ": " + reader.error);
            return {};
        }
        ordered.erase("buttons");
    }
    if (!reader.read(ordered)) {
        error = errorLine(where + ": " + reader.error);
        return {};
    }
    return std::move(reader.map);
}

void installInputMap(Engine& engine) {
    std::string error;
    InputMap map = InputMap::load(engine.options().assetsDir / "input.json", error);
    if (!error.empty()) engine.log().write(Log::Level::Error, error);
    engine.addModule(std::make_unique<InputMapModule>(std::move(map)));
}

const InputMap& inputMapOf(Engine& engine) {
    static const InputMap kEmpty;
    auto* m = engine.module<InputMapModule>();
    return m ? m->map() : kEmpty;
}

}  // namespace rs::engine
