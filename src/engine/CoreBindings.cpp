// The free functions of core/ (time, randomness, the log, objects, scenes, preferences,
// resources, input), each served by the engine that is current.
#include <cassert>

#include "core/components.h"
#include "core/input.h"
#include "core/log.h"
#include "core/prefs.h"
#include "core/random.h"
#include "core/resources.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/Engine.h"
#include "engine/input/VirtualInput.h"
#include "engine/stores/PrefsStore.h"
#include "engine/world/Resources.h"
#include "engine/world/SceneSwitcher.h"

namespace rs {

using engine::Engine;

float frameDelta() {
    return Engine::current().clock().frameDelta;
}
// Not multiplied by the time scale, so it keeps its length while the game is paused at scale 0.
float unscaledFrameDelta() {
    return Engine::current().clock().unscaledDelta;
}
// The fixed length of one physics tick. frameDelta() is set once as the frame begins, so inside a
// physics tick it still gives the frame's length, not this.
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
// 0 before the first step and 1 during it, since the clock counts up as the frame begins.
long long frameCount() {
    return Engine::current().clock().frame;
}

// Draws from the engine's one seeded generator, which randomFloat shares, so an added or dropped
// call can change what later callers get under the same seed.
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

// The template must not be empty: it is dereferenced here, and the assert is gone in builds with
// NDEBUG.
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

// The object stays until the world's end-of-frame work, which follows the late ticks, the GUI pass
// and the end-of-frame waits but precedes scene requests.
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

// A reference to the world's own list, not a copy. Code that spawns or destroys while walking it
// should work from a copy.
const std::vector<Object*>& sceneObjects() {
    return Engine::current().world().objects();
}

// A linear scan that returns the first exact match in list order. Objects inactive in the tree are
// passed over, so null can also mean that the object exists but is switched off.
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

// The vector is the caller's own, but its pointers own nothing and should not be kept past the
// objects' destruction.
std::vector<Object*> findAllWithTag(std::string_view tag) {
    std::vector<Object*> out;
    for (Object* o : sceneObjects())
        if (o->isActiveInTree() && o->tag == tag) out.push_back(o);
    return out;
}

namespace scenes {
// Only a request: the engine applies it near the end of the frame, after due destroys, so the code
// after this call still runs in the old scene.
void load(std::string_view name) {
    Engine::current().scenes().requestLoad(name);
}
void load(int buildIndex) {
    Engine::current().scenes().requestLoad(buildIndex);
}
// The loaded scene joins at the start of a frame, just before that frame's first start pass.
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
// Sets a flag that runFrames checks between frames, so the current frame still runs to its end.
void quit() {
    Engine::current().requestQuit();
}
}  // namespace scenes

namespace prefs {
// The first prefs call of a run opens the store, whichever function makes it.
bool has(std::string_view key) {
    return Engine::current().prefs().has(key);
}
int get(std::string_view key, int fallback) {
    return Engine::current().prefs().get(key, fallback);
}
void set(std::string_view key, int value) {
    Engine::current().prefs().set(key, value);
}
int add(std::string_view key, int amount, int min, int max) {
    return Engine::current().prefs().add(key, amount, min, max);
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
    return Engine::current().input().gameButton(name);
}
// Press edges are published once per frame, while physics ticks may run several times in a frame
// or not at all. With 1/60 s frames and 0.02 s steps the first frame has no tick, so read edges in
// frame ticks.
bool buttonPressed(std::string_view name) {
    return Engine::current().input().gameButtonPressed(name);
}
bool buttonReleased(std::string_view name) {
    return Engine::current().input().gameButtonReleased(name);
}
float axis(std::string_view name) {
    return Engine::current().input().gameAxis(name);
}
bool key(std::string_view name) {
    return Engine::current().input().gameKey(name);
}
bool keyPressed(std::string_view name) {
    return Engine::current().input().gameKeyPressed(name);
}
bool keyReleased(std::string_view name) {
    return Engine::current().input().gameKeyReleased(name);
}
bool pointer() {
    return Engine::current().input().gamePointer();
}
bool pointerPressed() {
    return Engine::current().input().gamePointerPressed();
}
bool pointerReleased() {
    return Engine::current().input().gamePointerReleased();
}
Vec2 pointerPosition() {
    return Engine::current().input().pointerPosition();
}
Vec2 pointerDelta() {
    return Engine::current().input().gamePointerDelta();
}
bool pointerOverUi() {
    return Engine::current().input().pointerOverUi();
}
void holdForPanel(bool held) {
    Engine::current().input().holdForGame(held);
}
// Asks buttonPressed, not the gameButtonPressed behind buttonPressed() above, so panels and game
// code use separate queries.
bool panelButtonPressed(std::string_view name) {
    return Engine::current().input().buttonPressed(name);
}
void wantPointerCapture() {
    Engine::current().input().wantCapture();
}
// Reports the option the engine was made with; no device is probed here.
bool hasVibration() {
    return Engine::current().options().vibration;
}
bool hasGyroscope() {
    return Engine::current().options().gyroscope;
}
Vec2 deviceTurn() {
    return Engine::current().input().gameDeviceTurn();
}
}  // namespace input

}  // namespace rs
