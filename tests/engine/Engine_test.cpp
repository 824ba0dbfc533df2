// The frame anatomy: the order in which one frame runs its phases, and input scripts.
#include <gtest/gtest.h>

#include <memory>

#include "core/input.h"
#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "engine/input/InputScript.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

// Small recording components are added to a bare object, the engine runs a known number of frames,
// and the tests compare what was written down: phase names here, frame numbers for input further
// on. The later tests build engines directly, to check what outlives an engine, as preferences do,
// and what must not, as remembered module lookups.
class PhaseRecorder : public Component {
public:
    std::vector<std::string> phases;
    bool routineStarted = false;
    void physicsTick() override { phases.push_back("physics"); }
    void frameTick() override {
        phases.push_back("frame");
        // The flag keeps it to one routine; a new one on each frame tick would multiply the
        // entries.
        if (!routineStarted) {
            routineStarted = true;
            startRoutine(loop());
        }
    }
    void lateFrameTick() override { phases.push_back("late"); }
    void guiPass() override { phases.push_back("gui"); }
    Routine loop() {
        // Each round waits twice, so a frame adds one "routine" and one "end of frame" entry.
        for (;;) {
            co_await waitSeconds(0);
            phases.push_back("routine");
            co_await waitEndOfFrame();
            phases.push_back("end of frame");
        }
    }
};

TEST(Engine, AFrameRunsPhysicsFrameRoutinesLateGuiThenEndOfFrame) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}]})"));
    auto& rec = findObject("A")->addComponent<PhaseRecorder>();
    t.frames(2);  // the first frame tick starts the routine
    rec.phases.clear();
    // Two frames make 0.033 s and hold one step; three make 0.05 s and hold two, so exactly one
    // step falls in this frame.
    t.frames(1);  // 3/60 s of time hold a second 0.02 s physics step
    EXPECT_EQ(rec.phases, (std::vector<std::string>{"physics", "frame", "routine", "late", "gui",
                                                    "end of frame"}));
    rec.phases.clear();
    // Nine frames make 0.15 s, which holds seven steps; two have already run, leaving five.
    t.frames(6);
    EXPECT_EQ(std::count(rec.phases.begin(), rec.phases.end(), "physics"), 5)
        << "0.1 s more holds five steps";
}

class PressWatcher : public Component {
public:
    std::vector<long long> pressedFrames;
    std::vector<long long> releasedFrames;
    void frameTick() override {
        if (input::buttonPressed("Fire1")) pressedFrames.push_back(frameCount());
        if (input::buttonReleased("Fire1")) releasedFrames.push_back(frameCount());
    }
};

TEST(Engine, AScriptedPressIsSeenInTheFrameThatEndsAtItsTime) {
    test::TestEngine t;
    ASSERT_TRUE(t.loadSceneText("S", R"({"objects": [{"name": "A"}]})"));
    auto& w = findObject("A")->addComponent<PressWatcher>();
    std::string error;
    auto script = engine::InputScript::parse(
        R"({"events": [{"at": 1.0, "press": "Fire1"}, {"at": 1.5, "release": "Fire1"}]})",
        "script.json", error);
    ASSERT_TRUE(script) << error;
    t.engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
    t.seconds(2);
    // At 60 frames a second, 1.0 s is the end of frame 60 and 1.5 s that of frame 90. One entry in
    // each list also shows that a press or release is reported for a single frame.
    EXPECT_EQ(w.pressedFrames, (std::vector<long long>{60}));
    EXPECT_EQ(w.releasedFrames, (std::vector<long long>{90}));
}
}  // namespace
}  // namespace rs

namespace rs {
namespace {

TEST(Engine, PreferencesWrittenByOneRunAreReadByTheNext) {
    test::TempDir dir;
    engine::EngineOptions o;
    o.echoLog = false;
    o.assetsDir = dir.path();
    // The test does not create the "nested" folder, so storing depends on the engine side making
    // it.
    o.prefsFile = dir.path() / "nested" / "prefs.db";
    {
        // Destroyed at the end of this block, before the second engine opens the same file.
        engine::Engine first(o);
        EXPECT_FALSE(prefs::has("Tommy"));
        prefs::set("Tommy", 30);
    }
    engine::Engine second(o);
    EXPECT_TRUE(prefs::has("Tommy"));
    EXPECT_EQ(prefs::get("Tommy"), 30);
    EXPECT_EQ(prefs::get("Bomber", -1), -1);
}

struct CountingModule : engine::EngineModule {
    int id = 0;
};

// Lookups are remembered per module type: an engine made after another, even in the same
// memory, must find its own modules, and none once its modules are torn down.
TEST(Engine, AModuleLookupFindsOnlyTheAskingEnginesOwnModule) {
    engine::EngineOptions o;
    o.echoLog = false;
    auto first = std::make_unique<engine::Engine>(o);
    first->addModule(std::make_unique<CountingModule>()).id = 1;
    ASSERT_NE(first->module<CountingModule>(), nullptr);
    EXPECT_EQ(first->module<CountingModule>()->id, 1);
    first.reset();

    auto second = std::make_unique<engine::Engine>(o);
    // This lookup finds nothing, and that answer must not be remembered past the addModule below.
    EXPECT_EQ(second->module<CountingModule>(), nullptr) << "the first engine's module is gone";
    second->addModule(std::make_unique<CountingModule>()).id = 2;
    ASSERT_NE(second->module<CountingModule>(), nullptr) << "a module added after a lookup";
    EXPECT_EQ(second->module<CountingModule>()->id, 2);
    {
        // Lives at the same time as the second engine and has no such module, so its empty lookup
        // must not replace the second engine's.
        engine::Engine nested(o);
        EXPECT_EQ(nested.module<CountingModule>(), nullptr);
    }
    EXPECT_EQ(second->module<CountingModule>()->id, 2) << "after a nested engine came and went";
}

}  // namespace
}  // namespace rs
