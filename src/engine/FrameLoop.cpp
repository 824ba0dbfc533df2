#include "engine/FrameLoop.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Engine.h"
#include "engine/presentation/Presentation.h"
#include "engine/stores/StoreSync.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace rs::engine {

namespace {

// A stall (a debugger, a hidden page) is not a leap: at most this much is played at once.
constexpr double kLongestFrame = 0.1;
// Fixed frames behind the wall clock by more than this are dropped, not caught up with.
constexpr int kMostFixedFramesAtOnce = 4;
// A fast pace leaves the rest of each display frame to the picture and the page.
constexpr double kFastSlice = 0.012;

double wallNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Pacer {
public:
    Pacer(Engine& engine, FramePace pace) : engine_(engine), pace_(pace) {}

    // Plays what the wall time since the last call asks for.
    void play(double wallSeconds) {
        if (pace_ == FramePace::Fast) {
            playFast();
            return;
        }
        double dt = std::clamp(wallSeconds, 0.0, kLongestFrame);
        if (pace_ == FramePace::Wall) {
            engine_.step(dt > 0 ? dt : engine_.clock().frameLength);
            return;
        }
        double length = engine_.clock().frameLength;
        owed_ += dt;
        int frames = 0;
        while (owed_ + 1e-9 >= length && frames < kMostFixedFramesAtOnce &&
               !engine_.quitRequested()) {
            owed_ -= length;
            engine_.step();
            ++frames;
        }
        if (frames == kMostFixedFramesAtOnce) owed_ = 0;
    }

    // Undrawn frames, in milliseconds each, over the last fast slice.
    double undrawnMs() const { return undrawn_ ? undrawnSeconds_ * 1000 / undrawn_ : 0; }

private:
    // Frames without their picture until the slice is spent, then one drawn.
    void playFast() {
        auto* window = engine_.module<PresentationModule>();
        double start = wallNow();
        undrawn_ = 0;
        undrawnSeconds_ = 0;
        while (!engine_.quitRequested()) {
            double before = wallNow();
            bool last = !window || before - start >= kFastSlice;
            if (window) window->drawing = last;
            engine_.step();
            if (last) break;
            ++undrawn_;
            undrawnSeconds_ += wallNow() - before;
        }
        if (window) window->drawing = true;
    }

    Engine& engine_;
    FramePace pace_;
    double owed_ = 0;
    int undrawn_ = 0;
    double undrawnSeconds_ = 0;
};

#ifdef __EMSCRIPTEN__

struct BrowserLoop {
    Engine& engine;
    std::function<bool()> running;
    Pacer pacer;
    double last = 0;
};

void browserFrame(void* arg) {
    auto& loop = *static_cast<BrowserLoop*>(arg);
    if (loop.engine.quitRequested() || !loop.running()) {
        emscripten_cancel_main_loop();
        EM_ASM({
            if (Module.onGameQuit) Module.onGameQuit();
        });
        return;
    }
    double now = emscripten_get_now() / 1000.0;
    double wall = loop.last > 0 ? now - loop.last : loop.engine.clock().frameLength;
    loop.last = now;
    // A change of the preference store still on its way to IndexedDB holds the next frame,
    // so nothing the player sees after it (a purchase shown in stock) outruns its saving.
    if (storesync::inFlight()) return;
    loop.pacer.play(wall);
    // From the page's navigation to the first picture, for the benchmark.
    EM_ASM({
        if (!Module.rsFirstFrameMs) Module.rsFirstFrameMs = performance.now();
    });
    // The simulation's own cost per frame, for the benchmark that reads the page.
    if (double ms = loop.pacer.undrawnMs(); ms > 0)
        EM_ASM(
            {
                const kept = (Module.rsUndrawnMs = Module.rsUndrawnMs || []);
                kept.push($0);
                if (kept.length > 4096) kept.shift();
            },
            ms);
}

#endif

}  // namespace

void runFrameLoop(Engine& engine, std::function<bool()> running, FramePace pace) {
#ifdef __EMSCRIPTEN__
    // Lives as long as the page: the loop never returns to free it.
    auto* loop = new BrowserLoop{engine, std::move(running), Pacer(engine, pace)};
    emscripten_set_main_loop_arg(browserFrame, loop, 0, 1);
#else
    // The swap waits for the display (vsync); where it does not (no vsync, a virtual display)
    // frames are held to 60 a second.
    using clock = std::chrono::steady_clock;
    constexpr auto kFloor = std::chrono::microseconds(16667);
    Pacer pacer(engine, pace);
    auto last = clock::now();
    bool first = true;
    while (!engine.quitRequested() && running()) {
        auto now = clock::now();
        double dt =
            first ? engine.clock().frameLength : std::chrono::duration<double>(now - last).count();
        first = false;
        last = now;
        pacer.play(dt);
        if (pace != FramePace::Fast) std::this_thread::sleep_until(now + kFloor);
    }
#endif
}

}  // namespace rs::engine
