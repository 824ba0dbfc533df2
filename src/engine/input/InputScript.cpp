/*
 * Turns the JSON text of an input script into events and plays them into a VirtualInput, frame by
 * frame. Reading goes top down through small readers that throw BadData at the first bad place;
 * parse catches it and makes the one-line error. Parsed events are split by stamp into three
 * sorted lists, each with a cursor that only moves forward, so an event plays once. Each frame,
 * apply first releases earlier taps and moves running drags, then starts what is due;
 * applyAfterFrame plays the rest of that frame. Calls are expected with rising frames and times.
 */
#include "engine/input/InputScript.h"

#include "engine/input/Fnv.h"
#include "engine/world/JsonText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

namespace rs::engine {

namespace {

using Json = nlohmann::json;
using Kind = InputScript::Kind;

// Thrown while reading a script and caught in parse(), so every check can stop at the first
// bad place without threading an error through each reader.
struct BadData {
    // Built up by child() as the readers descend, for example "/events/3/at".
    std::string where;  // JSON pointer; empty for the document itself
    std::string what;
};

// Being noreturn, it can end a function that must return a value, as in readWhole, and code after
// a failed check may rely on what was checked.
[[noreturn]] void fail(std::string where, std::string what) {
    throw BadData{std::move(where), std::move(what)};
}

// One row of the table that maps between the key used in the JSON and the kind in memory, in both
// directions.
struct KindName {
    const char* name;
    Kind kind;
};

// A new kind needs a row here and the array size raised with it. A size larger than the list would
// leave rows with a null name, which kindNamed would then compare with a key.
constexpr std::array<KindName, 12> kKinds{{{"press", Kind::Press},
                                           {"release", Kind::Release},
                                           {"tap", Kind::Tap},
                                           {"axis", Kind::Axis},
                                           {"keyDown", Kind::KeyDown},
                                           {"keyUp", Kind::KeyUp},
                                           {"pointerDown", Kind::PointerDown},
                                           {"pointerUp", Kind::PointerUp},
                                           {"drag", Kind::Drag},
                                           {"click", Kind::Click},
                                           {"pointerMove", Kind::PointerMove},
                                           {"screen", Kind::Screen}}};

// The keys an event may carry beside its kind.
constexpr std::array<const char*, 6> kEventKeys{"at",    "frame", "afterFrame",
                                                "value", "delta", "pointer"};

// The comparison is by content, since a string_view is compared with each C string. A key that
// passes here is skipped by readKindKey and checked later by readStamp or readPayload.
bool isEventKey(std::string_view key) {
    return std::find(kEventKeys.begin(), kEventKeys.end(), key) != kEventKeys.end();
}

// Drag counts as a pointer kind because it may name its pointer. It takes no delta, so readPayload
// excludes it from that check separately.
bool isPointerKind(Kind kind) {
    return kind == Kind::PointerDown || kind == Kind::PointerUp || kind == Kind::PointerMove ||
           kind == Kind::Drag;
}

// A screen larger than this is not a screen.
constexpr long long kMaxScreenPixels = 16384;
// A frame longer than this is a stall, not a step: the window holds its own to 0.1 s.
constexpr double kMaxStepSeconds = 1;

// The reverse of kindNamed; unknownNames uses it to rebuild the JSON pointer of an event from its
// kind alone.
const char* nameOfKind(Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    return "";
}

// Null means that the key names no kind. Otherwise the result points into the constant table, so
// it stays valid after the JSON document is gone.
const KindName* kindNamed(std::string_view key) {
    for (const KindName& k : kKinds) {
        if (key == k.name) return &k;
    }
    return nullptr;
}

// Built from the table, so the error for an event without a kind lists new kinds without a change
// here.
std::string kindList() {
    std::string list;
    for (const KindName& k : kKinds) {
        if (!list.empty()) list += ", ";
        list += '"' + std::string(k.name) + '"';
    }
    return list;
}

// Extends a JSON pointer by one level. The key goes through jsonPointerKey because a raw '/' in it
// would read as a further level.
std::string child(const std::string& where, std::string_view key) {
    return where + '/' + jsonPointerKey(key);
}

// The array form: child("/events", 3) gives "/events/3". Indexes count from 0, as JSON pointers
// do.
std::string child(const std::string& where, std::size_t index) {
    return where + '/' + std::to_string(index);
}

// Tests for the ASCII control range and DEL only, so the bytes of UTF-8 text beyond ASCII pass.
bool hasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20 without this cast.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
}

// Takes integers as well as fractions, and refuses values that are not finite, so later
// comparisons such as `<= 0` are never made on a NaN. The caller's range rule comes after this
// call; `expected` serves as the message for both.
double readNumber(const Json& value, const std::string& where, const char* expected) {
    if (!value.is_number()) fail(where, expected);
    double number = value.get<double>();
    if (!std::isfinite(number)) fail(where, expected);
    return number;
}

// Both bounds are inclusive. A number written with a fraction or exponent, such as 3.0, is refused
// because the JSON library stores it as floating point. `high` must not be negative, since it is
// converted to unsigned below.
long long readWhole(const Json& value, const std::string& where, long long low, long long high) {
    std::string expected =
        "expected a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (value.is_number_unsigned()) {
        auto n = value.get<unsigned long long>();
        // The upper bound is tested while the value is still unsigned: 18446744073709551615 cast
        // to long long first would become -1 and miss this test. Once n is at most `high`, the
        // casts below keep its value.
        if (n > static_cast<unsigned long long>(high)) fail(where, expected);
        if (static_cast<long long>(n) < low) fail(where, expected);
        return static_cast<long long>(n);
    }
    // The library stores parsed non-negative integers as unsigned, so for parsed text this branch
    // meets the negative ones.
    if (value.is_number_integer()) {
        auto n = value.get<long long>();
        if (n < low || n > high) fail(where, expected);
        return n;
    }
    fail(where, expected);
}

// Used for button, key, axis and UI names as well as the recording's texts. The type is tested
// before get_ref, which throws the library's own exception on a mismatch, and parse does not catch
// that one.
std::string readName(const Json& value, const std::string& where) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
        fail(where, "expected a name (a non-empty string)");
    }
    const auto& name = value.get_ref<const std::string&>();
    if (hasControlCharacter(name)) fail(where, "expected a name without control characters");
    return name;
}

// Exactly two numbers are required. They are read as doubles and narrowed to float, and an error
// names the coordinate, such as "/events/0/pointerDown/1".
Vec2 readPoint(const Json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) fail(where, "expected [x, y]");
    return {static_cast<float>(readNumber(value[0], child(where, 0), "expected a number")),
            static_cast<float>(readNumber(value[1], child(where, 1), "expected a number"))};
}

// Looks up a required key. The error points at the place where the key should have been, one level
// below the object. The result refers into `object`, so it must not outlive the document.
const Json& member(const Json& object, const char* key, const std::string& where,
                   const char* expected) {
    auto it = object.find(key);
    if (it == object.end()) fail(child(where, key), std::string("missing; ") + expected);
    return *it;
}

// Unknown keys are refused before the required ones are read, so a misspelt "second" is reported
// as unknown instead of as a missing "seconds".
void readDrag(const Json& value, const std::string& where, InputScript::Event& event) {
    if (!value.is_object()) fail(where, R"(expected an object with "from", "to" and "seconds")");
    for (const auto& [key, ignored] : value.items()) {
        if (key != "from" && key != "to" && key != "seconds")
            fail(child(where, key), "unknown key");
    }
    event.from = readPoint(member(value, "from", where, "expected [x, y]"), child(where, "from"));
    event.to = readPoint(member(value, "to", where, "expected [x, y]"), child(where, "to"));
    const char* positive = "expected a number > 0";
    // readNumber only ensures a finite number; the test after it adds that a drag must last longer
    // than zero.
    event.seconds =
        readNumber(member(value, "seconds", where, positive), child(where, "seconds"), positive);
    if (event.seconds <= 0) fail(child(where, "seconds"), positive);
}

// Finds the one kind key of an event; rejects keys that belong to no event at all.
const KindName& readKindKey(const Json& object, const std::string& where) {
    // Remembers the first kind met so that a second one can be named in the error. The library
    // walks object keys in alphabetical order, so an event with "tap" and "press" fails at "tap",
    // whatever their order in the file.
    const KindName* found = nullptr;
    for (const auto& [key, ignored] : object.items()) {
        if (isEventKey(key)) continue;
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

// Reads what the kind key holds, then the optional keys that only some kinds may carry. A key on
// the wrong kind is an error and not ignored, so a script cannot ask for something that has no
// effect on that kind.
void readPayload(const Json& object, const KindName& kind, const std::string& where,
                 InputScript::Event& event) {
    // Cannot miss: readKindKey found this very key in the object.
    const Json& payload = object.at(kind.name);
    std::string at = child(where, kind.name);
    switch (kind.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove:
            event.from = readPoint(payload, at);
            break;
        case Kind::Drag:
            readDrag(payload, at, event);
            break;
        case Kind::Screen:
            if (!payload.is_array() || payload.size() != 2) fail(at, "expected [width, height]");
            // The limits of 1 and kMaxScreenPixels also make the narrowing to int lossless.
            event.width =
                static_cast<int>(readWhole(payload[0], child(at, 0), 1, kMaxScreenPixels));
            event.height =
                static_cast<int>(readWhole(payload[1], child(at, 1), 1, kMaxScreenPixels));
            break;
        default:
            event.name = readName(payload, at);
            break;
    }
    // "value" is required for an axis and refused for every other kind, so it is looked up through
    // member() only in the axis case.
    bool hasValue = object.contains("value");
    if (kind.kind == Kind::Axis) {
        const char* expected = "expected a number";
        const Json& value = member(object, "value", where, expected);
        event.value = static_cast<float>(readNumber(value, child(where, "value"), expected));
    } else if (hasValue) {
        fail(child(where, "value"), R"(only an "axis" event takes a value)");
    }
    if (auto it = object.find("delta"); it != object.end()) {
        if (!isPointerKind(kind.kind) || kind.kind == Kind::Drag)
            fail(child(where, "delta"), "only a pointer event takes a delta");
        event.delta = readPoint(*it, child(where, "delta"));
    }
    // Pointer 0 is the primary pointer (the mouse); touches have ids from 1, several at once,
    // each with its own recorded movement.
    if (auto it = object.find("pointer"); it != object.end()) {
        if (!isPointerKind(kind.kind))
            fail(child(where, "pointer"), "only a pointer event names a pointer");
        event.pointer = static_cast<int>(
            readWhole(*it, child(where, "pointer"), 0, VirtualInput::kMaxPointers - 1));
    }
}

// Exactly one of "at", "frame" and "afterFrame" says when the event plays.
void readStamp(const Json& object, const std::string& where, long long lastFrame,
               InputScript::Event& event) {
    // Set to the stamp key that was found. A second one is refused even if both would mean the
    // same moment.
    const char* found = nullptr;
    for (const char* key : {"at", "frame", "afterFrame"}) {
        if (!object.contains(key)) continue;
        if (found)
            fail(child(where, key),
                 std::string("an event has one time and this one already has \"") + found + '"');
        found = key;
    }
    const char* expected = "expected a number >= 0";
    // With no stamp at all this branch is taken too, and member() then reports the missing "at".
    // The event keeps its default stamp, Time.
    if (!found || std::string_view(found) == "at") {
        event.at = readNumber(member(object, "at", where, expected), child(where, "at"), expected);
        if (event.at < 0) fail(child(where, "at"), expected);
        return;
    }
    bool after = std::string_view(found) == "afterFrame";
    event.stamp = after ? InputScript::Stamp::AfterFrame : InputScript::Stamp::Frame;
    // "frame" starts at 1, but "afterFrame" may be 0, which means before the first frame. The top
    // is the recording's length, or kMaxFrames for a script without a recording.
    event.frame = readWhole(object.at(found), child(where, found), after ? 0 : 1, lastFrame);
}

// The stamp is read before the payload because the check between them needs it: pointerMove and
// screen are allowed only with "frame" or "afterFrame".
InputScript::Event readEvent(const Json& object, const std::string& where, long long lastFrame) {
    if (!object.is_object()) fail(where, "expected an object");
    const KindName& kind = readKindKey(object, where);
    InputScript::Event event;
    readStamp(object, where, lastFrame, event);
    event.kind = kind.kind;
    if ((kind.kind == Kind::PointerMove || kind.kind == Kind::Screen) &&
        event.stamp == InputScript::Stamp::Time)
        fail(child(where, kind.name),
             R"(only a frame-stamped event may be a ")" + std::string(kind.name) + '"');
    readPayload(object, kind, where, event);
    return event;
}

// An absent flag is false; one that is present must be a real boolean, so 0, 1 or "true" fail.
bool readFlag(const Json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end()) return false;
    if (!it->is_boolean()) fail(child(where, key), "expected true or false");
    return it->get<bool>();
}

// Reads the time steps, run-length coded, and ensures that they cover the recording exactly. With
// 5 frames, [[3, 0.016], [2, 0.02]] gives frames 1 to 3 a step of 0.016 and frames 4 and 5 one of
// 0.02.
std::vector<std::pair<long long, double>> readSteps(const Json& list, const std::string& where,
                                                    long long frames) {
    if (!list.is_array()) fail(where, "expected an array of [frames, seconds]");
    std::vector<std::pair<long long, double>> steps;
    long long total = 0;
    const std::string seconds =
        "expected a number of seconds > 0 and at most " + std::to_string(int(kMaxStepSeconds));
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string at = child(where, i);
        const Json& run = list[i];
        if (!run.is_array() || run.size() != 2) fail(at, "expected [frames, seconds]");
        // The most a run may hold is what earlier runs left over: 5 for the first run of the
        // example, then 2. The total therefore never passes `frames` and cannot overflow.
        long long count = readWhole(run[0], child(at, 0), 1, frames - total);
        double s = readNumber(run[1], child(at, 1), seconds.c_str());
        if (s <= 0 || s > kMaxStepSeconds) fail(child(at, 1), seconds);
        total += count;
        steps.emplace_back(count, s);
    }
    // Only a shortfall can reach this point, since an excess fails in the loop.
    if (total != frames)
        fail(where, "the runs add up to " + std::to_string(total) + " frames, not the " +
                        std::to_string(frames) + " of \"frames\"");
    return steps;
}

// Reads the header and checks each field by itself. Whether the checksum matches is left to
// checkRecording, which needs the events.
InputScript::Recording readRecording(const Json& header) {
    const std::string where = "/recording";
    if (!header.is_object()) fail(where, "expected an object");
    for (const auto& [key, ignored] : header.items()) {
        if (key != "scene" && key != "seed" && key != "data" && key != "frames" && key != "steps" &&
            key != "autoplay" && key != "window" && key != "checksum")
            fail(child(where, key), "unknown key");
    }
    InputScript::Recording r;
    r.scene =
        readName(member(header, "scene", where, "expected a scene name"), child(where, "scene"));
    const Json& seed = member(header, "seed", where, "expected a whole number >= 0");
    // The seed may use all 64 unsigned bits, more than readWhole can return, so it has its own
    // check. The second half admits a non-negative number that is stored as signed.
    if (!seed.is_number_unsigned() && !(seed.is_number_integer() && seed.get<long long>() >= 0))
        fail(child(where, "seed"), "expected a whole number from 0 to 18446744073709551615");
    r.seed = seed.get<uint64_t>();
    r.data =
        readName(member(header, "data", where, "expected the data hash"), child(where, "data"));
    if (r.data.size() > 64) fail(child(where, "data"), "expected a hash of at most 64 characters");
    // Must come before the steps, whose sum is checked against it.
    r.frames = readWhole(member(header, "frames", where, "expected a whole number"),
                         child(where, "frames"), 1, InputScript::kMaxFrames);
    r.steps = readSteps(member(header, "steps", where, "expected an array"), child(where, "steps"),
                        r.frames);
    r.autoplay = readFlag(header, "autoplay", where);
    r.window = readFlag(header, "window", where);
    // A missing checksum is no error yet: it stays empty and checkRecording refuses it once the
    // events have been read.
    if (auto it = header.find("checksum"); it != header.end()) {
        r.checksum = readName(*it, child(where, "checksum"));
        if (r.checksum.size() > 64)
            fail(child(where, "checksum"), "expected a checksum of at most 64 characters");
    }
    return r;
}

// After the events, so that a fault in them is named at its place rather than as damage.
void checkRecording(const InputScript::Recording& r,
                    const std::vector<InputScript::Event>& events) {
    const std::string where = "/recording/checksum";
    if (r.checksum.empty())
        fail(where,
             "missing; a recording carries the checksum of its events (one made before "
             "recordings had checksums cannot be played: record it again)");
    // The sum is taken over parsed values and not over the file's text, so other spacing or key
    // order in the JSON does not break it.
    if (r.checksum != recordingChecksum(r, events))
        fail(where, "does not match the recording, which is damaged and is not played");
}

// The events are still in one list and in file order here, which the checksum depends on; parse
// splits them afterwards.
struct ScriptData {
    std::vector<InputScript::Event> events;
    std::optional<InputScript::Recording> recording;
};

ScriptData readScript(const Json& document) {
    if (!document.is_object()) fail("", R"(expected an object with an "events" array)");
    for (const auto& [key, ignored] : document.items()) {
        if (key != "events" && key != "recording") fail(child("", key), "unknown key");
    }
    ScriptData data;
    if (auto it = document.find("recording"); it != document.end())
        data.recording = readRecording(*it);
    // The header is read first because its frame count limits the stamps of all the events.
    long long lastFrame = data.recording ? data.recording->frames : InputScript::kMaxFrames;
    const Json& list = member(document, "events", "", "expected an array");
    if (!list.is_array()) fail("/events", "expected an array");
    data.events.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        data.events.push_back(readEvent(list[i], child("/events", i), lastFrame));
        // Kept because sorting and splitting lose the file order, and unknownNames has to name the
        // event's place in the file.
        data.events.back().place = i;
    }
    if (data.recording) checkRecording(*data.recording, data.events);
    return data;
}

}  // namespace

// The script is returned only when everything was read and checked; a failure gives nullopt and
// sets `error`, with no partial script.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string_view fileName,
                                              std::string& error) {
    // Stored in the script as well, so later messages name the file as the parse errors do.
    std::string file = printable(fileName);
    Json document;
    if (!parseJsonText(text, file, document, error)) return std::nullopt;
    try {
        ScriptData data = readScript(document);
        InputScript script;
        script.file_ = file;
        for (Event& e : data.events) {
            auto& list = e.stamp == Stamp::Time    ? script.events_
                         : e.stamp == Stamp::Frame ? script.framed_
                                                   : script.afterFrame_;
            list.push_back(std::move(e));
        }
        // Stable, so events with equal times play in file order: a press and a release both at 1.0
        // stay in the order written.
        std::stable_sort(script.events_.begin(), script.events_.end(),
                         [](const auto& a, const auto& b) { return a.at < b.at; });
        for (auto* list : {&script.framed_, &script.afterFrame_})
            std::stable_sort(list->begin(), list->end(),
                             [](const auto& a, const auto& b) { return a.frame < b.frame; });
        script.recording_ = std::move(data.recording);
        if (script.recording_) {
            // Running totals turn the runs into last frame numbers: counts 3 and 2 give 3 and 5.
            // recordedStep searches this list, which rises strictly because every count is at
            // least 1.
            long long end = 0;
            for (auto& [count, seconds] : script.recording_->steps)
                script.stepEnds_.push_back(end += count);
        }
        return script;
    } catch (const BadData& bad) {
        error = errorLine(file + ": " + (bad.where.empty() ? "" : bad.where + ": ") + bad.what);
        return std::nullopt;
    }
}

std::optional<InputScript> InputScript::load(const std::filesystem::path& file,
                                             std::string& error) {
    // With an error_code the file test returns false instead of throwing, so a missing path and a
    // directory both end in the "cannot open" error.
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

// For callers that count no frames. Frame 0 lies before every frame stamp, and "afterFrame" 0
// waits for frame 1, so only timed events play here; a script with frame-stamped events never
// becomes finished this way.
void InputScript::apply(double now, VirtualInput& input,
                        const std::function<bool(std::string_view)>& click) {
    apply(0, now, input, Hooks{click, {}});
}

// The order matters. Taps from the previous call go up before new events start, so a button tapped
// in two frames running is released in between. Drags move before events too, so one that has run
// out lets go of its pointer before a new event uses it.
void InputScript::apply(long long frame, double now, VirtualInput& input, const Hooks& hooks) {
    for (const std::string& name : tapsToRelease_) input.setButton(name, false);
    tapsToRelease_.clear();
    advanceDrags(now, input);
    // Taps after a frame that never ran (frame 0, before the first) play before this one.
    playFramed(afterFrame_, nextAfterFrame_, frame - 1, now, input, hooks);
    // Both frame lists play before the timed events. A late call catches up: everything stamped at
    // or before this frame starts now, in order.
    playFramed(framed_, nextFramed_, frame, now, input, hooks);
    while (next_ < events_.size() && events_[next_].at <= now) {
        start(events_[next_++], now, input, hooks);
    }
}

// Shares its cursor with apply, so what plays here is not played again at the next frame's start;
// what was left over because this call was skipped plays there.
void InputScript::applyAfterFrame(long long frame, VirtualInput& input, const Hooks& hooks) {
    playFramed(afterFrame_, nextAfterFrame_, frame, 0, input, hooks);
}

// `next` is the list's own cursor, passed by reference and moved before the event starts. The list
// must be sorted by frame, since the loop stops at the first event beyond `upTo`.
void InputScript::playFramed(std::vector<Event>& list, std::size_t& next, long long upTo,
                             double now, VirtualInput& input, const Hooks& hooks) {
    while (next < list.size() && list[next].frame <= upTo) start(list[next++], now, input, hooks);
}

// Having no events left is not enough: a tap in the last frame still needs one more apply to
// release its button, and a running drag needs its end.
bool InputScript::finished() const {
    return next_ == events_.size() && nextFramed_ == framed_.size() &&
           nextAfterFrame_ == afterFrame_.size() && tapsToRelease_.empty() && drags_.empty();
}

// Finds the first run whose last frame is not before `frame`. With ends 3 and 5, frame 3 gives the
// first run, frame 4 the second and frame 6 nothing. Without the test for frames below 1, frame 0
// would get the first run's step.
std::optional<double> InputScript::recordedStep(long long frame) const {
    if (!recording_ || frame < 1) return std::nullopt;
    auto it = std::lower_bound(stepEnds_.begin(), stepEnds_.end(), frame);
    if (it == stepEnds_.end()) return std::nullopt;
    return recording_->steps[static_cast<std::size_t>(it - stepEnds_.begin())].second;
}

// Plays one event at once. Most kinds are done with that; a tap and a drag leave work for later
// calls, in tapsToRelease_ and drags_.
void InputScript::start(const Event& event, double now, VirtualInput& input, const Hooks& hooks) {
    switch (event.kind) {
        case Kind::Press:
            input.setButton(event.name, true);
            break;
        case Kind::Release:
            input.setButton(event.name, false);
            break;
        case Kind::Tap:
            input.setButton(event.name, true);
            // Released at the start of the next apply, so the button stays down for the input of
            // one frame.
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
            input.setPointer(event.pointer, true, event.from);
            // Frame-stamped events state the movement themselves, with zero when "delta" is
            // absent; timed ones set no delta here.
            if (event.stamp != Stamp::Time)
                input.setPointerDelta(event.pointer, event.delta.value_or(Vec2{}));
            break;
        case Kind::PointerUp:
            input.setPointer(event.pointer, false, event.from);
            if (event.stamp != Stamp::Time)
                input.setPointerDelta(event.pointer, event.delta.value_or(Vec2{}));
            break;
        case Kind::PointerMove:
            input.movePointer(event.pointer, event.from);
            input.setPointerDelta(event.pointer, event.delta.value_or(Vec2{}));
            break;
        case Kind::Screen:
            // The overload of apply without a frame passes no such hook, hence the test.
            if (hooks.resizeScreen) hooks.resizeScreen(event.width, event.height);
            break;
        case Kind::Drag: {
            // A pointer makes one drag at a time: a new drag of the same pointer ends the one
            // it was making; drags of other pointers go on beside it.
            auto it = drags_.find(event.pointer);
            // The old drag lets go at its own end point, even when it had not got there yet.
            if (it != drags_.end()) input.setPointer(event.pointer, false, it->second.to);
            // A timed drag starts at its scheduled time and not at `now`, so a late frame does not
            // lengthen it. A drag at 1.0 lasting 0.5 that starts at 1.1 is pressed at `from` and
            // moved a fifth of the way in this same call.
            drags_[event.pointer] = Drag{event.from, event.to, event.at, event.seconds};
            input.setPointer(event.pointer, true, event.from);
            advanceDrags(now, input);
            break;
        }
        case Kind::Click:
            // An empty click hook counts as a missing button. Either way the script goes on, and
            // the name is only logged.
            if (!hooks.click || !hooks.click(event.name)) {
                if (log_) log_("input script: no button named \"" + excerpt(event.name) + '"');
            }
            break;
    }
}

namespace {

// The sorts of name an event carries that the input map knows. Pointer events carry none, and
// neither does a click: a click on a missing UI button is told when it plays.
enum class Sort { None, Button, Axis, Key };

// Groups the kinds by the vocabulary function that can check their name. A new kind that carries
// such a name must be added here, or unknownNames passes over it.
Sort sortOf(Kind kind) {
    switch (kind) {
        case Kind::Press:
        case Kind::Release:
        case Kind::Tap:
            return Sort::Button;
        case Kind::Axis:
            return Sort::Axis;
        case Kind::KeyDown:
        case Kind::KeyUp:
            return Sort::Key;
        default:
            return Sort::None;
    }
}

// The default case stands for Key, since unknownNames skips Sort::None before it calls this.
std::string unknown(Sort sort, std::string_view name) {
    std::string quoted = "'" + excerpt(name) + "'";
    switch (sort) {
        case Sort::Button:
            return "unknown button " + quoted + " (not in the input map's buttons)";
        case Sort::Axis:
            return "unknown axis " + quoted + " (nothing in the input map feeds it)";
        default:
            return "unknown key name " + quoted + " (no key is called so)";
    }
}

}  // namespace

std::vector<std::string> InputScript::unknownNames(const Vocabulary& known) const {
    // Pointers avoid copying the events; they stay valid because nothing changes the three lists
    // during this call.
    std::vector<const Event*> all;
    for (const auto* list : {&events_, &framed_, &afterFrame_})
        for (const Event& e : *list) all.push_back(&e);
    // Brings the three lists back into file order. Places are unique, so a plain sort is enough.
    std::sort(all.begin(), all.end(),
              [](const Event* a, const Event* b) { return a->place < b->place; });
    std::vector<std::string> lines;
    std::set<std::pair<Sort, std::string>> told;  // each name once, at its first place
    for (const Event* e : all) {
        Sort sort = sortOf(e->kind);
        if (sort == Sort::None) continue;
        const auto& knows = sort == Sort::Button ? known.button
                            : sort == Sort::Axis ? known.axis
                                                 : known.key;
        // A vocabulary function left empty turns the check off for its sort. The insertion comes
        // last, so only unknown names are remembered, and a name used both as a button and as a
        // key is reported once for each.
        if (!knows || knows(e->name) || !told.emplace(sort, e->name).second) continue;
        lines.push_back(file_ + ": /events/" + std::to_string(e->place) + '/' +
                        nameOfKind(e->kind) + ": " + unknown(sort, e->name) +
                        "; it plays into nothing");
    }
    return lines;
}

// Moves each running drag to where it belongs at `now`, and releases the pointer when its time is
// up. A long frame can take a drag from its press straight to its end, with no move between.
void InputScript::advanceDrags(double now, VirtualInput& input) {
    for (auto it = drags_.begin(); it != drags_.end();) {
        const Drag& d = it->second;
        double elapsed = now - d.start;
        if (elapsed >= d.seconds) {
            // The release uses `to` itself, so the drag ends exactly there whatever the frame
            // times were.
            input.setPointer(it->first, false, d.to);
            // erase returns the next element, so the loop must not step again; hence the
            // `continue` before `++it`.
            it = drags_.erase(it);
            continue;
        }
        // From (0, 0) to (100, 0) in 0.5 seconds with 0.2 elapsed, the pointer goes to (40, 0).
        // Before the start time it stays where it was pressed.
        if (elapsed > 0)
            input.movePointer(it->first,
                              d.from + (d.to - d.from) * static_cast<float>(elapsed / d.seconds));
        ++it;
    }
}

// The fields and their order are part of the recording format: adding, dropping or swapping one
// changes the sum, and checkRecording then refuses existing recordings. The header's own checksum
// and the events' `place` are left out.
std::string recordingChecksum(const InputScript::Recording& header,
                              const std::vector<InputScript::Event>& events) {
    Fnv1a64 h;
    auto point = [&h](Vec2 p) {
        h.number(p.x);
        h.number(p.y);
    };
    h.text(header.scene);
    h.whole(header.seed);
    h.text(header.data);
    h.whole(static_cast<uint64_t>(header.frames));
    // The length goes in before the items, so the end of the steps is marked in the hashed data;
    // the events do the same.
    h.whole(header.steps.size());
    for (const auto& [count, seconds] : header.steps) {
        h.whole(static_cast<uint64_t>(count));
        h.number(seconds);
    }
    h.whole(header.autoplay);
    h.whole(header.window);
    h.whole(events.size());
    for (const InputScript::Event& e : events) {
        h.whole(static_cast<uint64_t>(e.stamp));
        h.number(e.at);
        h.whole(static_cast<uint64_t>(e.frame));
        // Enums are hashed by their number, so reordering Kind or Stamp would invalidate existing
        // recordings. New values belong at the end.
        h.whole(static_cast<uint64_t>(e.kind));
        h.text(e.name);
        h.number(e.value);
        point(e.from);
        point(e.to);
        h.number(e.seconds);
        // Hashed apart from the value, so an absent delta and a delta of (0, 0) give different
        // sums.
        h.whole(e.delta.has_value());
        point(e.delta.value_or(Vec2{}));
        h.whole(static_cast<uint64_t>(e.pointer));
        h.whole(static_cast<uint64_t>(e.width));
        h.whole(static_cast<uint64_t>(e.height));
    }
    return h.shown();
}

}  // namespace rs::engine
