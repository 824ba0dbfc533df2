#pragma once
// The balance report of many autopilot runs (./play.sh --balance N): each run's summary line
// read back, the spread of levels reached (or kills, in free roam), score and time alive, how
// many reached the last level and how many cleared it, and a histogram picture of the levels
// with the quartiles and the design's target band marked. In free roam it reads the health at
// the end too, and from each run's log the lowest health and the shots of each weapon, and
// prints the deaths, the health of all and of the survivors, how many were hurt and the share
// of shots per weapon; its picture is of the health at the end.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs::app {

// One autopilot summary line, of the run ("levels L, kills K, score S", and "all levels
// clear" when it was) or of free roam ("kills K of N"); levels is empty for free roam. The
// player who does nothing prints "idle:" where the autopilot prints "autoplay:".
struct BalanceRun {
    std::optional<int> levels;
    int kills = 0;
    std::optional<int> score;
    double seconds = 0;         // simulated: time alive
    bool cleared = false;       // the run cleared its last level (free roam: every enemy died)
    std::optional<int> health;  // free roam: at the end; below 1 is a death
    std::optional<int> lowest;  // free roam, from the log: the lowest health of the fight
    std::map<std::string, int> shots;  // free roam, from the log: each weapon's shots
    bool died() const { return health && *health < 1; }
};

std::optional<BalanceRun> parseSummary(std::string_view line);
// The free-roam autopilot's log lines ("autoplay shots: HandsGun 8, HandsShootgun 11," and
// "autoplay health: lowest 35") into the run; other lines are left alone.
void readLog(std::string_view log, BalanceRun& run);

// ./play.sh --balance N: more seeds than this is a typing slip, not a balance run.
constexpr int kMaxBalanceSeeds = 100000;

// One seed as scripts/balance.sh leaves it: the run's standard output and its exit code, each
// absent when its file is. Only a run that exited 0 and printed its summary line counts.
struct SeedOutcome {
    int seed = 0;
    std::optional<BalanceRun> run;
    std::string fault;  // why it does not count: "no exit code", "exit code 1", "no summary line"
};
SeedOutcome judgeSeed(int seed, const std::optional<std::string>& output,
                      const std::optional<std::string>& exitCode,
                      const std::optional<std::string>& log = std::nullopt);

// "balance: 2 of 100 seeds failed: 7 (exit code 1), 12 (no summary line)"; empty when none did.
std::string failureLine(const std::vector<SeedOutcome>& seeds);

// Quartiles by linear interpolation between the sorted values.
struct Spread {
    double min = 0, q1 = 0, median = 0, q3 = 0, max = 0;
};
Spread spreadOf(std::vector<double> values);
// The value below which the share q (0 to 1) of the sorted values lies, interpolated as the
// quartiles are.
double percentileOf(std::vector<double> values, double q);

// The lines printed: what was played, then one line per figure.
std::vector<std::string> describe(const std::vector<BalanceRun>& runs, const std::string& what);

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
};

// What a histogram marks besides its bars.
struct HistogramMarks {
    std::vector<bool> cleared;  // beside the values: that run cleared every level
    std::optional<std::pair<int, int>> targetBand;  // the values the median should lie in
    std::string bandLabel;
    // The bars' names from the first value on, for values that stand for bands (numbers when
    // empty); with names, no median or quartile is drawn, as a band's number means nothing.
    std::vector<std::string> valueNames;
    std::string fellWords = "ENDED IN THIS LEVEL", clearedWords = "CLEARED EVERY LEVEL";
};

// Free roam's picture: the health at the end in bands of 20, a death its own bar at 0.
int healthBand(int health);
std::vector<std::string> healthBandNames();

// Bars of the share of runs that reached each value from `from` to the largest (at least
// `atLeast`), against a y axis in percent of the runs, their counts above them; a bar's
// cleared runs are stacked on it in their own colour. The median is a solid line and the
// quartiles dashed ones, drawn under the counts; a legend under the title names them, the
// colours and the target band, which is shaded behind the bars.
Picture histogram(const std::vector<int>& values, int from, int atLeast, const std::string& title,
                  const std::string& axis, const HistogramMarks& marks = {});
bool writePng(const std::string& file, const Picture& picture, std::string& error);

}  // namespace rs::app
