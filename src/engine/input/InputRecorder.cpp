/*
 * Records a run's input as script events and writes them out as a JSON recording. beginFrame notes
 * each frame's length, published compares the input with the values last recorded and adds events
 * for what changed, and click adds the clicks on named buttons. text puts a header with a checksum
 * before the events, and write saves that. gameDataHash condenses the game's JSON files into one
 * value.
 */
#include "engine/input/InputRecorder.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/input/Fnv.h"
#include "engine/world/JsonText.h"

namespace rs::engine {

namespace {

using Json = nlohmann::ordered_json;
using Kind = InputScript::Kind;
using Stamp = InputScript::Stamp;

InputScript::Event framed(long long frame, Kind kind) {
    InputScript::Event e;
    e.stamp = Stamp::Frame;
    e.frame = frame;
    e.kind = kind;
    return e;
}

Json point(Vec2 p) {
    return Json::array({p.x, p.y});
}

// These words are the keys under which eventJson stores an event. The switch has no default, so a
// compiler can warn when a new kind lacks its word.
const char* kindName(Kind kind) {
    switch (kind) {
        case Kind::Press:
            return "press";
        case Kind::Release:
            return "release";
        case Kind::Tap:
            return "tap";
        case Kind::Axis:
            return "axis";
        case Kind::KeyDown:
            return "keyDown";
        case Kind::KeyUp:
            return "keyUp";
        case Kind::PointerDown:
            return "pointerDown";
        case Kind::PointerUp:
            return "pointerUp";
        case Kind::Drag:
            return "drag";
        case Kind::Click:
            return "click";
        case Kind::PointerMove:
            return "pointerMove";
        case Kind::Screen:
            return "screen";
    }
    return "";
}

Json eventJson(const InputScript::Event& e) {
    // An ordered object keeps its keys as they are inserted, so a line starts with its frame and
    // then its kind: {"frame":12,"axis":"turn","value":1.0}.
    Json j;
    j[e.stamp == Stamp::AfterFrame ? "afterFrame" : "frame"] = e.frame;
    const char* kind = kindName(e.kind);
    switch (e.kind) {
        case Kind::PointerDown:
        case Kind::PointerUp:
        case Kind::PointerMove:
            j[kind] = point(e.from);
            if (e.delta) j["delta"] = point(*e.delta);
            j["pointer"] = e.pointer;
            break;
        case Kind::Screen:
            j[kind] = Json::array({e.width, e.height});
            break;
        case Kind::Axis:
            j[kind] = e.name;
            j["value"] = e.value;
            break;
        default:
            j[kind] = e.name;
            break;
    }
    return j;
}

template <class Switches>
void recordSwitches(long long frame, const Switches& switches, Kind down, Kind up,
                    std::vector<InputScript::Event>& out) {
    for (const auto& [name, s] : switches) {
        // A switch that is merely held, or merely up, gives no event; only the frame on which it
        // changes does.
        if (!s.pressed && !s.released) continue;
        InputScript::Event e = framed(frame, s.pressed ? down : up);
        e.name = name;
        out.push_back(std::move(e));
    }
}

}  // namespace

void InputRecorder::beginFrame(long long frame, double seconds) {
    frames_ = frame;
    // Equal steps in a row share one entry: lengths of 0.016, 0.016, 0.016 and 0.033 give [3,
    // 0.016] and [1, 0.033]. The comparison is exact, so no length is rounded into its
    // neighbour's.
    if (!steps_.empty() && steps_.back().second == seconds)
        ++steps_.back().first;
    else
        steps_.emplace_back(1, seconds);
}

void InputRecorder::published(long long frame, const VirtualInput& input, int width, int height) {
    // Comes first, so a new size stands ahead of the same frame's pointer positions. The
    // assignments inside also remember the size for the next comparison.
    if (width != width_ || height != height_) {
        Event e = framed(frame, Kind::Screen);
        e.width = width_ = width;
        e.height = height_ = height;
        add(std::move(e));
    }
    recordSwitches(frame, input.buttons_, Kind::Press, Kind::Release, events_);
    recordSwitches(frame, input.keys_, Kind::KeyDown, Kind::KeyUp, events_);
    for (const auto& [name, axis] : input.axes_) {
        // An axis not seen before counts as 0, so one that rests there adds nothing. Values of 0,
        // 0.5, 0.5 and 0 over four frames give two events, at the second and the fourth.
        auto [it, added] = axes_.try_emplace(name, 0.0f);
        if (it->second == axis.value) continue;
        it->second = axis.value;
        Event e = framed(frame, Kind::Axis);
        e.name = name;
        e.value = axis.value;
        add(std::move(e));
    }
    // The primary pointer moves while up too (a mouse hovering); a finger is only followed
    // while it touches and on the frame it lifts.
    const auto& m = input.pointer_;
    // The primary pointer is recorded here as id 0, which is why the loop below passes over that
    // id.
    pointer(frame, 0, {0, m.held, m.pressed, m.released, m.position, m.delta});
    for (const PointerState& p : input.pointers())
        if (p.id != 0) pointer(frame, p.id, p);
}

void InputRecorder::pointer(long long frame, int id, const PointerState& p) {
    // A new id starts at the origin, and the reference lets the assignment below update the stored
    // position.
    Vec2& at = pointerAt_[id];
    bool moved = p.position.x != at.x || p.position.y != at.y;
    // Checked apart from the position, since a movement can be reported while the position stays
    // where it was.
    bool dragged = p.delta.x != 0 || p.delta.y != 0;
    if (!p.pressed && !p.released && !moved && !dragged) return;
    Event e = framed(frame, p.pressed    ? Kind::PointerDown
                            : p.released ? Kind::PointerUp
                                         : Kind::PointerMove);
    e.from = at = p.position;
    e.pointer = id;
    if (dragged) e.delta = p.delta;
    add(std::move(e));
}

void InputRecorder::click(long long frame, bool inInputPhase, std::string_view name) {
    Event e;
    // A click outside the input phase is stamped as following its frame, which keeps apart two
    // moments that share a frame number.
    e.stamp = inInputPhase ? Stamp::Frame : Stamp::AfterFrame;
    e.frame = frame;
    e.kind = Kind::Click;
    e.name = name;
    add(std::move(e));
}

std::string InputRecorder::text(const Run& run) const {
    Json header;
    header["scene"] = run.scene;
    header["seed"] = run.seed;
    header["data"] = run.data;
    header["frames"] = frames_;
    Json steps = Json::array();
    for (auto& [count, seconds] : steps_) steps.push_back(Json::array({count, seconds}));
    header["steps"] = steps;
    header["autoplay"] = run.autoplay;
    header["window"] = run.window;
    // Filled by position, so the order must follow Recording's members. The events stay empty here
    // and go to the checksum separately, which saves a copy.
    InputScript::Recording r{run.scene, run.seed,     run.data,   frames_,
                             steps_,    run.autoplay, run.window, {}};
    header["checksum"] = recordingChecksum(r, events_);
    // One event a line, so a recording reads (and diffs) as a script.
    std::string out = "{\"recording\": " + header.dump() + ",\n\"events\": [";
    // The comma goes before each event but the first, so none trails after the last, and a run
    // with no events still gives a valid empty list.
    for (std::size_t i = 0; i < events_.size(); ++i)
        out += (i ? ",\n  " : "\n  ") + eventJson(events_[i]).dump();
    out += "\n]}\n";
    return out;
}

bool InputRecorder::write(const std::filesystem::path& file, const Run& run,
                          std::string& error) const {
    // Binary mode keeps line ends from being translated, so the file has the same bytes on every
    // platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text(run);
    // Closing flushes what is still buffered, so a full disk may show only now. The test after it
    // also catches a file that could not be opened.
    out.close();
    if (!out) {
        error = printable(file.string()) + ": cannot write the recording";
        return false;
    }
    return true;
}

std::string gameDataHash(const std::filesystem::path& assetsDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> files;
    // With an error code the walk does not throw: a missing directory or a failed step ends the
    // loop.
    for (fs::recursive_directory_iterator it(assetsDir, ec), end; !ec && it != end;
         it.increment(ec)) {
        // Names are kept relative and with forward slashes, so the hash does not depend on where
        // the assets lie or on the platform's separator.
        if (it->is_regular_file(ec) && it->path().extension() == ".json")
            files.push_back(it->path().lexically_relative(assetsDir).generic_string());
    }
    // A directory is walked in no set order, and the hash depends on order.
    std::sort(files.begin(), files.end());
    Fnv1a64 h;
    auto mix = [&h](std::string_view bytes) {
        h.bytes(bytes);
        h.byte(0xff);  // ends each part, so "ab"+"c" is not "a"+"bc"
    };
    for (const std::string& f : files) {
        std::ifstream in(assetsDir / f, std::ios::binary);
        std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The name is hashed along with the content, so renaming a file changes the result too.
        mix(f);
        mix(content);
    }
    return h.shown();
}

}  // namespace rs::engine
