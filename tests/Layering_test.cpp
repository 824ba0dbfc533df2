// The layers, checked on every #include under src/: game folders see core/ (and each other),
// never the engine or the binary; the engine knows no game folder; core/ sees only the
// standard library and itself; library headers stay in engine/ and app/. The game folders
// stand on one another without a ring: no folder reaches itself through other folders'
// includes, so each one can be read knowing only the folders under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// A folder missing from this set is not held to the game rules and takes no part in the search for
// rings, so a new game folder must be added here. The set's sorted order also decides which folder
// a ring is named from and the order in which rings are listed.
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
    // Static, so the pattern is compiled once and not for every include checked. The capital after
    // "bt" keeps the Bullet branch from taking any name that merely starts with those letters,
    // such as btree.h.
    static const std::regex kLibrary(
        R"(^(bt[A-Z].*|bullet/.*|BulletCollision/.*|BulletDynamics/.*|LinearMath/.*|)"
        R"(Detour.*|Recast.*|recastnavigation/.*|SDL.*|imgui.*|backends/imgui.*|sqlite3.*|)"
        R"(nlohmann/.*|spdlog/.*|stb/.*|stb_.*|GL/.*|CLI/.*))");
    // The whole name has to match, which is why the branches for families of headers end in ".*".
    // How the include was written, with quotes or angle brackets, makes no difference here.
    return std::regex_match(h, kLibrary);
}

// "weapons/Gun.h" gives "weapons". A path without a slash gives the empty string, which is no game
// folder and equals none of the layer names.
std::string topFolder(const std::string& path) {
    auto slash = path.find('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}

// What is wrong with one include of a file in `folder`, or nothing.
std::string ruleBroken(const std::string& folder, const std::string& header, bool angled) {
    // An angled include counts as naming no folder of src/, so the game and engine rules below
    // look at quoted includes only.
    std::string target = angled ? "" : topFolder(header);
    bool game = kGameFolders.count(folder) > 0;
    // This test comes first, and only the first broken rule is returned. So <nlohmann/json.hpp> in
    // core/ is reported as a library header, not as a breach of core's own rule.
    if (isLibraryHeader(header) && folder != "engine" && folder != "app")
        return "a library header outside engine/ and app/";
    // One game folder including another passes here; whether such includes close a ring takes the
    // whole tree to tell, and folderRings does that.
    if (game && (target == "engine" || target == "app"))
        return "a game folder includes " + target + "/ (game code sees only core/)";
    // The engine may still include core/ and its own headers, since neither name is tested here.
    if (folder == "engine" && (kGameFolders.count(target) || target == "app"))
        return "the engine includes " + target + "/ (the engine knows no game)";
    // For core/ the form decides the test: an angled header must be in the standard list, so
    // <unistd.h> fails, and a quoted one must start with "core/", so a neighbour written as just
    // "a.h" fails too.
    if (folder == "core" && (angled ? !kStandardHeaders.count(header) : target != "core"))
        return "core/ includes only the standard library and core/";
    // Files in app/ end here for every include, because none of the rules above applies to that
    // folder.
    return "";
}

// One include as found in a file. The visitor gets it as a temporary, so it must copy whatever it
// wants to keep after the call.
struct Include {
    std::string file;  // below src/
    int line = 0;
    // The text between the delimiters, without them.
    std::string header;
    bool angled = false;

    // Puts the delimiters back, so a report shows the header as it stands in the source.
    std::string spelled() const { return angled ? "<" + header + ">" : "\"" + header + "\""; }
};

// Every #include of the .h and .cpp files below src, file by file in name order.
void forEachInclude(const fs::path& src, const std::function<void(const Include&)>& visit) {
    // Group 1 is the opening delimiter and group 2 the path. The anchor lets only blanks stand
    // before the #, so an include behind // is passed over. Lines are matched without
    // preprocessing, so one inside an untaken #if branch counts as well.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src))
        if (entry.is_regular_file() &&
            (entry.path().extension() == ".h" || entry.path().extension() == ".cpp"))
            files.push_back(entry.path());
    // Directory iteration comes in no specified order. Sorting makes the reports repeatable and
    // gives "the first include" in folderRings its meaning.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        // The generic form has forward slashes on every platform, which topFolder depends on to
        // split the path.
        std::string rel = fs::relative(file, src).generic_string();
        std::ifstream in(file);
        std::string line;
        // Counts from 1 as editors do, and counts every line read, whether or not it holds an
        // include.
        for (int n = 1; std::getline(in, line); ++n) {
            std::smatch m;
            if (std::regex_search(line, m, kInclude)) visit({rel, n, m[2], m[1] == "<"});
        }
    }
}

// One line per broken rule: "src/FILE:LINE: #include <...>: the rule".
std::vector<std::string> layeringFaults(const fs::path& src) {
    std::vector<std::string> faults;
    forEachInclude(src, [&](const Include& i) {
        // The "src/" is put in front whatever directory was passed in, so a test can hand over a
        // temporary tree and get lines of the same form.
        if (std::string rule = ruleBroken(topFolder(i.file), i.header, i.angled); !rule.empty())
            faults.push_back("src/" + i.file + ":" + std::to_string(i.line) + ": #include " +
                             i.spelled() + ": " + rule);
    });
    return faults;
}

// One line per ring of game folders, each ring once, from its first folder by name:
// "a ring of game folders: a -> b -> a: src/a/X.cpp:3 includes "b/Y.h"; src/b/Y.cpp:2 includes
// "a/X.h"", with the first include (by file and line) of each step.
std::vector<std::string> folderRings(const fs::path& src) {
    // The graph the search walks: steps["run"]["gunplay"] holds the text of the include that leads
    // from run/ to gunplay/.
    std::map<std::string, std::map<std::string, std::string>> steps;  // from, to, an include
    forEachInclude(src, [&](const Include& i) {
        std::string from = topFolder(i.file), to = i.angled ? "" : topFolder(i.header);
        // Dropping includes within one folder means a ring has at least two folders. Steps to or
        // from core/, engine/ and app/ are dropped as well, so they can neither be part of a ring
        // nor join two game folders.
        if (from == to || !kGameFolders.count(from) || !kGameFolders.count(to)) return;
        // try_emplace leaves an existing entry alone, so the first include in file and line order
        // stays as the example for the step. A plain assignment would keep the last one.
        steps[from].try_emplace(
            to, "src/" + i.file + ":" + std::to_string(i.line) + " includes " + i.spelled());
    });
    std::vector<std::string> rings;
    // The folders from the start of the current walk to where it stands now; the walk adds and
    // removes entries at the end.
    std::vector<std::string> path;
    // Rings are walked only through folders after their first, so each is found once.
    std::function<void(const std::string&)> walk = [&](const std::string& at) {
        // steps[at] adds an empty entry for a folder without outgoing steps, and the recursion may
        // do so while outer calls are still looping. That is sound because inserting into a
        // std::map leaves its iterators and references valid.
        for (const auto& step : steps[at]) {
            const std::string& to = step.first;
            // Back at the start, the path is a complete ring. The walk goes on to the other steps
            // afterwards, since further rings may pass through the same folder.
            if (to == path.front()) {
                std::string names, includes;
                for (std::size_t k = 0; k < path.size(); ++k) {
                    // The last folder's next one is the first, which closes the ring. For the path
                    // enemy, weapons, props the steps reported are enemy to weapons, weapons to
                    // props and props to enemy.
                    const std::string& next = k + 1 < path.size() ? path[k + 1] : path.front();
                    names += path[k] + " -> ";
                    // This lookup finds an existing entry, because the walk came along each of
                    // these steps.
                    includes += (k ? "; " : "") + steps[path[k]][next];
                }
                rings.push_back("a ring of game folders: " + names + path.front() + ": " +
                                includes);
            } else if (to > path.front() && std::find(path.begin(), path.end(), to) == path.end()) {
                // Two conditions guard this step. A folder sorting before the first is refused
                // because its rings were found when the walk started from it: character -> enemy
                // -> character is not listed again from enemy. A folder already on the path is
                // refused so that the recursion ends; a ring that leaves out the first folder is
                // found from its own first one.
                path.push_back(to);
                walk(to);
                // Takes the folder off again, so the next step of this loop starts from the same
                // path as this one did.
                path.pop_back();
            }
        }
    };
    for (const std::string& first : kGameFolders) {
        // The path must hold the starting folder before the walk begins, because walk reads
        // path.front() at once.
        path = {first};
        walk(first);
    }
    return rings;
}

TEST(Layering, EveryIncludeUnderSrcKeepsToItsLayer) {
    fs::path src = fs::path(RS_SOURCE_DIR) / "src";
    // A wrong root fails here with its path printed, before the directory iteration is tried on
    // it.
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    std::vector<std::string> faults = layeringFaults(src);
    // The lines are joined into one message, so a single failing run shows every broken include.
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    EXPECT_TRUE(faults.empty()) << all;
}

TEST(Layering, NoGameFolderReachesItselfThroughTheIncludesOfOthers) {
    fs::path src = fs::path(RS_SOURCE_DIR) / "src";
    ASSERT_TRUE(fs::is_directory(src / "core")) << src;
    // Each ring adds a line, so an empty string means that none was found, and a failure prints
    // them all.
    std::string all;
    for (const auto& r : folderRings(src)) all += r + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

TEST(Layering, EachRingOfGameFoldersIsOneLineNamingTheFoldersAndAnIncludeOfEachStep) {
    // A file to be written into the temporary tree, with the one quoted header it includes.
    struct File {
        const char* path;
        const char* include;
    };
    struct Case {
        const char* name;
        std::vector<File> files;
        // The complete expected result, in the order folderRings gives it; empty when the tree has
        // no ring.
        std::vector<std::string> rings;
    };
    const Case cases[] = {
        {"two folders' sources",
         {{"enemy/EnemyAttack.cpp", "character/Health.h"},
          {"character/Knife.cpp", "enemy/EnemyDamage.h"}},
         {"a ring of game folders: character -> enemy -> character: src/character/Knife.cpp:2 "
          "includes \"enemy/EnemyDamage.h\"; src/enemy/EnemyAttack.cpp:2 includes "
          "\"character/Health.h\""}},
        {"two folders' headers",
         {{"weapons/Gun.h", "character/WeaponAmmo.h"}, {"character/Sound.h", "weapons/Base.h"}},
         {"a ring of game folders: character -> weapons -> character: src/character/Sound.h:2 "
          "includes \"weapons/Base.h\"; src/weapons/Gun.h:2 includes \"character/WeaponAmmo.h\""}},
        {"three folders, named from the first",
         {{"weapons/A.cpp", "props/B.h"},
          {"props/B.cpp", "enemy/C.h"},
          {"enemy/C.cpp", "weapons/A.h"}},
         {"a ring of game folders: enemy -> weapons -> props -> enemy: src/enemy/C.cpp:2 includes "
          "\"weapons/A.h\"; src/weapons/A.cpp:2 includes \"props/B.h\"; src/props/B.cpp:2 "
          "includes \"enemy/C.h\""}},
        {"two rings through one folder",
         {{"character/A.cpp", "enemy/B.h"},
          {"enemy/B.cpp", "character/A.h"},
          {"character/C.cpp", "weapons/D.h"},
          {"weapons/D.cpp", "character/C.h"}},
         {"a ring of game folders: character -> enemy -> character: src/character/A.cpp:2 "
          "includes \"enemy/B.h\"; src/enemy/B.cpp:2 includes \"character/A.h\"",
          "a ring of game folders: character -> weapons -> character: src/character/C.cpp:2 "
          "includes \"weapons/D.h\"; src/weapons/D.cpp:2 includes \"character/C.h\""}},
        {"a chain", {{"props/A.cpp", "character/B.h"}, {"character/B.cpp", "enemy/C.h"}}, {}},
        {"within one folder", {{"enemy/A.cpp", "enemy/B.h"}, {"enemy/B.cpp", "enemy/A.h"}}, {}},
        {"core/ and the binary are no game folders",
         {{"run/A.cpp", "core/b.h"}, {"app/main.cpp", "run/A.h"}, {"app/Other.cpp", "gunplay/C.h"}},
         {}},
        {"the run's controller and its gun, a step of two includes named by its first file",
         {{"run/Level.cpp", "gunplay/Grenade.h"},
          {"run/GameController.cpp", "gunplay/GunScript.h"},
          {"gunplay/GunScript.cpp", "run/GameController.h"}},
         {"a ring of game folders: gunplay -> run -> gunplay: src/gunplay/GunScript.cpp:2 "
          "includes \"run/GameController.h\"; src/run/GameController.cpp:2 includes "
          "\"gunplay/GunScript.h\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop, so that each case gets a tree of its own and no file of an
        // earlier case can add a step.
        rs::test::TempDir dir;
        for (const File& f : c.files) {
            fs::path file = dir.path() / f.path;
            // An output stream creates no folders, so they have to exist first. The call accepts
            // one that is already there, as when two files of a case share a folder.
            fs::create_directories(file.parent_path());
            // The unnamed stream is destroyed at the end of this statement, which writes out and
            // closes the file before folderRings reads it.
            std::ofstream(file) << "// a file\n#include \"" << f.include << "\"\nint x;\n";
        }
        // Comparing whole vectors checks the number of rings, their order and their full text
        // together.
        EXPECT_EQ(folderRings(dir.path()), c.rings);
        EXPECT_TRUE(layeringFaults(dir.path()).empty()) << "a ring breaks no other rule";
    }
}

TEST(Layering, EachBrokenRuleIsOneLineNamingFileLineAndInclude) {
    // One file with one include, and the start of the line expected for it.
    struct Case {
        const char* file;
        const char* text;
        const char* fault;  // empty: allowed
    };
    // An expected text that stops after the include leaves the wording of the rule open. The
    // engine/ui/ case shows that a nested file is judged by its top folder and that blanks around
    // the # are accepted; the cases with an empty fault keep the rules from refusing too much.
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
        rs::test::TempDir dir;
        fs::path file = dir.path() / c.file;
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "// a file\n" << c.text << "\nint x;\n";
        std::vector<std::string> faults = layeringFaults(dir.path());
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << c.file << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            // ASSERT rather than EXPECT, because the lines below read faults[0], which an empty
            // vector does not have.
            ASSERT_EQ(faults.size(), 1u) << c.file << ": " << c.text;
            // A search backwards from position 0 can match only at the very start, so a result of
            // 0 means that the line begins with the expected text.
            EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
            EXPECT_EQ(faults[0].find('\n'), std::string::npos);
        }
    }
}

}  // namespace
