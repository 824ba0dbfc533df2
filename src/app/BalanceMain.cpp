// railstrike-balance: reads what the autopilot runs of seeds 1 to N left in a folder, as
// scripts/balance.sh leaves them (SEED.txt their standard output, SEED.exit their exit code),
// prints the spread of the runs that succeeded, names the seeds that did not and writes the
// histogram picture, with the levels LO to HI shaded as the target band when given. A free-roam
// run's log (SEED.log) adds its lowest health and its shots by weapon.
//   railstrike-balance --out balance.png --what "GameFPS, reaction 0.25 s" [--target LO-HI
//                      --target-label TEXT] --seeds N DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/Balance.h"
#include "app/StandardOutput.h"

namespace {

namespace fs = std::filesystem;

struct Arguments {
    std::string out = "balance.png", what, seeds, dir, target, targetLabel;
};

constexpr const char* kUsage =
    "usage: railstrike-balance [--out FILE] [--what TEXT] [--target LO-HI] [--target-label "
    "TEXT] --seeds N DIR";

bool parseArguments(int argc, char** argv, Arguments& a) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string* value = arg == "--out"            ? &a.out
                             : arg == "--what"         ? &a.what
                             : arg == "--seeds"        ? &a.seeds
                             : arg == "--target"       ? &a.target
                             : arg == "--target-label" ? &a.targetLabel
                                                       : nullptr;
        if (value && i + 1 < argc)
            *value = argv[++i];
        else if (!value && a.dir.empty() && arg.rfind("--", 0) != 0)
            a.dir = arg;
        else
            return false;
    }
    return !a.dir.empty();
}

// 0 when `text` is not a count of seeds the balance plays.
int seedCount(const std::string& text) {
    if (text.empty() || text.size() > 6 || text[0] == '0' ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    int n = std::stoi(text);
    return n <= rs::app::kMaxBalanceSeeds ? n : 0;
}

std::optional<std::string> contents(const fs::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// After what standard output already holds, so the lines read in the order they were made.
void errorLine(const std::string& line) {
    std::cout.flush();
    std::cerr << line << "\n";
}

// "3-4" as the band of levels 3 to 4; nothing for anything else.
std::optional<std::pair<int, int>> bandOf(const std::string& text) {
    static const std::regex band("([0-9]{1,3})-([0-9]{1,3})");
    std::smatch m;
    if (!std::regex_match(text, m, band)) return std::nullopt;
    int lo = std::stoi(m[1]), hi = std::stoi(m[2]);
    if (lo > hi) return std::nullopt;
    return std::pair{lo, hi};
}

// Free roam's runs tell their health: the picture is of the health at the end, in bands, the
// runs that cleared the map stacked on their band.
rs::app::Picture roamPicture(const std::string& title,
                             const std::vector<rs::app::BalanceRun>& runs) {
    std::vector<int> values;
    rs::app::HistogramMarks marks;
    for (const auto& r : runs) {
        values.push_back(rs::app::healthBand(r.health.value_or(0)));
        marks.cleared.push_back(r.cleared && !r.died());
    }
    marks.valueNames = rs::app::healthBandNames();
    marks.fellWords = "ENEMIES LEFT";
    marks.clearedWords = "MAP CLEAR";
    int last = static_cast<int>(marks.valueNames.size()) - 1;
    return rs::app::histogram(values, 0, last, title, "HEALTH AT THE END", marks);
}

bool writePicture(const Arguments& a, const std::vector<rs::app::BalanceRun>& runs) {
    bool byLevel = runs.front().levels.has_value();
    bool byHealth = !byLevel && runs.front().health.has_value();
    std::vector<int> values;
    rs::app::HistogramMarks marks;
    for (const auto& r : runs) {
        values.push_back(byLevel ? r.levels.value_or(0) : r.kills);
        if (byLevel) marks.cleared.push_back(r.cleared);
    }
    if (byLevel) marks.targetBand = bandOf(a.target), marks.bandLabel = a.targetLabel;
    std::string title = std::to_string(runs.size()) + " RUNS, " + a.what;
    // A run always takes its first level, so the levels start at 1; kills start at none.
    auto picture = byHealth ? roamPicture(title, runs)
                            : rs::app::histogram(values, byLevel ? 1 : 0, byLevel ? 5 : 0, title,
                                                 byLevel ? "LEVEL REACHED" : "KILLS", marks);
    std::string error;
    if (!rs::app::writePng(a.out, picture, error)) {
        errorLine(error);
        return false;
    }
    std::cout << "balance: wrote " << a.out << "\n";
    return true;
}

// The good seeds' report is written even when some failed; the failed are named after it.
int report(const Arguments& a, const std::vector<rs::app::SeedOutcome>& seeds) {
    std::vector<rs::app::BalanceRun> runs;
    for (const auto& s : seeds)
        if (s.run) runs.push_back(*s.run);
    bool ok = !runs.empty();
    if (ok)
        for (const std::string& line : rs::app::describe(runs, a.what)) std::cout << line << "\n";
    ok = ok && writePicture(a, runs);
    std::string failed = rs::app::failureLine(seeds);
    if (!failed.empty()) errorLine(failed);
    return ok && failed.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Arguments a;
    if (!parseArguments(argc, argv, a)) {
        std::cerr << kUsage << "\n";
        return 2;
    }
    if (!a.target.empty() && !bandOf(a.target)) {
        std::cerr << "--target: expected levels LO-HI such as 3-4, got '" << a.target << "'\n";
        return 2;
    }
    int n = seedCount(a.seeds);
    if (!n) {
        std::cerr << "--seeds: expected a whole number from 1 to " << rs::app::kMaxBalanceSeeds
                  << ", got '" << a.seeds << "'\n";
        return 2;
    }
    std::vector<rs::app::SeedOutcome> seeds;
    for (int seed = 1; seed <= n; ++seed) {
        fs::path base = fs::path(a.dir) / std::to_string(seed);
        seeds.push_back(rs::app::judgeSeed(seed, contents(base.string() + ".txt"),
                                           contents(base.string() + ".exit"),
                                           contents(base.string() + ".log")));
    }
    return rs::app::withOutputWritten(report(a, seeds));
}
