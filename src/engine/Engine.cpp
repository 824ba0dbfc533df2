#include "engine/Engine.h"

#include <cassert>

#include "core/input.h"
#include "core/log.h"
#include "core/prefs.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/Modules.h"
#include "engine/animation/Tweens.h"
#include "engine/input/InputScript.h"
#include "engine/input/VirtualInput.h"
#include "engine/stores/PrefsStore.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneSwitcher.h"

namespace rs::engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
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
    installModules(*this);
}

Engine::~Engine() {
    // Objects go first: their components may still reach the modules while they are freed.
    world_.clearAll();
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

void Engine::setInputScript(std::unique_ptr<InputScript> script) {
    inputScript_ = std::move(script);
    if (inputScript_)
        inputScript_->setLog(
            [this](std::string_view line) { log_.write(Log::Level::Warning, line); });
}

void Engine::step() {
    step(clock_.frameLength);
}

// The frame, in order:
//  1. input: the input script's due events, then the edges of the new frame;
//  2. scenes loading in the background join;
//  3. start hooks of components that became live;
//  4. physics: as many fixed steps as scaled time allows, each one the physics ticks and
//     then the physics world step with its events;
//  5. frame ticks;
//  6. timed routines whose wait is over, tweens, then the modules' per-frame step
//     (animators, navigation agents, particles, sounds);
//  7. late frame ticks;
//  8. drawing and the GUI pass;
//  9. end-of-frame waits;
// 10. due destroys, requested scene loads and unloads, freeing what was destroyed;
// 11. preference values held back by a lock are tried again.
void Engine::step(double seconds) {
    clock_.beginFrame(seconds);

    // Script events due by the end of this frame are fed before the frame's input is
    // published, so a press scripted at 1.0 s is seen in the frame that ends at 1.0 s.
    if (inputScript_)
        inputScript_->apply(clock_.unscaledTime + 1e-9, *input_, [this](std::string_view name) {
            return clickButton && clickButton(name);
        });
    input_->beginFrame();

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
    // Values another program's lock held back are committed as soon as the lock goes.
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

// The contract of core/, served by the current engine.
namespace rs {

using engine::Engine;

float frameDelta() {
    return Engine::current().clock().frameDelta;
}
float unscaledFrameDelta() {
    return Engine::current().clock().unscaledDelta;
}
float physicsStep() {
    return Engine::current().clock().physicsStep;
}
float timeScale() {
    return Engine::current().clock().scale;
}
void setTimeScale(float scale) {
    Engine::current().clock().scale = scale > 0 ? scale : 0;
}
double gameTime() {
    return Engine::current().clock().gameTime;
}
double unscaledTime() {
    return Engine::current().clock().unscaledTime;
}
long long frameCount() {
    return Engine::current().clock().frame;
}

int randomInt(int min, int maxExclusive) {
    return Engine::current().random().range(min, maxExclusive);
}
float randomFloat(float min, float maxInclusive) {
    return Engine::current().random().range(min, maxInclusive);
}

void logLine(std::string_view line) {
    Engine::current().log().write(engine::Log::Level::Info, line);
}
void logWarning(std::string_view line) {
    Engine::current().log().write(engine::Log::Level::Warning, line);
}
void logError(std::string_view line) {
    Engine::current().log().write(engine::Log::Level::Error, line);
}

ComponentRegistry& componentRegistry() {
    return Engine::current().registry();
}

Object& spawn(const Template& original) {
    assert(original && "spawned an empty template");
    return Engine::current().world().spawn(*original.object, nullptr);
}

Object& spawn(const Template& original, Object* parent) {
    assert(original && "spawned an empty template");
    return Engine::current().world().spawn(*original.object, parent);
}

Object& spawn(const Template& original, Vec3 position, Quat rotation, Object* parent) {
    assert(original && "spawned an empty template");
    engine::World::Placement at{position, rotation};
    return Engine::current().world().spawn(*original.object, parent, &at);
}

Object& createObject(std::string_view name, Object* parent) {
    return Engine::current().world().createObject(name, parent);
}

void destroy(Object& object) {
    Engine::current().world().destroyAtEndOfFrame(object);
}
void destroy(Component& component) {
    Engine::current().world().destroyAtEndOfFrame(component);
}
void destroyNow(Object& object) {
    Engine::current().world().destroyNow(object);
}
void destroyNow(Component& component) {
    Engine::current().world().destroyNow(component);
}
void destroyAfter(Object& object, float seconds) {
    Engine::current().world().destroyAfter(object, seconds);
}
void destroyAfter(Component& component, float seconds) {
    Engine::current().world().destroyAfter(component, seconds);
}

void startNow(Object& object) {
    Engine::current().world().startNow(object);
}

void keepAcrossLoads(Object& object) {
    Engine::current().world().keepAcrossLoads(object);
}

const std::vector<Object*>& sceneObjects() {
    return Engine::current().world().objects();
}

Object* findObject(std::string_view name) {
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->name == name) return o;
    return nullptr;
}

Object* findWithTag(std::string_view tag) {
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->tag == tag) return o;
    return nullptr;
}

std::vector<Object*> findAllWithTag(std::string_view tag) {
    std::vector<Object*> out;
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->tag == tag) out.push_back(o);
    return out;
}

namespace scenes {
void load(std::string_view name) {
    Engine::current().scenes().requestLoad(name);
}
void load(int buildIndex) {
    Engine::current().scenes().requestLoad(buildIndex);
}
std::shared_ptr<const LoadProgress> loadInBackground(std::string_view name) {
    return Engine::current().scenes().requestBackgroundLoad(name);
}
void unload(std::string_view name) {
    Engine::current().scenes().requestUnload(name);
}
std::vector<SceneInfo> loaded() {
    return Engine::current().scenes().loaded();
}
const std::vector<std::string>& buildList() {
    return Engine::current().scenes().buildList();
}
void quit() {
    Engine::current().requestQuit();
}
}  // namespace scenes

namespace prefs {
bool has(std::string_view key) {
    return Engine::current().prefs().has(key);
}
int get(std::string_view key, int fallback) {
    return Engine::current().prefs().get(key, fallback);
}
void set(std::string_view key, int value) {
    Engine::current().prefs().set(key, value);
}
}  // namespace prefs

Template loadTemplate(std::string_view path) {
    return Engine::current().resources().loadTemplate(path);
}
Texture loadTexture(std::string_view path) {
    return Engine::current().resources().loadTexture(path);
}

namespace input {
bool button(std::string_view name) {
    return Engine::current().input().button(name);
}
bool buttonPressed(std::string_view name) {
    return Engine::current().input().buttonPressed(name);
}
bool buttonReleased(std::string_view name) {
    return Engine::current().input().buttonReleased(name);
}
float axis(std::string_view name) {
    return Engine::current().input().axis(name);
}
bool key(std::string_view name) {
    return Engine::current().input().key(name);
}
bool keyPressed(std::string_view name) {
    return Engine::current().input().keyPressed(name);
}
bool keyReleased(std::string_view name) {
    return Engine::current().input().keyReleased(name);
}
bool pointer() {
    return Engine::current().input().pointer();
}
bool pointerPressed() {
    return Engine::current().input().pointerPressed();
}
bool pointerReleased() {
    return Engine::current().input().pointerReleased();
}
Vec2 pointerPosition() {
    return Engine::current().input().pointerPosition();
}
Vec2 pointerDelta() {
    return Engine::current().input().pointerDelta();
}
bool pointerOverUi() {
    return Engine::current().input().pointerOverUi();
}
}  // namespace input

}  // namespace rs
