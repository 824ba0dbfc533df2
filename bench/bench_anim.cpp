// The animation module's per-frame update: 5,000 animators of 8 states each, advanced through
// the module as the engine does it, against the same work done by a plain loop over plain
// state records (the floor: time, exit times, trigger conditions and the switch of state).
// The floor's record holds what every animator must keep and look at each frame, whatever its
// graph: its graph's table, its own parameters, whether it is live, and whether a play or a
// cross-fade is pending (none is here, but each animator has to be asked).
// Both sides are timed in 15 paired rounds of 300 frames from the same states; prints
// anim.update_ns_per_animator and anim.floor_ns_per_animator (the median rounds) and
// anim.ratio_vs_floor (the median of the rounds' ratios), the ratio only once every animator
// ends in the state and at the time of its floor record; then adds 1,000 animators whose states
// carry clips posing a figure of 7 parts (two channels each, as the enemies' rigs have) and prints
// anim.pose_ns_per_posed_animator, the cost each of those adds to a frame.
#include <benchmark/benchmark.h>

#include "Paired.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/animator.h"
#include "core/scene.h"
#include "engine/Engine.h"
#include "engine/Modules.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimatorController.h"

namespace {

constexpr int kAnimators = 5000;
constexpr int kStates = 8;
constexpr float kDelta = 1.0f / 60.0f;

// A ring of 8 states: even ones loop and leave at 0.9 of a cycle, odd ones play once and
// leave at their end; one any-state transition waits on a trigger that is never set.
std::string controllerText() {
    std::ostringstream out;
    out << R"({"parameters": [{"name": "Die", "type": "trigger"}], "layers": [{"name": "BaseLayer",)"
        << R"( "entry": "S0", "anyState": [{"to": "S0", "conditions": [{"trigger": "Die"}]}],)"
        << R"( "states": [)";
    for (int i = 0; i < kStates; ++i) {
        bool loop = i % 2 == 0;
        out << (i ? "," : "") << R"({"name": "S)" << i << R"(", "length": )" << 0.3 + 0.1 * i
            << R"(, "loop": )" << (loop ? "true" : "false") << R"(, "transitions": [{"to": "S)"
            << (i + 1) % kStates << R"(", "exitTime": )" << (loop ? "0.9" : "1") << "}]}";
    }
    out << "]}]}";
    return out.str();
}

struct Setup {
    Setup() {
        dir = std::filesystem::temp_directory_path() / "railstrike-bench-anim";
        std::filesystem::create_directories(dir / "animators");
        std::ofstream(dir / "animators" / "Ring.json") << controllerText();
        rs::engine::EngineOptions o;
        o.echoLog = false;
        o.assetsDir = dir;
        o.prefsFile = dir / "prefs.db";
        engine = std::make_unique<rs::engine::Engine>(o);
        rs::engine::installStandardModules(*engine);
        module = engine->module<rs::engine::AnimationModule>();
        for (int i = 0; i < kAnimators; ++i) {
            auto animator = std::make_unique<rs::Animator>();
            animator->controller = "Ring";
            rs::Object& obj = rs::createObject("A");
            auto& a = static_cast<rs::Animator&>(obj.addComponent(std::move(animator)));
            const char* names[] = {"S0", "S1", "S2", "S3", "S4", "S5", "S6", "S7"};
            a.play(names[i % kStates]);
            animators.push_back(&a);
        }
        module->afterFrameTicks(kDelta);
        // The graph's numbers as the controller file gave them, so that both sides keep the
        // same time in every state.
        std::string error;
        const rs::engine::AnimLayer& layer = module->controller("Ring", error)->layers[0];
        for (int i = 0; i < kStates; ++i) {
            const rs::engine::AnimState& st = layer.states[static_cast<std::size_t>(i)];
            const rs::engine::AnimTransition& t = layer.transitions[st.transitionBegin];
            table[static_cast<std::size_t>(i)].rate = st.rate;
            table[static_cast<std::size_t>(i)].exitTime = t.exitTime;
        }
        for (int i = 0; i < kAnimators; ++i)
            floor.push_back({table.data(), 0, i % kStates, 0, -1, -1, true, true});
        syncFloor();
    }

    // The floor's records put where the animators stand (a state entered by the last update
    // has not advanced yet: its time is 0).
    void syncFloor() {
        for (std::size_t i = 0; i < animators.size(); ++i) {
            rs::StateReading r = animators[i]->currentState();
            PlainRun& run = floor[i];
            run.current = r.name[1] - '0';
            run.time = r.normalizedTime;
            run.fresh = r.normalizedTime == 0;
        }
    }

    // Animators whose state or time differs from the floor's record.
    int apart() const {
        int n = 0;
        for (std::size_t i = 0; i < animators.size(); ++i) {
            rs::StateReading r = animators[i]->currentState();
            n += r.name[1] - '0' != floor[i].current || r.normalizedTime != floor[i].time;
        }
        return n;
    }
    ~Setup() {
        engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    struct PlainState {
        float rate, exitTime;
        bool loop;
        int next;
    };
    struct PlainRun {
        const PlainState* table;
        uint64_t parameters;  // bit 0: the "Die" trigger
        int current;
        float time;
        int next;         // cross-fade target, -1: none
        int pendingPlay;  // -1: none
        bool fresh;
        bool live;
    };
    std::vector<PlainState> table = [] {
        std::vector<PlainState> t;
        for (int i = 0; i < kStates; ++i) {
            bool loop = i % 2 == 0;
            t.push_back({1.0f / (0.3f + 0.1f * static_cast<float>(i)), loop ? 0.9f : 1.0f, loop,
                         (i + 1) % kStates});
        }
        return t;
    }();
    std::vector<PlainRun> floor;

    // The same decisions as the animator, written for exactly this graph.
    void floorFrame() {
        for (PlainRun& r : floor) {
            if (!r.live) continue;
            if ((r.pendingPlay != -1) | (r.next != -1)) continue;  // never here
            const PlainState& s = r.table[r.current];
            float from = r.time;
            float to = from + kDelta * s.rate;
            if (!s.loop && to > 1) to = 1;
            r.time = to;
            bool closed = r.fresh;
            r.fresh = false;
            if (r.parameters & 1) {
                r.parameters &= ~uint64_t{1};
                r.current = 0, r.time = 0, r.fresh = true;
                continue;
            }
            bool exit;
            if (s.loop) {
                float point = std::floor(from) + s.exitTime;
                exit = (closed ? from <= point : from < point) && point <= to;
                if (!exit) {
                    point += 1;
                    exit = point <= to;
                }
            } else {
                exit = to >= s.exitTime;
            }
            if (exit) r.current = s.next, r.time = 0, r.fresh = true;
        }
        benchmark::ClobberMemory();
    }

    std::filesystem::path dir;
    std::unique_ptr<rs::engine::Engine> engine;
    rs::engine::AnimationModule* module = nullptr;
    std::vector<rs::Animator*> animators;
};

// A figure's controller: the ring's graph, each state with a clip of 7 parts, 4 keys each.
std::string posedControllerText() {
    const char* parts[] = {
        "Rig",      "Rig/Torso", "Rig/Torso/Head", "Rig/Torso/ArmL", "Rig/Torso/ArmR",
        "Rig/LegL", "Rig/LegR"};
    std::string text = controllerText();
    std::string clip = R"(, "clip": [)";
    for (int p = 0; p < 7; ++p)
        clip +=
            std::string(p ? "," : "") + R"({"object": ")" + parts[p] +
            R"(", "position": [[0, 0, 0, 0], [0.25, 0, 0.1, 0], [0.5, 0, 0, 0], [0.75, 0, 0.1, 0]],)" +
            R"( "rotation": [[0, 10, 0, 0], [0.25, 0, 5, 0], [0.5, -10, 0, 0], [0.75, 0, -5, 0]]})";
    clip += "]";
    // After each state's length: every state gets the clip.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text.compare(i + 1, 7, ", \"loop") == 0) out += clip;
    }
    return out;
}

Setup& setup() {
    static Setup s;
    return s;
}

void animatorUpdate(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) s.module->afterFrameTicks(kDelta);
    state.counters["ns_per_animator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kAnimators,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void plainLoop(benchmark::State& state) {
    auto& s = setup();
    for (auto _ : state) s.floorFrame();
    state.counters["ns_per_animator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kAnimators,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(animatorUpdate);
BENCHMARK(plainLoop);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    auto& s = setup();
    if (s.module->liveCount() != static_cast<std::size_t>(kAnimators)) {
        std::printf("anim: expected %d live animators, found %zu\n", kAnimators,
                    s.module->liveCount());
        return 1;
    }
    // The benchmarks above moved the two sides on unequally: both start the paired rounds from
    // the animators' states.
    s.syncFloor();
    constexpr int kFrames = 300, kRounds = 15;
    auto frames = [](auto frame) {
        return [frame] {
            for (int f = 0; f < kFrames; ++f) frame();
        };
    };
    bench::Rounds rounds =
        bench::inTurn(kRounds, frames([&] { s.module->afterFrameTicks(kDelta); }),
                      frames([&] { s.floorFrame(); }));
    const double perAnimator = 1e9 / kFrames / kAnimators;
    double updateNs = rounds.engineMedian() * perAnimator;
    std::printf("anim.update_ns_per_animator = %.2f ns\n", updateNs);
    std::printf("anim.floor_ns_per_animator = %.2f ns\n", rounds.floorMedian() * perAnimator);
    bench::WorkCheck check("anim");
    if (int apart = s.apart(); apart > 0)
        check.differs(std::to_string(apart) +
                      " animators end in another state or time than the floor's records");
    else
        std::printf("anim.ratio_vs_floor = %.3f x\n", rounds.ratio());

    constexpr int kPosed = 1000;
    std::ofstream(s.dir / "animators" / "Figure.json") << posedControllerText();
    for (int i = 0; i < kPosed; ++i) {
        rs::Object& figure = rs::createObject("F");
        rs::Object& rig = rs::createObject("Rig");
        rig.setParent(&figure);
        rs::Object& torso = rs::createObject("Torso");
        torso.setParent(&rig);
        for (const char* n : {"Head", "ArmL", "ArmR"}) rs::createObject(n).setParent(&torso);
        for (const char* n : {"LegL", "LegR"}) rs::createObject(n).setParent(&rig);
        auto animator = std::make_unique<rs::Animator>();
        animator->controller = "Figure";
        figure.addComponent(std::move(animator));
    }
    s.module->afterFrameTicks(kDelta);
    if (s.module->liveCount() != static_cast<std::size_t>(kAnimators + kPosed)) {
        std::printf("anim: the figures' controller was refused\n");
        return 1;
    }
    std::vector<double> withPosed;
    for (int r = 0; r < kRounds; ++r)
        withPosed.push_back(bench::seconds(frames([&] { s.module->afterFrameTicks(kDelta); })));
    double withPosedNs = bench::median(withPosed) * 1e9 / kFrames - updateNs * kAnimators;
    std::printf("anim.pose_ns_per_posed_animator = %.1f ns\n", withPosedNs / kPosed);
    benchmark::Shutdown();
    return check.exitCode();
}
