// The game binary's exit status: a run that loses a change of the preference store fails, so
// a script or a player's launcher sees that what was earned is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/GameBinary.h"
#include "support/TestEngine.h"

namespace rs {
namespace {

TEST(GameBinary, ARunThatLosesAStoredChangeFailsAndNamesIt) {
    struct Case {
        const char* name;
        bool storeCanBeMade;
    } cases[] = {{"a store on disk", true},
                 {"no store can be made, nor a journal beside it", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::ofstream(dir.path() / "blocker") << "a file where the store's folder should be";
        const auto prefs = dir.path() / (c.storeCanBeMade ? "store" : "blocker") / "prefs.db";
        // The menu's stock holder makes sure of the stock keys: a change in the first frame.
        test::CommandRun r =
            test::runCommand(std::string(RS_APP_BINARY) + " --assets " + RS_SOURCE_DIR +
                             "/assets --headless --frames 5 --prefs " + prefs.string() + " --log " +
                             (dir.path() / "log").string() + " 2>&1");
        if (c.storeCanBeMade) {
            EXPECT_EQ(r.status, 0) << r.output;
        } else {
            EXPECT_NE(r.status, 0) << r.output;
            EXPECT_NE(r.output.find("lost \"Tommy\" = 0"), std::string::npos) << r.output;
        }
    }
}

}  // namespace
}  // namespace rs
