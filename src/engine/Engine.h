#pragma once
// The engine: one instance per run (or per test). It owns the clock, the world, the scenes,
// the stores and the modules of the later layers (physics, navigation, animation, media, UI,
// presentation), and it runs the frame loop. It installs no layer itself: its maker does
// (installStandardModules in engine/Modules.h), so this hub includes none of them. The frame
// anatomy is written down in docs/ARCHITECTURE.md and in step() below; keep the two in agreement.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/components.h"
#include "engine/Clock.h"
#include "engine/Random.h"
#include "engine/stores/Log.h"
#include "engine/world/Routines.h"
#include "engine/world/World.h"

namespace rs::engine {

class PrefsStore;
class Resources;
class SceneSwitcher;
class Tweens;
class VirtualInput;
class InputScript;
class InputRecorder;

struct EngineOptions {
    std::filesystem::path assetsDir = "assets";
    // Game settings (advertising); empty: config/game.json in the folder holding assetsDir.
    std::filesystem::path configFile;
    std::filesystem::path prefsFile;  // empty: the default per-user file
    uint64_t seed = 1;
    double frameLength = 1.0 / 60.0;
    float physicsStep = 0.02f;
    bool echoLog = true;
    bool echoInfo = true;           // with echoLog: info lines too, not only warnings and errors
    std::filesystem::path logFile;  // every log line, written as it comes; empty: none
    int screenWidth = 1280;
    int screenHeight = 720;
    bool window = false;     // open a window and draw; headless engines never touch SDL video
    bool vibration = false;  // the device has a vibration motor (a phone); the desktop has none
    bool gyroscope = false;  // the device reports its orientation (a phone); the desktop cannot
};

// A layer of the engine that takes part in the loop: physics, navigation, animation ...
// Every call has an empty default, so a module implements only its own phases.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void afterPhysicsTicks(float /*step*/) {}       // step the physics world, raise events
    virtual void afterFrameTicks(float /*scaledDelta*/) {}  // agents, animators, UI clicks
    virtual void present() {}                               // draw the frame
    virtual void endOfFrame() {}
    virtual void sceneRemoved(int /*sceneId*/) {}
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    const EngineOptions& options() const { return options_; }
    Clock& clock() { return clock_; }
    Routines& routines() { return routines_; }
    World& world() { return world_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    ComponentRegistry& registry() { return registry_; }
    SceneSwitcher& scenes() { return *scenes_; }
    Resources& resources() { return *resources_; }
    Tweens& tweens() { return *tweens_; }
    VirtualInput& input() { return *input_; }
    PrefsStore& prefs();  // opened on first use
    // Closes the preference store, saving what it holds back; false when a change of this run
    // is lost (the log names it). The game binary exits with a failure then.
    bool closePrefs();

    template <class M>
    M& addModule(std::unique_ptr<M> module) {
        M& m = *module;
        modules_.push_back({&typeid(M), std::move(module)});
        return m;
    }
    // Asked many times a frame (every animator call, every screen size read): each type keeps
    // the module it last found and the serial number of the engine it found it in, so the
    // search runs once per engine. The search finds the type's own record by address first;
    // comparing type records by value compares their names.
    template <class M>
    M* module() const {
        static Found<M> last;
        if (last.engine == serial_) return last.module;
        M* found = search<M>();
        if (found) last = {serial_, found};  // a module added later is still searched for
        return found;
    }

    template <class F>
    void forEachModule(F f) {
        for (auto& entry : modules_) f(*entry.second);
    }

    // Plays `script` from the next frame. Each button, axis or key it names that the input map
    // (when one is installed) does not know is one warning line.
    void setInputScript(std::unique_ptr<InputScript> script);
    const InputScript* inputScript() const { return inputScript_.get(); }
    // Records every frame's step and published input from now on (--record).
    void setRecorder(std::unique_ptr<InputRecorder> recorder);
    const InputRecorder* recorder() const { return recorder_.get(); }
    // How an input-script click reaches a UI button; the UI layer installs it.
    std::function<bool(std::string_view)> clickButton;
    // A UI tap by name, from a script or game code: through clickButton, and recorded.
    bool click(std::string_view name);
    // The screen's size in pixels and how a replay sets it; the render layer installs them.
    std::function<std::pair<int, int>()> screenSize;
    std::function<void(int, int)> resizeScreen;

    // One frame of the configured length, or of the recorded step when a recording plays (or
    // of `seconds`).
    void step();
    void step(double seconds);
    void runFrames(long long frames);
    void runSeconds(double seconds);

    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    template <class M>
    struct Found {
        std::uint64_t engine = 0;
        M* module = nullptr;
    };
    template <class M>
    M* search() const {
        for (auto& [type, m] : modules_)
            if (type == &typeid(M)) return static_cast<M*>(m.get());
        for (auto& [type, m] : modules_)
            if (*type == typeid(M)) return static_cast<M*>(m.get());
        return nullptr;
    }

    // Never 0 and never the same for two engines of this process; renewed as the modules are
    // torn down, so no lookup finds one of them from then on.
    std::uint64_t serial_;
    EngineOptions options_;
    Log log_;
    Clock clock_;
    Routines routines_;
    World world_;
    Random random_;
    ComponentRegistry registry_;
    std::unique_ptr<Resources> resources_;
    std::unique_ptr<SceneSwitcher> scenes_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<VirtualInput> input_;
    std::unique_ptr<InputScript> inputScript_;
    std::unique_ptr<InputRecorder> recorder_;
    bool inInputPhase_ = false;
    std::unique_ptr<PrefsStore> prefs_;
    std::vector<std::pair<const std::type_info*, std::unique_ptr<EngineModule>>> modules_;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
};

}  // namespace rs::engine
