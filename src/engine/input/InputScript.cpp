#include "engine/input/InputScript.h"

#include "engine/world/JsonText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

namespace rs::engine {

namespace {

using Json = nlohmann::json;
using Kind = InputScript::Kind;

// Thrown while reading a script and caught in parse(), so every check can stop at the first
// bad place without threading an error through each reader.
struct BadData {
    std::string where;  // JSON pointer; empty for the document itself
    std::string what;
};

[[noreturn]] void fail(std::string where, std::string what) {
    throw BadData{std::move(where), std::move(what)};
}

struct KindName {
    const char* name;
    Kind kind;
};

constexpr std::array<KindName, 10> kKinds{{{"press", Kind::Press},
                                           {"release", Kind::Release},
                                           {"tap", Kind::Tap},
                                           {"axis", Kind::Axis},
                                           {"keyDown", Kind::KeyDown},
                                           {"keyUp", Kind::KeyUp},
                                           {"pointerDown", Kind::PointerDown},
                                           {"pointerUp", Kind::PointerUp},
                                           {"drag", Kind::Drag},
                                           {"click", Kind::Click}}};

const KindName* kindNamed(std::string_view key) {
    for (const KindName& k : kKinds) {
        if (key == k.name) return &k;
    }
    return nullptr;
}

std::string kindList() {
    std::string list;
    for (const KindName& k : kKinds) {
        if (!list.empty()) list += ", ";
        list += '"' + std::string(k.name) + '"';
    }
    return list;
}

std::string child(const std::string& where, std::string_view key) {
    return where + '/' + jsonPointerKey(key);
}

std::string child(const std::string& where, std::size_t index) {
    return where + '/' + std::to_string(index);
}

bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

double readNumber(const Json& value, const std::string& where, const char* expected) {
    if (!value.is_number()) fail(where, expected);
    double number = value.get<double>();
    if (!std::isfinite(number)) fail(where, expected);
    return number;
}

std::string readName(const Json& value, const std::string& where) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        fail(where, "expected a name (a non-empty string)");
    }
    const auto& name = value.get_ref<const std::string&>();
    if (hasControlCharacter(name)) fail(where, "expected a name without control characters");
    return name;
}

Vec2 readPoint(const Json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) fail(where, "expected [x, y]");
    return {static_cast<float>(readNumber(value[0], child(where, 0), "expected a number")),
            static_cast<float>(readNumber(value[1], child(where, 1), "expected a number"))};
}

const Json& member(const Json& object, const char* key, const std::string& where,
                   const char* expected) {
    auto it = object.find(key);
    if (it == object.end()) fail(child(where, key), std::string("missing; ") + expected);
    return *it;
}

void readDrag(const Json& value, const std::string& where, InputScript::Event& event) {
    if (!value.is_object()) fail(where, R"(expected an object with "from", "to" and "seconds")");
    for (const auto& [key, ignored] : value.items()) {
        if (key != "from" && key != "to" && key != "seconds")
            fail(child(where, key), "unknown key");
    }
    event.from = readPoint(member(value, "from", where, "expected [x, y]"), child(where, "from"));
    event.to = readPoint(member(value, "to", where, "expected [x, y]"), child(where, "to"));
    const char* positive = "expected a number > 0";
    event.seconds =
        readNumber(member(value, "seconds", where, positive), child(where, "seconds"), positive);
    if (event.seconds <= 0) fail(child(where, "seconds"), positive);
}

// Finds the one kind key of an event; rejects keys that belong to no event at all.
const KindName& readKindKey(const Json& object, const std::string& where) {
    const KindName* found = nullptr;
    for (const auto& [key, ignored] : object.items()) {
        if (key == "at" || key == "value") continue;
        const KindName* kind = kindNamed(key);
        if (!kind) fail(child(where, key), "unknown key");
        if (found) {
            fail(child(where, key),
                 std::string("an event has one kind and this one already has \"") + found->name +
                     '"');
        }
        found = kind;
    }
    if (!found) fail(where, "expected one of " + kindList());
    return *found;
}

void readPayload(const Json& object, const KindName& kind, const std::string& where,
                 InputScript::Event& event) {
    const Json& payload = object.at(kind.name);
    std::string at = child(where, kind.name);
    switch (kind.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
            event.from = readPoint(payload, at);
            break;
        case Kind::Drag:
            readDrag(payload, at, event);
            break;
        default:
            event.name = readName(payload, at);
            break;
    }
    bool hasValue = object.contains("value");
    if (kind.kind == Kind::Axis) {
        const char* expected = "expected a number";
        const Json& value = member(object, "value", where, expected);
        event.value = static_cast<float>(readNumber(value, child(where, "value"), expected));
    } else if (hasValue) {
        fail(child(where, "value"), R"(only an "axis" event takes a value)");
    }
}

InputScript::Event readEvent(const Json& object, const std::string& where) {
    if (!object.is_object()) fail(where, "expected an object");
    const KindName& kind = readKindKey(object, where);
    const char* expected = "expected a number >= 0";
    InputScript::Event event;
    event.at = readNumber(member(object, "at", where, expected), child(where, "at"), expected);
    if (event.at < 0) fail(child(where, "at"), expected);
    event.kind = kind.kind;
    readPayload(object, kind, where, event);
    return event;
}

std::vector<InputScript::Event> readScript(const Json& document) {
    if (!document.is_object()) fail("", R"(expected an object with an "events" array)");
    for (const auto& [key, ignored] : document.items()) {
        if (key != "events") fail(child("", key), "unknown key");
    }
    const Json& list = member(document, "events", "", "expected an array");
    if (!list.is_array()) fail("/events", "expected an array");
    std::vector<InputScript::Event> events;
    events.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        events.push_back(readEvent(list[i], child("/events", i)));
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.at < b.at; });
    return events;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view fileName,
                                              std::string& error) {
    std::string file = printable(fileName);
    Json document;
    if (!parseJsonText(text, file, document, error)) return std::nullopt;
    try {
        InputScript script;
        script.events_ = readScript(document);
        return script;
    } catch (const BadData& bad) {
        error = file + ": " + (bad.where.empty() ? "" : printable(bad.where) + ": ") + bad.what;
        return std::nullopt;
    }
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string& error) {
    std::error_code ec;
    std::ifstream in;
    if (std::filesystem::is_regular_file(file, ec)) in.open(file, std::ios::binary);
    if (!in.is_open()) {
        error = printable(file.string()) + ": cannot open the file";
        return std::nullopt;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = printable(file.string()) + ": cannot read the file";
        return std::nullopt;
    }
    return parse(text, file.string(), error);
}

void InputScript::apply(double now, VirtualInput& input,
                        const std::function<bool(std::string_view)>& click) {
    for (const std::string& name : tapsToRelease_) input.setButton(name, false);
    tapsToRelease_.clear();
    if (drag_) advanceDrag(now, input);
    while (next_ < events_.size() && events_[next_].at <= now) {
        start(events_[next_++], now, input, click);
    }
}

bool InputScript::finished() const {
    return next_ == events_.size() && tapsToRelease_.empty() && !drag_;
}

void InputScript::start(const Event& event, double now, VirtualInput& input,
                        const std::function<bool(std::string_view)>& click) {
    switch (event.kind) {
        case Kind::Press:
            input.setButton(event.name, true);
            break;
        case Kind::Release:
            input.setButton(event.name, false);
            break;
        case Kind::Tap:
            input.setButton(event.name, true);
            tapsToRelease_.push_back(event.name);
            break;
        case Kind::Axis:
            input.setAxis(event.name, event.value);
            break;
        case Kind::KeyDown:
            input.setKey(event.name, true);
            break;
        case Kind::KeyUp:
            input.setKey(event.name, false);
            break;
        case Kind::PointerDown:
            input.setPointer(true, event.from);
            break;
        case Kind::PointerUp:
            input.setPointer(false, event.from);
            break;
        case Kind::Drag:
            // There is one pointer: a drag that starts while another runs ends that one first.
            if (drag_) input.setPointer(false, drag_->to);
            drag_ = Drag{event.from, event.to, event.at, event.seconds};
            input.setPointer(true, event.from);
            advanceDrag(now, input);
            break;
        case Kind::Click:
            if (!click || !click(event.name)) {
                if (log_) log_("input script: no button named \"" + excerpt(event.name) + '"');
            }
            break;
    }
}

void InputScript::advanceDrag(double now, VirtualInput& input) {
    double elapsed = now - drag_->start;
    if (elapsed >= drag_->seconds) {
        input.setPointer(false, drag_->to);
        drag_.reset();
    } else if (elapsed > 0) {
        auto t = static_cast<float>(elapsed / drag_->seconds);
        input.movePointer(drag_->from + (drag_->to - drag_->from) * t);
    }
}

}  // namespace rs::engine
