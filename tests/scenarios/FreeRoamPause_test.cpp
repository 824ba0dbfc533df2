// Free roam's pause panel on the game's own map: "Pause" stops time and shows the panel; the
// slider's steps and the invert toggle are stored in the preference store at once and shown;
// Continue lets time run again; Menu loads the menu at full speed; a fresh run reads the stored
// settings back onto the panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>

#include "core/prefs.h"
#include "core/scene.h"
#include "core/time.h"
#include "core/ui.h"
#include "engine/input/InputScript.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

struct PauseScenario : ::testing::Test {
    std::filesystem::path store =
        std::filesystem::temp_directory_path() / ("rs-pause-" + std::to_string(::getpid()) + ".db");
    void TearDown() override {
        for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(store.string() + end);
    }
    std::unique_ptr<test::TestEngine> start(const char* events) {
        auto t = std::make_unique<test::TestEngine>(test::TestEngineOptions{5, store, true});
        std::string error;
        EXPECT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        auto script = engine::InputScript::parse(events, "pause.json", error);
        EXPECT_TRUE(script) << error;
        if (script)
            t->engine().setInputScript(std::make_unique<engine::InputScript>(std::move(*script)));
        return t;
    }
    static std::string text(const char* path) {
        Object* o = findObject("PausePanel");
        Object* at = o ? o->find(path) : nullptr;
        Label* l = at ? at->component<Label>() : nullptr;
        return l ? l->text : "";
    }
};

TEST_F(PauseScenario, PauseStopsTimeAndTheSettingsAreStoredAndShown) {
    auto t = start(R"({"events": [
        {"at": 0.3, "tap": "Pause"},
        {"at": 0.5, "click": "SensitivityUp"}, {"at": 0.6, "click": "SensitivityUp"},
        {"at": 0.7, "click": "SensitivityDown"}, {"at": 0.8, "click": "InvertButton"},
        {"at": 1.0, "click": "ContinueButton"},
        {"at": 1.3, "tap": "Pause"}, {"at": 1.5, "click": "MenuButton"}]})");
    Object* panel = findObject("PausePanel")->find("Panel");
    t->frames(12);
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(timeScale(), 1);
    t->frames(12);  // 0.4 s
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(timeScale(), 0) << "paused";
    t->frames(30);  // 0.9 s
    EXPECT_EQ(prefs::get("LookSensitivity", 0), 110);
    EXPECT_EQ(prefs::get("InvertLook", 0), 1);
    EXPECT_EQ(text("Panel/SensitivityText"), "Look sensitivity 1.10");
    EXPECT_EQ(text("Panel/InvertButton/InvertButtonLabel"), "Invert look: on");
    t->frames(12);  // 1.1 s
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(timeScale(), 1) << "continued";
    t->frames(30);  // 1.6 s
    EXPECT_EQ(timeScale(), 1) << "the menu runs at full speed";
    t->frames(2);
    EXPECT_EQ(scenes::loaded().front().name, "Main");

    // Another run reads them back.
    t.reset();
    auto again = start(R"({"events": []})");
    again->frames(2);
    EXPECT_EQ(text("Panel/SensitivityText"), "Look sensitivity 1.10");
    EXPECT_EQ(text("Panel/InvertButton/InvertButtonLabel"), "Invert look: on");
}

}  // namespace
}  // namespace rs
