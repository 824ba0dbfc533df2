/*
 * Tests the input script from its text to what a game would read from it. The parse tests feed
 * JSON to InputScript::parse and compare the one-line error, or check the events and recorded
 * frame lengths that come out. The name and load tests cover warnings about unknown names and
 * reading from disk. The play tests run a script through Player frame by frame, and record and
 * framesWhere turn what VirtualInput shows into lists indexed by frame. Expected frame numbers
 * follow from one rule: what apply puts in during one frame is read after the next beginFrame.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/world/JsonText.h"
#include "support/TestEngine.h"

namespace rs::engine {
namespace {

// An event time in seconds times 60 is the frame on which it falls due, so 1.5 s is frame 90. The
// frame numbers expected below are worked out from this rate and must change with it.
constexpr int kFps = 60;

// A failed parse is reported with its error and then yields an empty script, so the calling test
// carries on without dereferencing an empty optional.
InputScript parsed(std::string_view text) {
    std::string error;
    auto script = InputScript::parse(text, "input.json", error);
    EXPECT_TRUE(script) << error;
    return script ? *script : InputScript{};
}

// Plays a script the way the engine does, one frame every 1/60 s: begin the frame, then apply.
struct Player {
    InputScript script;
    VirtualInput input;
    // The names the click callback answers true for. A test may fill this after construction,
    // since the callback looks here at the moment of the click.
    std::set<std::string, std::less<>> uiButtons;
    std::vector<std::string> clicks, log;

    // The log callback keeps a pointer to this Player, so a Player must stay where it was built: a
    // copy or a move would go on logging into the original object.
    explicit Player(std::string_view text) : script(parsed(text)) {
        script.setLog([this](std::string_view line) { log.emplace_back(line); });
    }

    // Dividing the index, instead of adding up steps of 1/60, gives frame 126 the same double that
    // 2.1 parses to. With a running sum, rounding could push an event one frame late.
    void frame(int index) { frameAt(static_cast<double>(index) / kFps); }

    void frameAt(double now) {
        // The order matters. beginFrame brings in what the previous apply queued, and apply then
        // queues for the next frame, so an event due at time 0 is applied on frame 0 and first
        // seen on frame 1.
        input.beginFrame();
        script.apply(now, input, [this](std::string_view name) {
            // The name is noted before the answer is given, so clicks also holds names that match
            // no button. A false answer is what leads the script to log the missing button.
            clicks.emplace_back(name);
            return uiButtons.contains(name);
        });
    }
};

// What `read` shows on each of the frames 0..lastFrame.
template <typename T>
std::vector<T> record(std::string_view text, int lastFrame,
                      const std::function<T(const VirtualInput&)>& read) {
    // Each call plays the script afresh from frame 0, so several reads of the same text can't
    // disturb each other.
    Player player(text);
    std::vector<T> seen;
    for (int f = 0; f <= lastFrame; ++f) {
        player.frame(f);
        // Reading comes after apply, yet shows what was queued on the frame before. The element's
        // index is its frame number because frame 0 is recorded too.
        seen.push_back(read(player.input));
    }
    return seen;
}

// Reduces a yes-or-no reading to the frame numbers where it was true, so a test compares a whole
// run at once and also catches a press that shows up on an extra frame.
std::vector<int> framesWhere(std::string_view text, int lastFrame,
                             const std::function<bool(const VirtualInput&)>& read) {
    // T has to be spelled out, because a lambda can't be matched to std::function<T(...)> by
    // template deduction.
    std::vector<bool> seen = record<bool>(text, lastFrame, read);
    std::vector<int> frames;
    for (int f = 0; f <= lastFrame; ++f) {
        if (seen[f]) frames.push_back(f);
    }
    return frames;
}

// Both ends are included, so range(61, 90) is 30 frames; a first above last gives an empty list.
std::vector<int> range(int first, int last) {
    std::vector<int> frames;
    for (int f = first; f <= last; ++f) frames.push_back(f);
    return frames;
}

TEST(InputScriptParse, RejectsBadDataWithOneLineNamingTheFileAndThePlace) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {R"([])", R"(input.json: expected an object with an "events" array)"},
        {R"({})", "input.json: /events: missing; expected an array"},
        {R"({"events": {}})", "input.json: /events: expected an array"},
        {R"({"events": [], "speed": 2})", "input.json: /speed: unknown key"},
        {R"({"events": [3]})", "input.json: /events/0: expected an object"},
        {R"({"events": [{"press": "A"}]})",
         "input.json: /events/0/at: missing; expected a number >= 0"},
        {R"({"events": [{"at": 0, "press": "A"}, {"at": -0.5, "press": "A"}]})",
         "input.json: /events/1/at: expected a number >= 0"},
        {R"({"events": [{"at": "1", "press": "A"}]})",
         "input.json: /events/0/at: expected a number >= 0"},
        {R"({"events": [{"at": 1}]})",
         R"(input.json: /events/0: expected one of "press", "release", "tap", "axis", )"
         R"("keyDown", "keyUp", "pointerDown", "pointerUp", "drag", "click", "pointerMove", )"
         R"("screen")"},
        {R"({"events": [{"at": 1, "press": "A", "tap": "B"}]})",
         R"(input.json: /events/0/tap: an event has one kind and this one already has "press")"},
        {R"({"events": [{"at": 1, "press": "A", "hold": 2}]})",
         "input.json: /events/0/hold: unknown key"},
        {R"({"events": [{"at": 1, "press": "A", "a/b~c": 2}]})",
         "input.json: /events/0/a~1b~0c: unknown key"},
        {R"({"events": [{"at": 1, "press": "A", "x\ny": 2}]})",
         R"(input.json: /events/0/x\u000ay: unknown key)"},
        {R"({"events": [{"at": 1, "press": 3}]})",
         "input.json: /events/0/press: expected a name (a non-empty string)"},
        {R"({"events": [{"at": 1, "click": ""}]})",
         "input.json: /events/0/click: expected a name (a non-empty string)"},
        {R"({"events": [{"at": 1, "keyDown": "Q\nR"}]})",
         "input.json: /events/0/keyDown: expected a name without control characters"},
        {R"({"events": [{"at": 1, "axis": "Horizontal"}]})",
         "input.json: /events/0/value: missing; expected a number"},
        {R"({"events": [{"at": 1, "axis": "Horizontal", "value": true}]})",
         "input.json: /events/0/value: expected a number"},
        {R"({"events": [{"at": 1, "press": "A", "value": 1}]})",
         R"(input.json: /events/0/value: only an "axis" event takes a value)"},
        {R"({"events": [{"at": 1, "pointerDown": [1]}]})",
         "input.json: /events/0/pointerDown: expected [x, y]"},
        {R"({"events": [{"at": 1, "pointerUp": {"x": 1, "y": 2}}]})",
         "input.json: /events/0/pointerUp: expected [x, y]"},
        {R"({"events": [{"at": 1, "pointerDown": [1, "2"]}]})",
         "input.json: /events/0/pointerDown/1: expected a number"},
        {R"({"events": [{"at": 1, "drag": [1, 2]}]})",
         R"(input.json: /events/0/drag: expected an object with "from", "to" and "seconds")"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "seconds": 1}}]})",
         "input.json: /events/0/drag/to: missing; expected [x, y]"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, "a"], "seconds": 1}}]})",
         "input.json: /events/0/drag/to/1: expected a number"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 0}}]})",
         "input.json: /events/0/drag/seconds: expected a number > 0"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "seconds": -2}}]})",
         "input.json: /events/0/drag/seconds: expected a number > 0"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, 1]}}]})",
         "input.json: /events/0/drag/seconds: missing; expected a number > 0"},
        {R"({"events": [{"at": 1, "drag": {"from": [0, 0], "to": [1, 1], "seconds": 1,)"
         R"( "speed": 3}}]})",
         "input.json: /events/0/drag/speed: unknown key"},
    };
    for (const Case& c : cases) {
        // A fresh string for each case keeps an error left by the previous one from passing for
        // this one's.
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "input.json", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

// A recording of frames 1 to 10 with two events, and its checksum.
std::string signedRecording() {
    // The two runs, 4 frames and 6 frames, have to add up to the 10 frames given before them,
    // since the parser refuses a header whose runs don't.
    InputScript::Recording r{"Main", 7, "fnv1a64:00", 10, {{4, 0.02}, {6, 0.015}}, false,
                             false,  {}};
    // These events repeat by hand what the JSON below says, in the order of the text. The checksum
    // is computed from these structs while the parser works from the text, so changing a value in
    // only one of the two makes the recording refuse to load.
    std::vector<InputScript::Event> events(2);
    events[0].stamp = InputScript::Stamp::Frame;
    events[0].frame = 10;
    events[0].kind = InputScript::Kind::Press;
    events[0].name = "A";
    events[1].stamp = InputScript::Stamp::AfterFrame;
    events[1].frame = 0;
    events[1].kind = InputScript::Kind::Click;
    events[1].name = "B";
    return R"({"recording": {"scene": "Main", "seed": 7, "data": "fnv1a64:00", "frames": 10, )"
           R"("steps": [[4, 0.02], [6, 0.015]], "checksum": ")" +
           recordingChecksum(r, events) +
           R"("}, "events": [{"frame": 10, "press": "A"}, {"afterFrame": 0, "click": "B"}]})";
}

// A recording's header and its frame-stamped events: every fault names its place, and a
// recording is held to its own frame count.
TEST(InputScriptParse, RejectsBadRecordingsWithOneLineNamingThePlace) {
    // This header has no checksum, yet the cases built on it expect errors about their events.
    // That holds only while the parser checks events before it complains of a missing checksum.
    const std::string header =
        R"("recording": {"scene": "Main", "seed": 7, "data": "fnv1a64:00", "frames": 10, )"
        R"("steps": [[4, 0.02], [6, 0.015]]})";
    // Puts the events under the 10-frame header above, which sets the limits in the expected
    // errors: a frame runs from 1 to 10, and an afterFrame from 0 to 10.
    auto with = [&](const std::string& events) {
        return "{" + header + R"(, "events": [)" + events + "]}";
    };
    // The limit for a run is what the earlier runs leave over. With 3 frames and a first run of 2,
    // the second may only be "from 1 to 1", so a second 2 is refused at /steps/1/0; stopping after
    // the first run is reported as adding up to 2, not 3.
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {R"({"recording": [], "events": []})", "input.json: /recording: expected an object"},
        {R"({"recording": {"seed": 1, "data": "x", "frames": 1, "steps": [[1, 0.1]]},)"
         R"( "events": []})",
         "input.json: /recording/scene: missing; expected a scene name"},
        {R"({"recording": {"scene": "Main", "seed": -1, "data": "x", "frames": 1, "steps": []},)"
         R"( "events": []})",
         "input.json: /recording/seed: expected a whole number from 0 to 18446744073709551615"},
        {R"({"recording": {"scene": "Main", "seed": 1, "data": "x", "frames": 0, "steps": []},)"
         R"( "events": []})",
         "input.json: /recording/frames: expected a whole number from 1 to 5184000"},
        {R"({"recording": {"scene": "Main", "seed": 1, "data": "x", "frames": 3,)"
         R"( "steps": [[2, 0.1], [1, 0]]}, "events": []})",
         "input.json: /recording/steps/1/1: expected a number of seconds > 0 and at most 1"},
        {R"({"recording": {"scene": "Main", "seed": 1, "data": "x", "frames": 3,)"
         R"( "steps": [[2, 0.1], [2, 0.1]]}, "events": []})",
         "input.json: /recording/steps/1/0: expected a whole number from 1 to 1"},
        {R"({"recording": {"scene": "Main", "seed": 1, "data": "x", "frames": 3,)"
         R"( "steps": [[2, 0.1]]}, "events": []})",
         R"(input.json: /recording/steps: the runs add up to 2 frames, not the 3 of "frames")"},
        {R"({"recording": {"scene": "Main", "seed": 1, "data": "x", "frames": 1,)"
         R"( "steps": [[1, 0.1]], "speed": 2}, "events": []})",
         "input.json: /recording/speed: unknown key"},
        {with(R"({"frame": 11, "press": "A"})"),
         "input.json: /events/0/frame: expected a whole number from 1 to 10"},
        {with(R"({"frame": 0, "press": "A"})"),
         "input.json: /events/0/frame: expected a whole number from 1 to 10"},
        {with(R"({"frame": 1.5, "press": "A"})"),
         "input.json: /events/0/frame: expected a whole number from 1 to 10"},
        {with(R"({"frame": 2, "at": 1, "press": "A"})"),
         R"(input.json: /events/0/frame: an event has one time and this one already has "at")"},
        {with(R"({"afterFrame": -1, "click": "A"})"),
         "input.json: /events/0/afterFrame: expected a whole number from 0 to 10"},
        {with(R"({"at": 1, "pointerMove": [1, 2]})"),
         R"(input.json: /events/0/pointerMove: only a frame-stamped event may be a "pointerMove")"},
        {with(R"({"frame": 1, "pointerMove": [1, 2], "pointer": 10})"),
         "input.json: /events/0/pointer: expected a whole number from 0 to 9"},
        {with(R"({"frame": 1, "press": "A", "pointer": 0})"),
         "input.json: /events/0/pointer: only a pointer event names a pointer"},
        {with(R"({"frame": 1, "press": "A", "delta": [0, 1]})"),
         "input.json: /events/0/delta: only a pointer event takes a delta"},
        {with(R"({"frame": 1, "pointerUp": [1, 2], "delta": [0]})"),
         "input.json: /events/0/delta: expected [x, y]"},
        {with(R"({"frame": 1, "screen": [0, 720]})"),
         "input.json: /events/0/screen/0: expected a whole number from 1 to 16384"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "input.json", error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    InputScript ok = parsed(signedRecording());
    // Must be an ASSERT, since the next lines dereference the header.
    ASSERT_TRUE(ok.recording());
    EXPECT_EQ(ok.recording()->seed, 7u);
    EXPECT_EQ(ok.recording()->scene, "Main");
    std::vector<std::optional<double>> steps;
    // Frames count from 1. The run of 4 covers frames 1 to 4 at 0.02 s and the run of 6 covers 5
    // to 10 at 0.015 s. The frames asked for sit on both sides of each boundary, and 0 and 11 lie
    // outside the recording, so they have no step.
    for (long long f : {0, 1, 4, 5, 10, 11}) steps.push_back(ok.recordedStep(f));
    EXPECT_EQ(steps, (std::vector<std::optional<double>>{std::nullopt, 0.02, 0.02, 0.015, 0.015,
                                                         std::nullopt}));
    EXPECT_FALSE(parsed(R"({"events": [{"frame": 3, "tap": "A"}]})").recordedStep(1))
        << "a script without a header steps the engine's own frame length";
}

// A recording carries the checksum of its header and events: one damaged anywhere, or one
// made before recordings had checksums, is refused rather than played into another game.
TEST(InputScriptParse, RefusesARecordingThatDoesNotMatchItsChecksum) {
    const std::string good = signedRecording();
    std::string goodError;
    // The untouched recording has to load first; otherwise the refusals below would prove nothing
    // about the edits.
    ASSERT_TRUE(InputScript::parse(good, "rec.json", goodError)) << goodError;
    const std::string damaged =
        "rec.json: /recording/checksum: does not match the recording, which is damaged and is "
        "not played";
    // The search starts at the word "checksum" because the data field earlier in the text also
    // begins with fnv1a64:. The 24 characters are that 8-character prefix and 16 digits.
    const std::string sum = good.substr(good.find("fnv1a64:", good.find("checksum")), 24);
    // The edits that expect the damaged message leave a well-formed recording: the runs still add
    // up to 10 and frame 9 is still in range. Only the checksum can turn them down, and an edit
    // that broke another rule would get a different error.
    struct Case {
        const char* what;
        std::string from, to, error;
    } cases[] = {
        {"another seed", R"("seed": 7)", R"("seed": 8)", damaged},
        {"another step", "[6, 0.015]", "[6, 0.0151]", damaged},
        {"another button", R"("press": "A")", R"("press": "C")", damaged},
        {"another frame", R"("frame": 10)", R"("frame": 9)", damaged},
        {"played by a window", R"("frames": 10)", R"("frames": 10, "window": true)", damaged},
        {"an event lost", R"({"frame": 10, "press": "A"}, )", "", damaged},
        {"another checksum", sum, "fnv1a64:0000000000000000", damaged},
        {"an empty checksum", '"' + sum + '"', R"("")",
         "rec.json: /recording/checksum: expected a name (a non-empty string)"},
    };
    for (const Case& c : cases) {
        std::string text = good;
        // Only the first match is edited. The closing quote in "frame" keeps that search from
        // hitting "frames" in the header.
        auto at = text.find(c.from);
        // If signedRecording changes its wording, this stops the test here instead of calling
        // replace with a position that was never found.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(InputScript::parse(text, "rec.json", error)) << c.what << ": " << text;
        EXPECT_EQ(error, c.error) << c.what;
    }
    // Cuts out the checksum key with its value. The second piece starts one past the quote that
    // closes the value, so the brace closing the header is kept and the JSON stays valid.
    std::string old = good.substr(0, good.find(R"(, "checksum")")) +
                      good.substr(good.find(R"("}, "events")") + 1);
    std::string error;
    EXPECT_FALSE(InputScript::parse(old, "rec.json", error)) << old;
    EXPECT_EQ(error,
              "rec.json: /recording/checksum: missing; a recording carries the checksum of its "
              "events (one made before recordings had checksums cannot be played: record it "
              "again)");
    EXPECT_TRUE(InputScript::parse(R"({"events": [{"at": 1, "press": "A"}]})", "s.json", error))
        << "a script that is not a recording has no checksum";
}

TEST(InputScriptParse, ReportsMalformedJsonOnOneLineWithItsLineAndColumn) {
    // These are checked for form only, not wording. One input has a raw line break inside a
    // string, which must not reach the error, and 1e999 is valid syntax but too large for a
    // double.
    for (const char* text :
         {"{\"events\": [\n}", "", "{\"events\": [{\"at\": 1, \"tap\": \"a\nb\"}]}",
          "{\"events\": [{\"at\": 1e999, \"tap\": \"A\"}]}"}) {
        std::string error;
        EXPECT_FALSE(InputScript::parse(text, "scripts/input.json", error)) << text;
        EXPECT_TRUE(error.starts_with("scripts/input.json: ")) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // The JSON library starts its exception texts with this tag, which has to be stripped
        // before the message is shown.
        EXPECT_EQ(error.find("[json.exception"), std::string::npos) << error;
    }
    std::string error;
    // The brace that wrongly closes the open array is the first character of the second line, so
    // that is the place to be named.
    InputScript::parse("{\"events\": [\n}", "input.json", error);
    EXPECT_NE(error.find("line 2, column 1"), std::string::npos) << error;
}

TEST(InputScriptParse, HostileScriptsAreRefusedOnOneShortLineNamingThePlace) {
    std::string deep;
    // The text before the brackets is 11 characters and opens one object. The 255th bracket
    // reaches depth 256, and the 256th, at column 11 + 256 = 267, is the one refused.
    for (int i = 0; i < 20'000; ++i) deep += "[";
    // As a key it must be cut to 80 characters in the error. As a string value it follows 30
    // characters, so the raw line break after it stands at column 30 + 2000000 + 1 = 2000031.
    std::string huge(2'000'000, 'x');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {R"({"events": )" + deep,
         "input.json: malformed JSON at line 1, column 267: arrays and objects nested more than "
         "256 deep"},
        {"{\"events\": [\n  {\"at\": 1e400, \"tap\": \"A\"}]}",
         "input.json: malformed JSON at line 2, column 10, /events/0/at: a number out of range"},
        {R"({"events": [{"at": 1, ")" + huge + R"(": 2}]})",
         "input.json: /events/0/" + std::string(80, 'x') + "...: unknown key"},
        {R"({"events": [{"at": 1, "tap": ")" + huge + "\n",
         "input.json: malformed JSON at line 1, column 2000031, /events/0/tap: syntax error "
         "while parsing value - invalid string: control character U+000A (LF) must be escaped "
         "to \\u000A or \\n"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The text isn't printed on failure as in the other loops, since that would put up to two
        // million characters in the test output.
        EXPECT_FALSE(InputScript::parse(c.text, "input.json", error));
        EXPECT_EQ(error, c.error);
    }

    // Long keys nested deep make a place longer than a line: the line loses its middle.
    std::string longKeys;
    // Each level adds 105 characters, so 11 + 200 * 105 + 3 for the cut-off literal makes 21014,
    // and the error is placed one past the end at 21015. The depth is 201, below the limit of 256,
    // so the nesting error doesn't come first.
    for (int i = 0; i < 200; ++i) longKeys += "{\"" + std::string(100, 'k') + "\": ";
    std::string error;
    EXPECT_FALSE(InputScript::parse(R"({"events": )" + longKeys + "tru", "input.json", error));
    EXPECT_TRUE(error.starts_with("input.json: malformed JSON at line 1, column 21015, /events/k"))
        << error;
    // The start with file and position and the end with the cause must both survive the
    // shortening, as those are what a reader needs to find the mistake.
    EXPECT_TRUE(error.ends_with("...: syntax error while parsing value - invalid literal"))
        << error;
    EXPECT_LE(error.size(), kMaxErrorLine);
}

TEST(InputScriptParse, SortsEventsByTimeKeepingFileOrderAmongEqualTimes) {
    // Enough events that an unstable sort would reorder the ties.
    std::string text = R"({"events": [)";
    std::vector<std::string> expected[2];
    for (int i = 0; i < 40; ++i) {
        std::string name = "B" + std::to_string(i);
        // Even numbers go to second 1 and odd ones to second 0, so the file alternates between the
        // two times. The sorted order is B1, B3 up to B39, then B0, B2 up to B38.
        int second = i % 2 == 0 ? 1 : 0;
        text += (i ? "," : "") + std::string(R"({"at": )") + std::to_string(second) +
                R"(, "press": ")" + name + "\"}";
        expected[second].push_back(name);
    }
    text += "]}";
    InputScript script = parsed(text);
    std::vector<std::string> names;
    for (const auto& event : script.events()) names.push_back(event.name);
    expected[0].insert(expected[0].end(), expected[1].begin(), expected[1].end());
    EXPECT_EQ(names, expected[0]);
}

// A name that nothing knows plays into nothing: each is one line naming the file and the
// place of its first event, and the engine logs them as warnings when the script is set.
TEST(InputScriptNames, EachUnknownButtonAxisOrKeyIsOneLineAtItsFirstPlace) {
    const char* text = R"({"events": [
        {"at": 1, "press": "Fire1"}, {"at": 0.5, "axis": "Horizontl", "value": 1},
        {"at": 2, "press": "Jmup"}, {"at": 2.1, "release": "Jmup"}, {"at": 3, "keyDown": "Spcae"},
        {"at": 3, "keyDown": "Space"}, {"at": 4, "click": "NoSuchButton"},
        {"at": 4, "tap": "Horizontl"}, {"at": 5, "pointerDown": [1, 2]}]})";
    InputScript script = parsed(text);
    // The three predicates answer for buttons, axes and keys, in that order. A press, release or
    // tap is looked up among the buttons.
    InputScript::Vocabulary known{[](std::string_view n) { return n == "Fire1" || n == "Jump"; },
                                  [](std::string_view n) { return n == "Horizontal"; },
                                  [](std::string_view n) { return n == "Space"; }};
    // Jmup is used twice but reported once, at its press. Horizontl gets two lines because it is
    // looked up once as an axis and once as a button. The click on NoSuchButton isn't reported
    // here; it is only checked when played. Places are positions in the file: the event at 0.5 s
    // plays first but stays /events/1.
    EXPECT_EQ(script.unknownNames(known),
              (std::vector<std::string>{
                  "input.json: /events/1/axis: unknown axis 'Horizontl' (nothing in the input "
                  "map feeds it); it plays into nothing",
                  "input.json: /events/2/press: unknown button 'Jmup' (not in the input map's "
                  "buttons); it plays into nothing",
                  "input.json: /events/4/keyDown: unknown key name 'Spcae' (no key is called "
                  "so); it plays into nothing",
                  "input.json: /events/7/tap: unknown button 'Horizontl' (not in the input "
                  "map's buttons); it plays into nothing"}));
    EXPECT_TRUE(parsed(R"({"events": [{"at": 1, "press": "Fire1"}]})").unknownNames(known).empty());

    test::TestEngine t;  // the game's input map
    std::string error;
    ASSERT_TRUE(t.playScript(R"({"events": [{"at": 1, "press": "Jmup"},
        {"at": 1, "axis": "Horizontal", "value": 1}, {"at": 1, "axis": "Mouse ScrollWheel",
        "value": 1}, {"at": 1, "keyDown": "Left Shift"}, {"at": 1, "press": "Jump"}]})",
                             "play.json", error))
        << error;
    EXPECT_TRUE(
        t.logged("play.json: /events/0/press: unknown button 'Jmup' (not in the input "
                 "map's buttons); it plays into nothing"));
    // Counting the warnings that start with the script's name shows that the other four events
    // raised none, while unrelated engine warnings are ignored.
    int warnings = 0;
    for (const Log::Line& line : t.engine().log().lines())
        warnings += line.level == Log::Level::Warning && line.text.starts_with("play.json");
    EXPECT_EQ(warnings, 1) << "the game's names are known";
}

TEST(InputScriptLoad, ReadsAFileAndNamesItInErrors) {
    auto dir = std::filesystem::path(testing::TempDir()) / "input_script_test";
    std::filesystem::create_directories(dir);
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before load reads it.
    std::ofstream(dir / "good.json") << R"({"events": [{"at": 1, "tap": "Jump"}]})";
    std::ofstream(dir / "bad.json") << R"({"events": [{"at": -1, "tap": "Jump"}]})";

    std::string error;
    auto good = InputScript::load(dir / "good.json", error);
    ASSERT_TRUE(good) << error;
    EXPECT_EQ(good->events().size(), 1u);

    EXPECT_FALSE(InputScript::load(dir / "bad.json", error));
    EXPECT_EQ(error, (dir / "bad.json").string() + ": /events/0/at: expected a number >= 0");
    EXPECT_FALSE(InputScript::load(dir / "missing.json", error));
    EXPECT_EQ(error, (dir / "missing.json").string() + ": cannot open the file");
    // A directory exists but can't be read as a script, and must give the same error as a missing
    // file.
    EXPECT_FALSE(InputScript::load(dir, error));
    EXPECT_EQ(error, dir.string() + ": cannot open the file");
    std::filesystem::remove_all(dir);
}

TEST(InputScriptPlay, ShowsAnEventFromTheFrameAfterItsTimeComes) {
    // An event is applied on the first frame at or after its time and seen one frame later. 1.0 s
    // is exactly frame 60, so it shows on 61; 1.01 s is 60.6 frames, so it is applied on 61 and
    // shows on 62; 1.99 s is 119.4, applied on 120 and seen on 121.
    struct Case {
        double at;
        int firstFrame;
    } cases[] = {{0, 1}, {1.0, 61}, {1.01, 62}, {1.99, 121}};
    for (const Case& c : cases) {
        std::string text =
            R"({"events": [{"at": )" + std::to_string(c.at) + R"(, "press": "Fire1"}]})";
        EXPECT_EQ(framesWhere(text, 130, [](auto& in) { return in.buttonPressed("Fire1"); }),
                  std::vector<int>{c.firstFrame})
            << "at " << c.at;
    }
}

TEST(InputScriptPlay, HoldsAPressUntilItsReleaseWhateverTheFileOrder) {
    const char* text =
        R"({"events": [{"at": 1.5, "release": "Fire1"}, {"at": 1.0, "press": "Fire1"}]})";
    EXPECT_EQ(framesWhere(text, 100, [](auto& in) { return in.buttonPressed("Fire1"); }),
              std::vector<int>{61});
    // The press is applied on frame 60 and the release on frame 90, each seen a frame later, so
    // the button is down from 61 to 90 and its release shows on 91.
    EXPECT_EQ(framesWhere(text, 100, [](auto& in) { return in.button("Fire1"); }), range(61, 90));
    EXPECT_EQ(framesWhere(text, 100, [](auto& in) { return in.buttonReleased("Fire1"); }),
              std::vector<int>{91});
}

TEST(InputScriptPlay, HoldsATapForExactlyOneFrame) {
    // Two taps at the same moment must both play in full, neither pushing the other back a frame.
    const char* text = R"({"events": [{"at": 2.0, "tap": "Jump"}, {"at": 2.0, "tap": "Crouch"}]})";
    for (const char* name : {"Jump", "Crouch"}) {
        EXPECT_EQ(framesWhere(text, 130, [&](auto& in) { return in.button(name); }),
                  std::vector<int>{121});
        EXPECT_EQ(framesWhere(text, 130, [&](auto& in) { return in.buttonReleased(name); }),
                  std::vector<int>{122});
    }
}

TEST(InputScriptPlay, DrivesKeysAndAxes) {
    const char* text = R"({"events": [
        {"at": 2.0, "keyDown": "Q"}, {"at": 2.1, "keyUp": "Q"},
        {"at": 2.0, "axis": "Horizontal", "value": 1.0},
        {"at": 3.0, "axis": "Horizontal", "value": -4}]})";
    // 2.1 s is frame 126, so the key is still down there and its release shows on 127.
    EXPECT_EQ(framesWhere(text, 200, [](auto& in) { return in.key("Q"); }), range(121, 126));
    EXPECT_EQ(framesWhere(text, 200, [](auto& in) { return in.keyReleased("Q"); }),
              std::vector<int>{127});
    auto horizontal = record<float>(text, 200, [](auto& in) { return in.axis("Horizontal"); });
    EXPECT_EQ(horizontal[120], 0);
    EXPECT_EQ(horizontal[121], 1);
    EXPECT_EQ(horizontal[180], 1);
    // The script asks for -4, and the axis reads -1: values outside -1 to 1 are limited when read,
    // not refused when parsed.
    EXPECT_EQ(horizontal[181], -1);
}

TEST(InputScriptPlay, PlaysEveryEventThatCameDueDuringALongFrame) {
    Player player(R"({"events": [{"at": 1.2, "press": "Fire1"}, {"at": 1.4, "release": "Fire1"},
        {"at": 1.3, "pointerDown": [10, 20]}, {"at": 1.5, "pointerUp": [30, 40]}]})");
    player.frameAt(1.0);
    // All four events are due by this one frame. If press and release were applied together, the
    // game could miss the press, so the releases wait for the next apply: 2.01 shows both presses,
    // 2.02 both releases.
    player.frameAt(2.0);
    player.frameAt(2.01);
    EXPECT_TRUE(player.input.buttonPressed("Fire1"));
    EXPECT_TRUE(player.input.pointerPressed());
    EXPECT_EQ(player.input.pointerPosition(), (Vec2{10, 20}));
    player.frameAt(2.02);
    EXPECT_TRUE(player.input.buttonReleased("Fire1"));
    EXPECT_TRUE(player.input.pointerReleased());
    EXPECT_EQ(player.input.pointerPosition(), (Vec2{30, 40}));
}

TEST(InputScriptPlay, MovesADragLinearlyAndReleasesItAtItsEnd) {
    const char* text = R"({"events": [
        {"at": 4.0, "drag": {"from": [100, 100], "to": [300, 100], "seconds": 0.5}}]})";
    // The drag starts on frame 240 and takes 0.5 s, which is 30 frames. The pointer is down from
    // 241 to 270 and lets go on 271, already at its end point.
    EXPECT_EQ(framesWhere(text, 280, [](auto& in) { return in.pointerPressed(); }),
              std::vector<int>{241});
    EXPECT_EQ(framesWhere(text, 280, [](auto& in) { return in.pointer(); }), range(241, 270));
    EXPECT_EQ(framesWhere(text, 280, [](auto& in) { return in.pointerReleased(); }),
              std::vector<int>{271});

    auto position = record<Vec2>(text, 280, [](auto& in) { return in.pointerPosition(); });
    EXPECT_EQ(position[241], (Vec2{100, 100}));
    // Frame 256 shows what was applied on 255, 15 of the 30 frames in, so the pointer is halfway
    // between 100 and 300.
    EXPECT_FLOAT_EQ(position[256].x, 200);
    EXPECT_EQ(position[271], (Vec2{300, 100}));
    for (int f = 242; f <= 271; ++f) {
        EXPECT_NEAR(position[f].x - position[f - 1].x, 200.0f / 30, 1e-3) << "frame " << f;
    }

    // The deltas must add up to the drag's own 200 in x and 0 in y, so a jump to the starting
    // point when the pointer goes down must not count as movement.
    Vec2 total;
    for (Vec2 delta : record<Vec2>(text, 280, [](auto& in) { return in.pointerDelta(); })) {
        total = total + delta;
    }
    EXPECT_NEAR(total.x, 200, 1e-3);
    EXPECT_EQ(total.y, 0);
}

TEST(InputScriptPlay, EndsARunningDragWhenTheNextOneStarts) {
    const char* text = R"({"events": [
        {"at": 1.0, "drag": {"from": [0, 0], "to": [100, 0], "seconds": 1}},
        {"at": 1.5, "drag": {"from": [500, 500], "to": [600, 500], "seconds": 1}}]})";
    EXPECT_EQ(framesWhere(text, 200, [](auto& in) { return in.pointerPressed(); }),
              (std::vector<int>{61, 92}));
    // The second drag falls due on frame 90, when the first is only halfway. The first is released
    // on 91 and the second's press has to wait until 92, so that the game sees the pointer go up
    // in between. The wait doesn't lengthen the second drag: it still ends at 2.5 s, frame 150,
    // and shows its release on 151.
    EXPECT_EQ(framesWhere(text, 200, [](auto& in) { return in.pointerReleased(); }),
              (std::vector<int>{91, 151}));
    auto position = record<Vec2>(text, 200, [](auto& in) { return in.pointerPosition(); });
    // The drag that is cut short jumps to its end point instead of letting go where it was, about
    // halfway.
    EXPECT_EQ(position[91], (Vec2{100, 0}));
    // The second drag has already moved on by one frame when its press shows.
    EXPECT_EQ(position[92], (Vec2{500 + 100.0f / kFps, 500}));
}

TEST(InputScriptPlay, ClicksUiButtonsAndLogsTheMissingOnes) {
    Player player(
        R"({"events": [{"at": 5.0, "click": "StartButton"}, {"at": 5.0, "click": "Quit"}]})");
    player.uiButtons = {"StartButton"};
    for (int f = 0; f < 300; ++f) player.frame(f);
    EXPECT_TRUE(player.clicks.empty());
    // 5.0 s is frame 300. The check comes only after 301, so the test doesn't fix which of the two
    // frames carries out the clicks.
    player.frame(300);
    player.frame(301);
    EXPECT_EQ(player.clicks, (std::vector<std::string>{"StartButton", "Quit"}));
    EXPECT_EQ(player.log, std::vector<std::string>{R"(input script: no button named "Quit")"});
}

TEST(InputScriptPlay, IsFinishedOnlyOnceTapsAndDragsHaveLetGo) {
    Player tap(R"({"events": [{"at": 0.5, "tap": "Jump"}]})");
    for (int f = 0; f <= 30; ++f) tap.frame(f);
    // The tap is applied on frame 30, when no events are left to start, but its release is only
    // due on the next one. Calling the script finished here would leave the button held down for
    // good.
    EXPECT_FALSE(tap.script.finished()) << "the tap is still held";
    tap.frame(31);
    EXPECT_TRUE(tap.script.finished());

    Player drag(
        R"({"events": [{"at": 0, "drag": {"from": [0, 0], "to": [9, 9], "seconds": 0.1}}]})");
    // 0.1 s is 6 frames, so the drag that began on frame 0 is still moving on frame 5 and ends on
    // frame 6.
    for (int f = 0; f <= 5; ++f) drag.frame(f);
    EXPECT_FALSE(drag.script.finished()) << "the drag is still under way";
    drag.frame(6);
    EXPECT_TRUE(drag.script.finished());

    // With nothing to play, a script is finished before its first apply.
    EXPECT_TRUE(parsed(R"({"events": []})").finished());
}

}  // namespace
}  // namespace rs::engine
