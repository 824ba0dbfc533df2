/*
 * Turns the JSON file of bindings into an InputMap and answers what that map feeds. InputMap::load
 * parses the text and gives the document to a Reader, whose tables pair each allowed key with a
 * function that checks the value and writes it into the Reader's map. The first fault sets the
 * error and comes back as false, and load then drops the half-filled map. Button names are read
 * first, because a control may only be bound to a listed button. installInputMap hands the look
 * axes to the input and stores the map in an engine module for inputMapOf.
 */
#include "engine/input/InputMap.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

#include "engine/input/VirtualInput.h"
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
    // Cuts first and escapes second, so that an escape is never split in the middle.
    return escaped(text.substr(0, 80)) + (text.size() > 80 ? "..." : "");
}

// A gamepad control by SDL's name: a button, or a trigger, which acts as one.
std::optional<std::string> gamepadControlOf(const std::string& name) {
    // Buttons are tried before axes, and the name returned is SDL's own spelling, not the file's.
    // Stick axes such as "leftx" are known to SDL but end as nothing here, because only the two
    // triggers can act as buttons.
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name.c_str());
    if (b != SDL_CONTROLLER_BUTTON_INVALID) return SDL_GameControllerGetStringForButton(b);
    SDL_GameControllerAxis a = SDL_GameControllerGetAxisFromString(name.c_str());
    if (a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
        return SDL_GameControllerGetStringForAxis(a);
    return std::nullopt;
}

// Reads one file; the first fault ends the reading with `error` set to "POINTER: what".
class Reader {
public:
    // Filled in place as the values are read, so after a fault it holds whatever came before it.
    InputMap map;
    std::string error;

    // May be called more than once on the same Reader: absent fields leave the map as it is, so a
    // later call adds to what an earlier one read. load depends on this.
    bool read(const json& doc) {
        return object(doc, "",
                      {{"buttons", of(&Reader::readButtons)},
                       {"keys", of(&Reader::readKeys)},
                       {"axes", of(&Reader::readAxes)},
                       {"wheel", of(&Reader::readWheel)},
                       {"capturedMouse", of(&Reader::readCapturedMouse)},
                       {"gamepad", of(&Reader::readGamepad)},
                       {"touchControls", of(&Reader::readTouchControls)}});
    }

private:
    using At = std::string;
    using Entry = std::function<bool(const json&, const At&)>;
    using NameReader = std::optional<std::string> (Reader::*)(const json&, const At&);
    struct Field {
        const char* key;
        Entry read;
    };

    // Always returns false, so that a caller can report and leave in one statement. An empty
    // pointer means the whole document and is shown as "/".
    bool fail(const At& at, const std::string& what) {
        error = (at.empty() ? "/" : escaped(at)) + ": " + what;
        return false;
    }

    // An object of the named fields, each optional; any other key is a fault.
    bool object(const json& v, const At& at, std::initializer_list<Field> fields) {
        // The shape is checked before the loop, so the loop can count on having keys. An empty
        // object passes and changes nothing.
        if (!v.is_object()) return fail(at, "expected an object");
        for (const auto& item : v.items()) {
            // Named, not a structured binding: a lambda may not capture a binding in C++20.
            const std::string& name = item.key();
            At keyAt = at + "/" + jsonPointerKey(name);
            auto field = std::find_if(fields.begin(), fields.end(),
                                      [&](const Field& f) { return name == f.key; });
            if (field == fields.end()) return fail(keyAt, "unknown key '" + shown(name) + "'");
            // The field's own reader has already set the error with a deeper pointer, so only the
            // false is passed on.
            if (!field->read(item.value(), keyAt)) return false;
        }
        return true;
    }

    // Gives nothing when the value is not a string, with the error already set. The name readers
    // below build on this and must not report a second time.
    std::optional<std::string> text(const json& v, const At& at) {
        if (v.is_string()) return v.get<std::string>();
        fail(at, std::string("expected a text, found ") + v.type_name());
        return std::nullopt;
    }

    // A key name the window feeds, spelled as it feeds it.
    std::optional<std::string> keyName(const json& v, const At& at) {
        auto name = text(v, at);
        if (!name) return std::nullopt;
        // Keeps the spelling keyNameOf returns instead of the file's: "left shift" is stored as
        // "Left Shift", which is what a lookup by the fed name will ask for.
        auto known = keyNameOf(*name);
        if (!known) fail(at, "unknown key name '" + shown(*name) + "'");
        return known;
    }

    // Checks against the buttons read so far, so map.buttons must be complete before any binding
    // is read. An empty name fails as well, because readButtons accepts none.
    std::optional<std::string> buttonName(const json& v, const At& at) {
        auto name = text(v, at);
        if (name && !map.isButton(*name)) {
            fail(at, "'" + shown(*name) + "' is not in /buttons");
            return std::nullopt;
        }
        return name;
    }

    // Axes are not declared in a list, so any name will do except the empty one, which in an
    // AxisPair means that nothing is bound.
    std::optional<std::string> axisName(const json& v, const At& at) {
        auto name = text(v, at);
        if (name && name->empty()) {
            fail(at, "empty axis name");
            return std::nullopt;
        }
        return name;
    }

    std::optional<std::string> controlName(const json& v, const At& at) {
        auto name = text(v, at);
        if (!name) return std::nullopt;
        auto known = gamepadControlOf(*name);
        if (!known) fail(at, "unknown gamepad button '" + shown(*name) + "'");
        return known;
    }

    // Readers of one value into `out`, for object().
    Entry key(std::string& out) { return store(out, &Reader::keyName); }
    Entry button(std::string& out) { return store(out, &Reader::buttonName); }
    Entry axis(std::string& out) { return store(out, &Reader::axisName); }
    Entry control(std::string& out) { return store(out, &Reader::controlName); }
    // The returned function keeps references to this Reader and to `out`, so it must not outlive
    // them; the tables that hold it last only for one call of object(). `out` is written only when
    // the name was accepted.
    Entry store(std::string& out, NameReader name) {
        return [this, &out, name](const json& v, const At& at) {
            auto read = (this->*name)(v, at);
            if (read) out = *read;
            return read.has_value();
        };
    }
    Entry keyList(std::vector<std::string>& out) {
        return [this, &out](const json& v, const At& at) {
            return readList(v, at, &Reader::keyName, "expected a list of key names", out);
        };
    }
    // Either half may be left out of the file; its name then stays empty and feedAxes skips it.
    Entry axisPair(InputMap::AxisPair& out) {
        return [this, &out](const json& v, const At& at) {
            return object(v, at, {{"x", axis(out.x)}, {"y", axis(out.y)}});
        };
    }
    // Wraps a section's method as an Entry, so that whole sections and single values can stand in
    // the same kind of table.
    Entry of(bool (Reader::*section)(const json&, const At&)) {
        return [this, section](const json& v, const At& at) { return (this->*section)(v, at); };
    }

    bool readWheel(const json& v, const At& at) {
        return object(v, at,
                      {{"up", button(map.wheelUp)},
                       {"down", button(map.wheelDown)},
                       {"axis", axis(map.wheelAxis)}});
    }

    // The toggle and release are keys, checked against SDL's names, while left and right are
    // virtual buttons and must be listed.
    bool readCapturedMouse(const json& v, const At& at) {
        return object(v, at,
                      {{"toggle", key(map.captureToggle)},
                       {"release", key(map.captureRelease)},
                       {"left", button(map.capturedLeft)},
                       {"right", button(map.capturedRight)},
                       {"look", axisPair(map.capturedLook)}});
    }

    bool readTouchControls(const json& v, const At& at) {
        return object(v, at,
                      {{"stick", axisPair(map.touchStick)}, {"look", axisPair(map.touchLook)}});
    }

    bool readButtons(const json& v, const At& at) {
        if (!v.is_array()) return fail(at, "expected a list of texts");
        for (std::size_t i = 0; i < v.size(); ++i) {
            At itemAt = at + "/" + std::to_string(i);
            auto name = text(v[i], itemAt);
            if (!name) return false;
            if (name->empty()) return fail(itemAt, "empty button name");
            // Compares with the names already taken, so the later copy is the one reported:
            // ["jump", "fire", "jump"] fails at /buttons/2.
            if (map.isButton(*name)) return fail(itemAt, "'" + shown(*name) + "' is listed twice");
            map.buttons.push_back(*name);
        }
        return true;
    }

    // {NAME: BUTTON, ...}, each name read by `name`; after "buttons" in the file, so that the
    // buttons it binds are known.
    bool readBindings(const json& v, const At& at, NameReader name, const char* expected,
                      std::map<std::string, std::string, std::less<>>& out) {
        if (!v.is_object()) return fail(at, expected);
        for (auto& [key, value] : v.items()) {
            At keyAt = at + "/" + jsonPointerKey(key);
            // The key is wrapped as a JSON string so that the same name readers serve for keys and
            // for values. If it is refused the value is not read at all, which keeps the first
            // error from being overwritten.
            auto bound = (this->*name)(json(key), keyAt);
            auto button = bound ? buttonName(value, keyAt) : std::nullopt;
            if (!button) return false;
            // Stored under the name as the reader spelled it, not as the file did.
            out[*bound] = *button;
        }
        return true;
    }

    // [NAME, ...], each read by `name`.
    bool readList(const json& v, const At& at, NameReader name, const char* expected,
                  std::vector<std::string>& out) {
        if (!v.is_array()) return fail(at, expected);
        for (std::size_t i = 0; i < v.size(); ++i) {
            // The index becomes part of the pointer, so a bad second entry of a list at
            // /axes/turn/negative is reported at /axes/turn/negative/1.
            auto read = (this->*name)(v[i], at + "/" + std::to_string(i));
            if (!read) return false;
            out.push_back(*read);
        }
        return true;
    }

    bool readKeys(const json& v, const At& at) {
        return readBindings(v, at, &Reader::keyName, "expected an object of key names", map.keys);
    }

    bool readAxes(const json& v, const At& at) {
        if (!v.is_object()) return fail(at, "expected an object of axes");
        for (auto& [name, keys] : v.items()) {
            At axisAt = at + "/" + jsonPointerKey(name);
            if (name.empty()) return fail(axisAt, "empty axis name");
            // Built aside and moved into the map only once both lists have been read. An axis
            // given as an empty object still gets its entry, with no keys.
            InputMap::AxisKeys out;
            bool ok =
                object(keys, axisAt,
                       {{"negative", keyList(out.negative)}, {"positive", keyList(out.positive)}});
            if (!ok) return false;
            map.axes[name] = std::move(out);
        }
        return true;
    }

    bool readGamepad(const json& v, const At& at) {
        return object(v, at,
                      {{"buttons", of(&Reader::readControls)},
                       {"leftStick", stick(map.gamepad.left)},
                       {"rightStick", stick(map.gamepad.right)},
                       {"cycle", of(&Reader::readCycle)}});
    }

    bool readControls(const json& v, const At& at) {
        return readBindings(v, at, &Reader::controlName, "expected an object of gamepad buttons",
                            map.gamepad.buttons);
    }

    // {"move": {"x": AXIS, "y": AXIS}} or {"look": {...}}.
    Entry stick(InputMap::Stick& out) {
        return [this, &out](const json& v, const At& at) {
            // Both forms write to the same pair of axes, so a stick that has both is refused
            // before either is read.
            if (v.is_object() && v.contains("move") && v.contains("look"))
                return fail(at + "/look", "a stick moves or looks, and this one moves");
            // Set from the key that is present, before the axes are read. A value that is not an
            // object counts as not looking here, and object() then reports it.
            out.look = v.is_object() && v.contains("look");
            return object(v, at, {{"move", axisPair(out.axes)}, {"look", axisPair(out.axes)}});
        };
    }

    bool readCycle(const json& v, const At& at) {
        InputMap::Gamepad& pad = map.gamepad;
        const char* expected = "expected a list of at least one button";
        return object(v, at,
                      {{"next", control(pad.next)},
                       {"previous", control(pad.previous)},
                       {"buttons", [this, &pad, expected](const json& list, const At& listAt) {
                            // An empty list would leave nothing to step through. A value that is
                            // not a list falls through to readList, which fails with the same
                            // words.
                            if (list.is_array() && list.empty()) return fail(listAt, expected);
                            return readList(list, listAt, &Reader::buttonName, expected, pad.cycle);
                        }}});
    }
};

// Skips unbound names and those already in `out`, so devices that share an axis add it once.
void addPair(const InputMap::AxisPair& pair, std::vector<std::string>& out) {
    for (const std::string* name : {&pair.x, &pair.y})
        if (!name->empty() && std::find(out.begin(), out.end(), *name) == out.end())
            out.push_back(*name);
}

}  // namespace

void feedAxes(VirtualInput& input, const InputMap::AxisPair& axes, Vec2 value) {
    if (!axes.x.empty()) input.setAxis(axes.x, value.x);
    if (!axes.y.empty()) input.setAxis(axes.y, value.y);
}

std::optional<std::string> keyNameOf(std::string_view name) {
    // SDL needs a text that ends in a null character, which a string_view does not promise, hence
    // the copy.
    SDL_Keycode code = SDL_GetKeyFromName(std::string(name).c_str());
    if (code == SDLK_UNKNOWN) return std::nullopt;
    // The window feeds SDL_GetKeyName of the key pressed; the same spelling binds it.
    return std::string(SDL_GetKeyName(code));
}

// Stricter than keyNameOf: "left shift" does name a key, but this is false for it because the
// window feeds "Left Shift".
bool isKeyName(std::string_view name) {
    auto known = keyNameOf(name);
    return known && *known == name;
}

bool InputMap::isButton(std::string_view name) const {
    return std::find(buttons.begin(), buttons.end(), name) != buttons.end();
}

// The pointer refers into `keys`, so it holds only while that entry and the map live. The spelling
// must match exactly.
const std::string* InputMap::buttonOfKey(std::string_view keyName) const {
    auto it = keys.find(keyName);
    return it == keys.end() ? nullptr : &it->second;
}

std::vector<std::string> InputMap::lookAxes() const {
    std::vector<std::string> out;
    addPair(capturedLook, out);
    // A stick that moves is left out, because its tilt is a position and has to stay within
    // bounds.
    for (const Stick* s : {&gamepad.left, &gamepad.right})
        if (s->look) addPair(s->axes, out);
    addPair(touchLook, out);
    return out;
}

bool InputMap::feedsAxis(std::string_view name) const {
    std::vector<std::string> fed = lookAxes();
    for (const auto& [axis, keys] : axes) fed.push_back(axis);
    if (!wheelAxis.empty()) fed.push_back(wheelAxis);
    // Looking sticks are already in the list from lookAxes, and addPair passes over them; this
    // adds the axes of the moving ones.
    for (const Stick* s : {&gamepad.left, &gamepad.right}) addPair(s->axes, fed);
    addPair(touchStick, fed);
    return std::find(fed.begin(), fed.end(), name) != fed.end();
}

bool InputMap::feedsButton(std::string_view name) const {
    // Needed because an unbound wheel or mouse button is an empty string, which an empty name
    // would otherwise match.
    if (name.empty()) return false;
    auto bound = [name](const auto& bindings) {
        return std::any_of(bindings.begin(), bindings.end(),
                           [name](const auto& b) { return b.second == name; });
    };
    return bound(keys) || bound(gamepad.buttons) || name == wheelUp || name == wheelDown ||
           name == capturedLeft || name == capturedRight ||
           std::find(gamepad.cycle.begin(), gamepad.cycle.end(), name) != gamepad.cycle.end();
}

// `error` is written only on a fault and never cleared, so the caller must pass it in empty to
// tell a missing file from a bad one.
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
    // The first pass sees an object with "buttons" alone, still under its key, so that faults
    // point to /buttons. A document that is not an object skips this and is reported by the second
    // pass.
    if (doc.is_object() && doc.contains("buttons")) {
        json buttons = json::object();
        buttons["buttons"] = doc["buttons"];
        if (!reader.read(buttons)) {
            error = errorLine(where + ": " + reader.error);
            return {};
        }
        // Left in, the second pass would read the list again and refuse its first name as listed
        // twice.
        ordered.erase("buttons");
    }
    if (!reader.read(ordered)) {
        error = errorLine(where + ": " + reader.error);
        return {};
    }
    // The map is a member of a local, which a plain return would copy, so it is moved out
    // explicitly.
    return std::move(reader.map);
}

void installInputMap(Engine& engine) {
    std::string error;
    InputMap map = InputMap::load(engine.options().assetsDir / "input.json", error);
    if (!error.empty()) engine.log().write(Log::Level::Error, error);
    // Has to come before the next line, which moves the map away. After a fault the map is empty
    // and so is this list.
    engine.input().setLookAxes(map.lookAxes());
    engine.addModule(std::make_unique<InputMapModule>(std::move(map)));
}

const InputMap& inputMapOf(Engine& engine) {
    // Static, because the caller gets a reference that must stay valid after the return.
    static const InputMap kEmpty;
    auto* m = engine.module<InputMapModule>();
    return m ? m->map() : kEmpty;
}

}  // namespace rs::engine
