// The frame loop's own cost: 10,000 components with a frame tick and a physics tick, stepped
// by the engine, against the same virtual calls made from a plain vector (the floor).
// Both sides are timed in 15 paired rounds of 200 frames; prints loop.ns_per_component_frame
// and loop.floor_ns_per_component_frame (the median rounds) and loop.ratio_vs_floor (the
// median of the rounds' ratios), the ratio only once the engine has called every component's
// frame and physics hooks as often as the floor did.
#include <benchmark/benchmark.h>

#include "Paired.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/world/SceneSwitcher.h"

namespace {

constexpr int kComponents = 10000;

// Each override does a single addition, so the measured time is mostly the cost of reaching the
// component, not of work done in it.
class Ticker : public rs::Component {
public:
    void frameTick() override { frames += 1; }
    void physicsTick() override { physics += 1; }
    long long frames = 0;
    long long physics = 0;
};

struct Setup {
    Setup() {
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = "/nonexistent";  // no scene files needed
        o.prefsFile = "/tmp/railstrike-bench-prefs.db";
        o.physicsStep = static_cast<float>(o.frameLength);  // exactly one physics tick per frame
        engine = std::make_unique<rs::engine::Engine>(o);
        rs::engine::installStandardModules(*engine);
        engine->registry().add<Ticker>("Ticker");
        // One Ticker per object, so the engine steps 10,000 separate objects. The same components
        // are kept as base pointers, so the floor goes through the virtual functions too.
        for (int i = 0; i < kComponents; ++i) {
            rs::Object& obj = rs::createObject("T");
            tickers.push_back(&obj.addComponent<Ticker>());
        }
        engine->step();  // start hooks
    }
    std::unique_ptr<rs::engine::Engine> engine;
    std::vector<rs::Component*> tickers;
};

// Built on the first call, then shared by both benchmarks and main, so they all tick the same
// components. Callers fetch it before their timed loops, which keeps construction out of the
// figures.
Setup& setup() {
    static Setup s;
    return s;
}

void engineLoop(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) s.engine->step();
    // kIsRate divides the count by the elapsed seconds and kInvert flips that into seconds per
    // component: 1,000 iterations in 0.1 s are 10,000,000 component frames, so 10 ns.
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void plainVector(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) {
        for (rs::Component* c : s.tickers) c->physicsTick();
        for (rs::Component* c : s.tickers) c->frameTick();
        // Makes the compiler treat memory as observed, so the counters are stored in every
        // iteration instead of several iterations' additions being merged.
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_component"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kComponents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(engineLoop);
BENCHMARK(plainVector);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& s = setup();
    constexpr int kFrames = 200, kRounds = 15;
    auto ticks = [&] {
        long long n = 0;
        for (rs::Component* c : s.tickers) {
            auto* t = static_cast<Ticker*>(c);
            n += t->frames + t->physics;
        }
        return n;
    };
    long long before = ticks();
    bench::Rounds rounds = bench::inTurn(
        kRounds,
        [&] {
            for (int f = 0; f < kFrames; ++f) s.engine->step();
        },
        [&] {
            for (int f = 0; f < kFrames; ++f) {
                for (rs::Component* c : s.tickers) c->physicsTick();
                for (rs::Component* c : s.tickers) c->frameTick();
                benchmark::ClobberMemory();
            }
        });
    // The floor calls each hook once per frame; the engine must have called as many.
    long long floorTicks = 2LL * kRounds * kFrames * kComponents;
    long long engineTicks = ticks() - before - floorTicks;
    const double perItem = 1e9 / kFrames / kComponents;
    std::printf("loop.ns_per_component_frame = %.2f ns\n", rounds.engineMedian() * perItem);
    std::printf("loop.floor_ns_per_component_frame = %.2f ns\n", rounds.floorMedian() * perItem);
    bench::WorkCheck check("loop");
    if (check.same("frame and physics ticks", engineTicks, floorTicks))
        std::printf("loop.ratio_vs_floor = %.3f x\n", rounds.ratio());
    benchmark::Shutdown();
    return check.exitCode();
}
