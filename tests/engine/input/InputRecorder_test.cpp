// The recorder takes down what each frame published and writes a script that publishes the
// same again, to the last bit: bursts of presses spread over frames, axes, keys, pointer
// moves whose deltas were summed from many small moves, two fingers at once beside the mouse,
// taps in code and resizes; and a recording changed afterwards no longer matches its checksum.
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "support/TestEngine.h"

namespace rs::engine {
namespace {

// Everything a frame publishes, in one comparable line.
std::string published(const VirtualInput& in) {
    std::string s;
    for (const char* b : {"Fire1", "Jump"})
        s += std::string(b) + (in.button(b) ? "+" : "-") + (in.buttonPressed(b) ? "p" : "") +
             (in.buttonReleased(b) ? "r" : "") + " ";
    s += "Q" + std::string(in.key("Q") ? "+" : "-") + (in.keyPressed("Q") ? "p" : "") + " ";
    char buf[200];
    std::snprintf(buf, sizeof buf, "H%a X%a ptr%d%d%d %a,%a d%a,%a", in.axis("Horizontal"),
                  in.axis("Mouse X"), in.pointer(), in.pointerPressed(), in.pointerReleased(),
                  in.pointerPosition().x, in.pointerPosition().y, in.pointerDelta().x,
                  in.pointerDelta().y);
    s += buf;
    for (const PointerState& p : in.pointers()) {
        if (p.id == 0) continue;
        std::snprintf(buf, sizeof buf, " f%d:%d%d%d %a,%a d%a,%a", p.id, p.held, p.pressed,
                      p.released, p.position.x, p.position.y, p.delta.x, p.delta.y);
        s += buf;
    }
    return s;
}

// Feeds for frame f (1-based), as a window's events would arrive between two frames.
void feed(int f, VirtualInput& in) {
    if (f == 2) {  // a burst: pressed and let go before the frame, shown over two frames
        in.setButton("Fire1", true);
        in.setButton("Fire1", false);
        in.setKey("Q", true);
    }
    if (f == 4) in.setPointer(true, {100.3f, 200.7f});
    if (f >= 4 && f < 9)
        for (int i = 0; i < 7; ++i)  // many small moves, whose sum rounds on its own
            in.movePointer(in.pointerPosition() + Vec2{0.1f * f + 0.013f * i, -0.37f});
    if (f == 6) in.setAxis("Horizontal", 0.3f);
    if (f == 7) in.setAxis("Mouse X", 12.345f), in.setButton("Jump", true);
    if (f == 8) in.setAxis("Mouse X", 0), in.setKey("Q", false);
    if (f == 9) in.setPointer(false, {140.1f, 180.2f});
    if (f == 10) in.movePointer({3, 4});
    // Two thumbs: down together, dragged together, one lifted and put down elsewhere.
    if (f == 3) in.setPointer(1, true, {200.5f, 300.25f}), in.setPointer(2, true, {900, 400});
    if (f >= 4 && f < 11)
        for (int i = 0; i < 5; ++i) {
            in.movePointer(1, Vec2{200.5f + 0.7f * f + 0.011f * i, 300.25f - 0.3f * f});
            in.movePointer(2, Vec2{900 - 0.9f * f - 0.017f * i, 400 + 0.2f * i});
        }
    if (f == 5)  // a finger darting across in one frame: its summed delta rounds on its own
        for (float x : {0.0123f, 1234.567f, 0.3333f, 880.31f}) in.movePointer(2, {x, 400.5f});
    if (f == 6) in.setPointer(2, false, {880.3f, 400.8f});
    if (f == 8) in.setPointer(2, true, {1000, 200});
    if (f == 11) in.setPointer(1, false, {205, 297}), in.setPointer(2, false, {990, 201});
}

TEST(InputRecorder, AReplayPublishesEveryFrameAsRecorded) {
    constexpr int kFrames = 14;
    VirtualInput live;
    live.setLookAxes({"Mouse X"});
    InputRecorder recorder;
    std::vector<std::string> seen;
    for (int f = 1; f <= kFrames; ++f) {
        recorder.beginFrame(f, f == 5 ? 0.03 : 1.0 / 60);
        live.beginFrame();
        recorder.published(f, live, f < 8 ? 1280 : 800, 600);
        if (f == 3) recorder.click(f, false, "StartButton");
        seen.push_back(published(live));
        feed(f + 1, live);
    }
    std::string text = recorder.text({"Main", 42, "fnv1a64:1", true, true});
    std::string error;
    auto script = InputScript::parse(text, "rec.json", error);
    ASSERT_TRUE(script) << error << "\n" << text;
    ASSERT_TRUE(script->recording());
    EXPECT_EQ(script->recording()->frames, kFrames);
    EXPECT_EQ(script->recording()->seed, 42u);
    EXPECT_EQ(script->recordedStep(5), 0.03);
    EXPECT_EQ(script->recordedStep(6), 1.0 / 60);

    VirtualInput replay;
    replay.setLookAxes({"Mouse X"});
    std::vector<std::string> clicks, sizes, replayed;
    InputScript::Hooks hooks{
        [&](std::string_view name) {
            clicks.emplace_back(name);
            return true;
        },
        [&](int w, int h) { sizes.push_back(std::to_string(w) + "x" + std::to_string(h)); }};
    for (int f = 1; f <= kFrames; ++f) {
        script->apply(f, f / 60.0, replay, hooks);
        replay.beginFrame();
        replayed.push_back(published(replay));
        script->applyAfterFrame(f, replay, hooks);
        if (f == 3) {
            EXPECT_EQ(clicks, std::vector<std::string>{"StartButton"});
        }
    }
    EXPECT_EQ(replayed, seen);
    EXPECT_EQ(sizes, (std::vector<std::string>{"1280x600", "800x600"}));
    EXPECT_TRUE(script->finished());

    // The checksum covers what was written: any event changed is a damaged recording.
    for (const char* edit : {R"("Jump")", "12.345", R"("screen":[1280)"}) {
        std::string damaged = text;
        auto at = damaged.find(edit);
        ASSERT_NE(at, std::string::npos) << edit;
        damaged.insert(at + std::string_view(edit).size() - 1, "0");
        EXPECT_FALSE(InputScript::parse(damaged, "rec.json", error)) << edit;
        EXPECT_EQ(error,
                  "rec.json: /recording/checksum: does not match the recording, which is damaged "
                  "and is not played")
            << edit;
    }
}

TEST(InputRecorder, TheDataHashFollowsTheJsonFilesAndNothingElse) {
    test::TempDir dir;
    auto write = [&](const char* file, const char* text) {
        std::filesystem::create_directories((dir.path() / file).parent_path());
        std::ofstream(dir.path() / file) << text;
    };
    write("project.json", "{}");
    write("scenes/A.json", R"({"objects": []})");
    std::string first = gameDataHash(dir.path());
    EXPECT_TRUE(first.starts_with("fnv1a64:")) << first;
    EXPECT_EQ(first.size(), 8u + 16u);
    write("sounds/a.wav", "noise");
    EXPECT_EQ(gameDataHash(dir.path()), first) << "sounds do not change a run";
    write("scenes/A.json", R"({"objects": [{}]})");
    std::string edited = gameDataHash(dir.path());
    EXPECT_NE(edited, first) << "an edited scene";
    std::filesystem::rename(dir.path() / "scenes/A.json", dir.path() / "scenes/B.json");
    EXPECT_NE(gameDataHash(dir.path()), edited) << "a renamed scene";
}

}  // namespace
}  // namespace rs::engine
