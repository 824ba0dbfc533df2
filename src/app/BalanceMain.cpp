// railstrike-balance: reads the summary lines of many autopilot runs (one file each, as
// scripts/balance.sh leaves them), prints their spread and writes the histogram picture.
//   railstrike-balance --out balance.png --what "GameFPS, reaction 0.25 s" RUN.txt...
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/Balance.h"

// Gathers the summary lines from all the files named as arguments, prints their spread and charts
// one figure from each run. The exit code is 1 when there is no summary at all or the picture
// cannot be written, and also when some file held none, though the report and picture are still
// made then.
int main(int argc, char** argv) {
    std::string out = "balance.png", what;
    std::vector<rs::app::BalanceRun> runs;
    int unread = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--out" || arg == "--what") && i + 1 < argc) {
            (arg == "--out" ? out : what) = argv[++i];
            continue;
        }
        std::ifstream in(arg);
        bool found = false;
        for (std::string line; std::getline(in, line);)
            if (auto r = rs::app::parseSummary(line)) runs.push_back(*r), found = true;
        // A file that cannot be opened counts here too, as its first getline fails.
        if (!found) ++unread;
    }
    if (runs.empty()) {
        std::cerr << "balance: no run printed its summary line\n";
        return 1;
    }
    for (const std::string& line : rs::app::describe(runs, what)) std::cout << line << "\n";
    if (unread) std::cout << "balance: " << unread << " runs printed no summary line\n";
    // The first run decides what is charted for all; among runs with levels, one without them
    // counts as 0.
    bool byLevel = runs.front().levels.has_value();
    std::vector<int> values;
    for (const auto& r : runs) values.push_back(byLevel ? r.levels.value_or(0) : r.kills);
    std::string title = std::to_string(runs.size()) + " RUNS, " + what;
    auto picture =
        rs::app::histogram(values, byLevel ? 5 : 0, title, byLevel ? "LEVELS REACHED" : "KILLS");
    std::string error;
    if (!rs::app::writePng(out, picture, error)) {
        std::cerr << error << "\n";
        return 1;
    }
    std::cout << "balance: wrote " << out << "\n";
    return unread ? 1 : 0;
}
