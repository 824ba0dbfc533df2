#include "engine/Engine.h"

#include <cassert>

#include "engine/animation/Tweens.h"
#include "engine/input/InputMap.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/stores/PrefsStore.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {
Engine* g_current = nullptr;
std::uint64_t g_serials = 0;
}  // namespace

Engine::Engine(EngineOptions options)
    : serial_(++g_serials),
      options_(std::move(options)),
      log_(!options_.echoLog   ? Log::Echo::None
           : options_.echoInfo ? Log::Echo::All
                               : Log::Echo::WarningsAndErrors,
           options_.logFile),
      routines_(clock_),
      world_(clock_, routines_),
      random_(options_.seed) {
    clock_.frameLength = options_.frameLength;
    clock_.physicsStep = options_.physicsStep;
    previous_ = g_current;
    g_current = this;
    resources_ = std::make_unique<Resources>(*this, options_.assetsDir / "resources");
    scenes_ = std::make_unique<SceneSwitcher>(*this);
    tweens_ = std::make_unique<Tweens>();
    input_ = std::make_unique<VirtualInput>();
}

Engine::~Engine() {
    // Objects go first: their components may still reach the modules while they are freed.
    world_.clearAll();
    serial_ = ++g_serials;
    modules_.clear();
    g_current = previous_;
}

Engine& Engine::current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

PrefsStore& Engine::prefs() {
    if (!prefs_) {
        auto file = options_.prefsFile.empty() ? PrefsStore::defaultPath() : options_.prefsFile;
        prefs_ = PrefsStore::open(
            file, [this](std::string_view line) { log_.write(Log::Level::Warning, line); });
    }
    return *prefs_;
}

bool Engine::closePrefs() {
    return !prefs_ || prefs_->close();
}

void Engine::setInputScript(std::unique_ptr<InputScript> script) {
    inputScript_ = std::move(script);
    if (!inputScript_) return;
    inputScript_->setLog([this](std::string_view line) { log_.write(Log::Level::Warning, line); });
    // A name that matches nothing would play without a word; the input map knows the game's.
    if (const auto* m = module<InputMapModule>()) {
        const InputMap& map = m->map();
        InputScript::Vocabulary known{[&map](std::string_view name) { return map.isButton(name); },
                                      [&map](std::string_view name) { return map.feedsAxis(name); },
                                      isKeyName};
        for (const std::string& line : inputScript_->unknownNames(known))
            log_.write(Log::Level::Warning, line);
    }
}

void Engine::setRecorder(std::unique_ptr<InputRecorder> recorder) {
    recorder_ = std::move(recorder);
}

bool Engine::click(std::string_view name) {
    bool ok = clickButton && clickButton(name);
    // A tap that found no button changed nothing; a script's still logs, so it is kept.
    if (recorder_ && (ok || inInputPhase_)) recorder_->click(clock_.frame, inInputPhase_, name);
    return ok;
}

void Engine::step() {
    std::optional<double> recorded;
    if (inputScript_) recorded = inputScript_->recordedStep(clock_.frame + 1);
    step(recorded ? *recorded : clock_.frameLength);
}

// The frame, in order (modules always in the order they were installed):
//  1. input: the input script's due events, then the edges of the new frame (which a
//     recording takes down);
//  2. scenes loading in the background join;
//  3. start hooks of components that became live;
//  4. physics: as many fixed steps as scaled time allows, up to the clock's limit (the rest
//     of the time is dropped), each one a start pass, the physics ticks, then the modules'
//     physics step (the physics world with its events, then the particles and their hits);
//  5. a start pass, then frame ticks;
//  6. timed routines whose wait is over, tweens, then the modules' per-frame step
//     (navigation agents, animators, UI clicks, advertisements);
//  7. a start pass, then late frame ticks;
//  8. the modules' drawing (in a window: device input, the frame's sounds, the picture), the
//     UI dropping the GUI commands just drawn, then the GUI pass;
//  9. end-of-frame waits;
// 10. due destroys and freeing what was destroyed, requested scene unloads then loads, the
//     modules' end of frame, and the script's taps stamped after this frame;
// 11. preference values held back by a lock are tried again.
void Engine::step(double seconds) {
    clock_.beginFrame(seconds);
    if (recorder_) recorder_->beginFrame(clock_.frame, seconds);

    // Script events due by the end of this frame are fed before the frame's input is
    // published, so a press scripted at 1.0 s is seen in the frame that ends at 1.0 s.
    InputScript::Hooks hooks{[this](std::string_view name) { return click(name); }, resizeScreen};
    inInputPhase_ = true;
    if (inputScript_) inputScript_->apply(clock_.frame, clock_.unscaledTime + 1e-9, *input_, hooks);
    input_->beginFrame();
    inInputPhase_ = false;
    if (recorder_) {
        auto [w, h] =
            screenSize ? screenSize() : std::pair{options_.screenWidth, options_.screenHeight};
        recorder_->published(clock_.frame, *input_, w, h);
    }

    scenes_->joinBackgroundLoads();
    world_.startPass();

    int steps = 0;
    while (clock_.physicsAccumulator + 1e-9 >= clock_.physicsStep &&
           steps < clock_.maxPhysicsStepsPerFrame) {
        clock_.physicsAccumulator -= clock_.physicsStep;
        ++steps;
        world_.startPass();
        world_.physicsTicks();
        for (auto& [type, m] : modules_) m->afterPhysicsTicks(clock_.physicsStep);
    }
    if (steps == clock_.maxPhysicsStepsPerFrame) clock_.physicsAccumulator = 0;

    world_.startPass();
    world_.frameTicks();

    routines_.resumeDue();
    tweens_->step(clock_.frameDelta);
    for (auto& [type, m] : modules_) m->afterFrameTicks(clock_.frameDelta);

    world_.startPass();
    world_.lateFrameTicks();

    for (auto& [type, m] : modules_) m->present();
    world_.guiPass();

    routines_.resumeEndOfFrame();

    world_.endOfFrame();
    scenes_->applyRequests();
    for (auto& [type, m] : modules_) m->endOfFrame();
    // Where game code (an autopilot) tapped UI buttons when this frame was recorded.
    if (inputScript_) inputScript_->applyAfterFrame(clock_.frame, *input_, hooks);
    // Changes the store held back (a lock, a full disk) are tried again when their wait is up.
    if (prefs_) prefs_->retryPending();
}

void Engine::runFrames(long long frames) {
    for (long long i = 0; i < frames && !quitRequested_; ++i) step();
}

void Engine::runSeconds(double seconds) {
    long long frames = static_cast<long long>(seconds / clock_.frameLength + 0.5);
    runFrames(frames);
}

}  // namespace rs::engine
