// The layers, checked on every #include under src/: game folders see core/ (and each other),
// never the engine or the binary; the engine knows no game folder; core/ sees only the
// standard library and itself; library headers stay in engine/ and app/.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// Names are compared with the whole first folder of a path, so a new game folder is held to the
// game rules only once it is listed here. Until then its files get just the library header check,
// and the engine rule does not see it as a game folder.
const std::set<std::string> kGameFolders = {"run",   "gunplay", "store",   "character", "weapons",
                                            "enemy", "props",   "minimap", "autopilot"};

// The headers of the C++ standard library, with the C library's <c...> forms.
const std::set<std::string> kStandardHeaders = {"algorithm",
                                                "any",
                                                "array",
                                                "atomic",
                                                "barrier",
                                                "bit",
                                                "bitset",
                                                "cassert",
                                                "cctype",
                                                "cerrno",
                                                "cfloat",
                                                "charconv",
                                                "chrono",
                                                "cinttypes",
                                                "climits",
                                                "clocale",
                                                "cmath",
                                                "compare",
                                                "complex",
                                                "concepts",
                                                "condition_variable",
                                                "coroutine",
                                                "csetjmp",
                                                "csignal",
                                                "cstdarg",
                                                "cstddef",
                                                "cstdint",
                                                "cstdio",
                                                "cstdlib",
                                                "cstring",
                                                "ctime",
                                                "cuchar",
                                                "cwchar",
                                                "cwctype",
                                                "deque",
                                                "exception",
                                                "execution",
                                                "expected",
                                                "filesystem",
                                                "format",
                                                "forward_list",
                                                "fstream",
                                                "functional",
                                                "future",
                                                "initializer_list",
                                                "iomanip",
                                                "ios",
                                                "iosfwd",
                                                "iostream",
                                                "istream",
                                                "iterator",
                                                "latch",
                                                "limits",
                                                "list",
                                                "locale",
                                                "map",
                                                "memory",
                                                "memory_resource",
                                                "mutex",
                                                "new",
                                                "numbers",
                                                "numeric",
                                                "optional",
                                                "ostream",
                                                "queue",
                                                "random",
                                                "ranges",
                                                "ratio",
                                                "regex",
                                                "scoped_allocator",
                                                "semaphore",
                                                "set",
                                                "shared_mutex",
                                                "source_location",
                                                "span",
                                                "sstream",
                                                "stack",
                                                "stdexcept",
                                                "stop_token",
                                                "streambuf",
                                                "string",
                                                "string_view",
                                                "syncstream",
                                                "system_error",
                                                "thread",
                                                "tuple",
                                                "type_traits",
                                                "typeindex",
                                                "typeinfo",
                                                "unordered_map",
                                                "unordered_set",
                                                "utility",
                                                "valarray",
                                                "variant",
                                                "vector",
                                                "version"};

// Bullet, Recast/Detour, SDL, Dear ImGui, SQLite, nlohmann-json, spdlog, stb, OpenGL, CLI11.
bool isLibraryHeader(const std::string& h) {
    // Static, so the pattern is compiled on the first call only. The raw strings join into one
    // expression. An alternative that ends in .* takes a whole family, as stb_.* takes
    // stb_image.h. The bt family needs a capital after its prefix, so btBulletDynamicsCommon.h
    // matches and a name such as btree.h does not.
    static const std::regex kLibrary(
        R"(^(bt[A-Z].*|bullet/.*|BulletCollision/.*|BulletDynamics/.*|LinearMath/.*|)"
        R"(Detour.*|Recast.*|recastnavigation/.*|SDL.*|imgui.*|backends/imgui.*|sqlite3.*|)"
        R"(nlohmann/.*|spdlog/.*|stb/.*|stb_.*|GL/.*|CLI/.*))");
    return std::regex_match(h, kLibrary);
}

// Gives the part before the first slash: engine/ui/A.cpp gives engine, however deep the file lies.
// A path with no slash has no folder, so a file directly under src/ meets only the library rule.
std::string topFolder(const std::string& path) {
    auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// What is wrong with one include of a file in `folder`, or nothing.
std::string ruleBroken(const std::string& folder, const std::string& header, bool angled) {
    // An angled include is not read as a project path, so the game and engine folder rules pass it
    // by. It is judged by the library rule and, inside core/, by the list of standard headers.
    std::string target = angled ? "" : topFolder(header);
    bool game = kGameFolders.count(folder) > 0;
    // The first broken rule is returned and the rest are not tried, so one include gives at most
    // one fault. The order decides the wording: nlohmann/json.hpp in core/ breaks this rule and
    // the core rule, and is reported as a library header.
    if (isLibraryHeader(header) && folder != "engine" && folder != "app")
        return "a library header outside engine/ and app/";
    // Other game folders are not refused here, so run/G.cpp may include gunplay/GunScript.h.
    if (game && (target == "engine" || target == "app"))
        return "a game folder includes " + target + "/ (game code sees only core/)";
    if (folder == "engine" && (kGameFolders.count(target) || target == "app"))
        return "the engine includes " + target + "/ (the engine knows no game)";
    // The two spellings are judged differently. An angled header must be in the standard list, so
    // unistd.h fails. A quoted one must start with core/, so a neighbour named without its folder,
    // such as "fields.h", fails as well.
    if (folder == "core" && (angled ? !kStandardHeaders.count(header) : target != "core"))
        return "core/ includes only the standard library and core/";
    // Allowed. Each include made by a file in app/ ends here, since none of the rules above
    // restricts that folder.
    return "";
}

// One line per broken rule: "src/FILE:LINE: #include <...>: the rule".
std::vector<std::string> layeringFaults(const fs::path& src) {
    // Group 1 is the opening mark, which tells angled from quoted, and group 2 is the header name.
    // Spaces may stand before and after the #. The anchor at the start leaves out a line that
    // begins with a // comment.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> faults;
    std::vector<fs::path> files;
    // The walk goes down into subfolders. The regular file test drops a folder whose name happens
    // to end in .h or .cpp.
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    // A directory walk has no specified order, so the paths are sorted to keep the report the same
    // from run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The generic form uses forward slashes on every platform. topFolder splits on them, and
        // the expected texts in the tests contain them.
        std::string rel = fs::relative(file, src).generic_string();
        std::ifstream in(file);
        std::string line;
        // Lines count from 1, and the step also runs after the continue below, so lines without an
        // include are counted too.
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) continue;
            bool angled = m[1] == "<";
            std::string header = m[2];
            // The path is relative to src, so its first folder is the layer that the file belongs
            // to. An empty result means the include is allowed.
            if (std::string rule = ruleBroken(topFolder(rel), header, angled); !rule.empty())
                faults.push_back("src/" + rel + ":" + std::to_string(n) + ": #include " +
                                 (angled ? "<" + header + ">" : "\"" + header + "\"") + ": " +
                                 rule);
        }
    }
    return faults;
}

// Applies the checker to the real source tree. The faults are joined into one message, so a single
// failing run lists all of them.
TEST(Layering, EveryIncludeUnderSrcKeepsToItsLayer) {
    fs::path src = fs::path(RS_SOURCE_DIR) / "src";
    // Without this, a src/ folder that lacks the sources would give no files, hence no faults, and
    // the test would pass. It stops the test instead of going on, because the directory walk
    // throws when the folder does not exist.
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    std::vector<std::string> faults = layeringFaults(src);
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

// Runs the same checker over small made-up trees. Each row is a tree of one file with one include,
// and names either the start of the fault it must cause or no fault at all.
TEST(Layering, EachBrokenRuleIsOneLineNamingFileLineAndInclude) {
    struct Case {
        const char* file;
        const char* text;
        const char* fault;  // empty: allowed
    };
    // The rows touch all four rules and then the allowed counterparts. The fault texts may stop
    // early because only the front of the message is compared. The engine/ui row covers two more
    // points: a nested file counts as engine, and an include with spaces around its # is still
    // found.
    const Case cases[] = {
        {"run/A.cpp", "#include \"engine/Engine.h\"",
         "src/run/A.cpp:2: #include \"engine/Engine.h\": a game folder includes engine/"},
        {"autopilot/A.cpp", "#include \"app/Autoplay.h\"",
         "src/autopilot/A.cpp:2: #include \"app/Autoplay.h\": a game folder includes app/"},
        {"engine/ui/A.cpp", "  #  include \"minimap/MiniMapComponent.h\"",
         "src/engine/ui/A.cpp:2: #include \"minimap/MiniMapComponent.h\": the engine includes "
         "minimap/"},
        {"core/a.h", "#include <unistd.h>",
         "src/core/a.h:2: #include <unistd.h>: core/ includes only the standard library"},
        {"core/b.h", "#include \"run/Level.h\"",
         "src/core/b.h:2: #include \"run/Level.h\": core/ includes only the standard library"},
        {"gunplay/A.cpp", "#include <btBulletDynamicsCommon.h>",
         "src/gunplay/A.cpp:2: #include <btBulletDynamicsCommon.h>: a library header"},
        {"core/c.h", "#include <nlohmann/json.hpp>",
         "src/core/c.h:2: #include <nlohmann/json.hpp>: a library header"},
        {"store/A.cpp", "#include <DetourCrowd.h>", "src/store/A.cpp:2: #include <DetourCrowd.h>"},
        {"minimap/A.cpp", "#include <SDL2/SDL.h>", "src/minimap/A.cpp:2: #include <SDL2/SDL.h>"},
        {"run/B.cpp", "#include <imgui.h>", "src/run/B.cpp:2: #include <imgui.h>"},
        {"run/C.cpp", "#include <sqlite3.h>", "src/run/C.cpp:2: #include <sqlite3.h>"},
        {"run/D.cpp", "#include <spdlog/spdlog.h>", "src/run/D.cpp:2: #include <spdlog/spdlog.h>"},
        {"run/E.cpp", "#include <stb/stb_image.h>", "src/run/E.cpp:2: #include <stb/stb_image.h>"},
        {"run/F.cpp", "#include \"core/scene.h\"", ""},
        {"run/G.cpp", "#include \"gunplay/GunScript.h\"", ""},
        {"core/d.h", "#include <vector>", ""},
        {"engine/B.cpp", "#include <SDL2/SDL.h>", ""},
        {"app/main.cpp", "#include \"run/GameController.h\"", ""},
    };
    for (const Case& c : cases) {
        // Made inside the loop, so each row has a folder of its own and the count of faults below
        // belongs to that row alone.
        rs::test::TempDir dir;
        fs::path file = dir.path() / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "// a file\n" << c.text << "\nint x;\n";
        // The temporary folder stands in for src/, so c.file is already the relative path. The
        // src/ at the front of a fault is fixed text and appears here too.
        std::vector<std::string> faults = layeringFaults(dir.path());
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.file << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            // Ends the test on a wrong count, since the checks below read faults[0].
            ASSERT_EQ(faults.size(), 1u) << c.file << ": " << c.text;
            // A search backwards from position 0 can match only at the front, so this tests that
            // the fault starts with the expected text.
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
            // A fault must stay on one line, because the test on the real tree joins them with
            // line breaks.
            EXPECT_EQ(faults[0].find('\n'), std::string::npos);
        }
    }
}

}  // namespace
