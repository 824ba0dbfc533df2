#pragma once
// Free roam loaded on its own, the player put where a test wants it, for the tests that walk the
// real map through input scripts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/math.h"
#include "core/object.h"
#include "core/scene.h"
#include "engine/world/SceneSwitcher.h"
#include "support/TestEngine.h"

namespace rs::test {

struct FreeRoamFixture : ::testing::Test {
    std::unique_ptr<TestEngine> t;
    Object* player = nullptr;

    // FreeRoam with the player placed at `at` facing north (+z), and `script` to play. The map
    // must load without a line about its own file.
    void start(const std::string& script, Vec3 at = {0, 1, -45}) {
        t.reset();  // one engine at a time: the old one goes before the new one starts
        t = std::make_unique<TestEngine>(TestEngineOptions{3, {}, true});
        std::string error;
        ASSERT_TRUE(t->engine().scenes().loadNow("FreeRoam", error)) << error;
        for (const std::string& line : t->engine().log().texts())
            ASSERT_EQ(line.find("FreeRoam.json"), std::string::npos) << line;
        player = findWithTag("Player");
        ASSERT_NE(player, nullptr);
        player->setPosition(at);
        ASSERT_TRUE(t->playScript(script, "script.json", error)) << error;
    }
    void until(double seconds) { t->until(seconds); }
};

}  // namespace rs::test
