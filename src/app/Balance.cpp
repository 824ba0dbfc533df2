/*
 * Turns the text output of many seeded autopilot runs into lines of statistics and a histogram
 * picture. judgeSeed checks one seed's exit code, takes its run from the first summary line
 * parseSummary recognises and lets readLog add shots and lowest health; failureLine names the
 * seeds left without a run. describe sums up the runs as text, built on spreadOf and percentileOf.
 * histogram paints a bar chart into an RGB buffer, back to front, with a Plot that maps values and
 * percentages to pixels, and writePng encodes such a buffer and writes the file.
 */
#include "app/Balance.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>

#include "app/BalanceFont.h"

namespace rs::app {

namespace {

// Whole values print without decimals, others with two: 3 gives "3", 2.5 gives "2.50".
std::string number(double v) {
    char buf[32];
    if (v == std::floor(v))
        std::snprintf(buf, sizeof buf, "%.0f", v);
    else
        std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

std::string spreadLine(const std::string& name, const std::vector<double>& values,
                       const char* unit) {
    Spread s = spreadOf(values);
    return name + ": min " + number(s.min) + unit + ", q1 " + number(s.q1) + unit + ", median " +
           number(s.median) + unit + ", q3 " + number(s.q3) + unit + ", max " + number(s.max) +
           unit;
}

// An empty whole gives "0.0 %" instead of a division by zero.
std::string percentOf(std::size_t part, std::size_t whole) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f %%", whole ? 100.0 * part / whole : 0.0);
    return buf;
}

// "reached level 5, the highest: 47 of 200 (23.5 %), cleared every level: 38 (19.0 %)".
std::string lastLevelLine(const std::vector<BalanceRun>& runs) {
    // Runs that tell no level count as level 0, and both percentages are of all runs. describe
    // asks for this line only when at least one run told its levels.
    int last = 0;
    for (const BalanceRun& r : runs) last = std::max(last, r.levels.value_or(0));
    std::size_t reached = 0, cleared = 0;
    for (const BalanceRun& r : runs) {
        reached += r.levels.value_or(0) == last;
        cleared += r.cleared;
    }
    return "reached level " + std::to_string(last) + ", the highest: " + std::to_string(reached) +
           " of " + std::to_string(runs.size()) + " (" + percentOf(reached, runs.size()) +
           "), cleared every level: " + std::to_string(cleared) + " (" +
           percentOf(cleared, runs.size()) + ")";
}

// Draws straight into the picture's bytes, three per pixel, row by row from the top. It only
// refers to the picture, which must outlive it.
struct Canvas {
    Picture& p;
    void fill(int x0, int y0, int x1, int y1, unsigned r, unsigned g, unsigned b) {
        // x1 and y1 are exclusive, and the box is clipped to the picture, so callers may pass
        // boxes that stick out. A box with x1 <= x0 paints nothing.
        for (int y = std::max(0, y0); y < std::min(p.height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(p.width, x1); ++x) {
                auto* px = &p.rgb[static_cast<std::size_t>((y * p.width + x) * 3)];
                px[0] = static_cast<unsigned char>(r);
                px[1] = static_cast<unsigned char>(g);
                px[2] = static_cast<unsigned char>(b);
            }
    }
    // Text whose top left is at (x, y), `scale` pixels per font pixel.
    void text(int x, int y, std::string_view s, int scale, unsigned grey = 30) {
        for (char c : s) {
            if (const Glyph* g = glyphOf(c))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] ==
                            '#')
                            fill(x + col * scale, y + row * scale, x + (col + 1) * scale,
                                 y + (row + 1) * scale, grey, grey, grey);
            // Each glyph is 5 wide in a cell of 6, which leaves a gap of one font pixel. A
            // character without a glyph still advances, so it shows as a blank.
            x += 6 * scale;
        }
    }
    static int textWidth(std::string_view s, int scale) {
        // The gap after the last character is not counted: three characters at scale 2 are 3 * 12
        // - 2 = 34 pixels wide.
        return static_cast<int>(s.size()) * 6 * scale - scale;
    }
};

}  // namespace

// Tries the run's pattern first, then free roam's; a line that matches neither gives nullopt. Both
// are searched for, so text may stand before the summary. Free-roam runs leave levels and score
// unset, which is how describe tells the two kinds apart.
std::optional<BalanceRun> parseSummary(std::string_view line) {
    static const std::regex run(
        "(autoplay|idle): levels ([0-9]+), kills ([0-9]+), score (-?[0-9]+)(, all levels "
        "clear)?, simulated ([0-9.]+) s");
    static const std::regex roam(
        "autoplay: kills ([0-9]+) of ([0-9]+),(.* health (-?[0-9]+),)?.* simulated ([0-9.]+) s");
    std::string text(line);
    std::smatch m;
    BalanceRun r;
    if (std::regex_search(text, m, run)) {
        r.levels = std::stoi(m[2]);
        r.kills = std::stoi(m[3]);
        r.score = std::stoi(m[4]);
        r.cleared = m[5].matched;
        r.seconds = std::stod(m[6]);
        return r;
    }
    if (std::regex_search(text, m, roam)) {
        r.kills = std::stoi(m[1]);
        // Free roam has no "all levels clear" words: it counts as cleared when the kills equal the
        // total, as in "kills 12 of 12".
        r.cleared = r.kills == std::stoi(m[2]);
        // The health part is optional, and std::stoi throws on the empty text of an unmatched
        // group.
        if (m[4].matched) r.health = std::stoi(m[4]);
        r.seconds = std::stod(m[5]);
        return r;
    }
    return std::nullopt;
}

// Adds to a run what only the log tells. When a kind of line occurs more than once, the last one
// holds.
void readLog(std::string_view log, BalanceRun& run) {
    static const std::regex shot("([A-Za-z0-9_]+) ([0-9]+),");
    static const std::regex lowest("autoplay health: lowest (-?[0-9]+)");
    std::istringstream lines{std::string(log)};
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_search(line, m, lowest)) run.lowest = std::stoi(m[1]);
        auto at = line.find("autoplay shots:");
        if (at == std::string::npos) continue;
        // Each shots line replaces the one before it instead of adding to it.
        run.shots.clear();
        // The search starts at the marker, so words and numbers earlier in the line are not taken
        // for weapons. The text needs a name of its own because the regex iterator points into it.
        std::string rest = line.substr(at);
        for (std::sregex_iterator i(rest.begin(), rest.end(), shot), end; i != end; ++i)
            run.shots[(*i)[1]] += std::stoi((*i)[2]);
    }
}

// The outcome holds either a run or a fault, never both. The exit code is judged first, so a seed
// that printed a summary but exited with another code than 0 still counts as failed.
SeedOutcome judgeSeed(int seed, const std::optional<std::string>& output,
                      const std::optional<std::string>& exitCode,
                      const std::optional<std::string>& log) {
    SeedOutcome o{seed, std::nullopt, ""};
    // One to three digits with blanks around them, so "3\n" reads as 3, while an empty or garbled
    // text becomes "no exit code".
    static const std::regex code("\\s*([0-9]{1,3})\\s*");
    std::smatch m;
    if (!exitCode || !std::regex_match(*exitCode, m, code)) {
        o.fault = "no exit code";
        return o;
    }
    if (m[1] != "0") {
        o.fault = "exit code " + std::to_string(std::stoi(m[1]));
        return o;
    }
    std::istringstream lines(output.value_or(""));
    // Stops at the first line that parses; later summaries are ignored.
    for (std::string line; !o.run && std::getline(lines, line);) o.run = parseSummary(line);
    if (!o.run) o.fault = "no summary line";
    if (o.run && log) readLog(*log, *o.run);
    return o;
}

// Returns an empty string when every seed has a run. failed doubles as the test for the comma,
// which goes before each name but the first.
std::string failureLine(const std::vector<SeedOutcome>& seeds) {
    std::string named;
    std::size_t failed = 0;
    for (const SeedOutcome& s : seeds)
        if (!s.run) named += (failed++ ? ", " : "") + std::to_string(s.seed) + " (" + s.fault + ")";
    if (!failed) return "";
    return "balance: " + std::to_string(failed) + " of " + std::to_string(seeds.size()) +
           " seeds failed: " + named;
}

// Interpolates linearly between the two nearest ranks. For 1, 2, 3, 4 and q = 0.25 the position is
// 0.25 * 3 = 0.75, which gives 1 + (2 - 1) * 0.75 = 1.75. No values give 0. The vector is a copy,
// so the caller's order stays as it was.
double percentileOf(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    double pos = std::clamp(q, 0.0, 1.0) * static_cast<double>(v.size() - 1);
    auto lo = static_cast<std::size_t>(std::floor(pos));
    // At q = 1 the lower rank is already the last, so the upper one must not step past the end.
    std::size_t hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
}

Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    s.min = v.front();
    s.q1 = percentileOf(v, 0.25);
    s.median = percentileOf(v, 0.5);
    s.q3 = percentileOf(v, 0.75);
    s.max = v.back();
    return s;
}

namespace {

// "shots by weapon: HandsTommyGun 52.1 %, HandsShootgun 30.0 %, ... (of 9120 shots)", the
// most used first.
std::string shotsLine(const std::vector<BalanceRun>& runs) {
    std::map<std::string, long> by;
    long all = 0;
    for (const BalanceRun& r : runs)
        for (const auto& [name, n] : r.shots) by[name] += n, all += n;
    std::vector<std::pair<std::string, long>> order(by.begin(), by.end());
    // The map delivers the names in alphabetical order and the stable sort keeps it among weapons
    // with equal counts, so the same runs give the same line.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string line = "shots by weapon:";
    for (std::size_t i = 0; i < order.size(); ++i)
        line += (i ? ", " : " ") + order[i].first + " " +
                percentOf(static_cast<std::size_t>(order[i].second), static_cast<std::size_t>(all));
    return line + " (of " + std::to_string(all) + " shots)";
}

// Free roam's own lines, for runs that told their health.
void describeRoam(const std::vector<BalanceRun>& runs, std::vector<std::string>& lines) {
    std::vector<double> health, survivors, survivorsTime;
    std::size_t died = 0, told = 0, hurt = 0, lowestTold = 0;
    bool shots = false;
    for (const BalanceRun& r : runs) {
        shots = shots || !r.shots.empty();
        // Counted before the health check below: the hurt share is of the runs that told a lowest
        // health, not of those that told their final one.
        if (r.lowest) ++lowestTold, hurt += *r.lowest < 100;
        if (!r.health) continue;
        ++told;
        health.push_back(*r.health);
        if (r.died()) {
            ++died;
            continue;
        }
        survivors.push_back(*r.health);
        survivorsTime.push_back(r.seconds);
    }
    // Without a single run that told its health none of these lines appear, the shots line
    // included.
    if (!told) return;
    lines.push_back("died: " + std::to_string(died) + " of " + std::to_string(told) + " (" +
                    percentOf(died, told) + ")");
    lines.push_back(spreadLine("health at the end", health, ""));
    if (!survivors.empty()) {
        lines.push_back(spreadLine("survivors' health at the end", survivors, ""));
        lines.push_back(spreadLine("survivors' time to clear", survivorsTime, " s"));
    }
    if (lowestTold)
        lines.push_back("hurt (lowest health below 100): " + std::to_string(hurt) + " of " +
                        std::to_string(lowestTold) + " (" + percentOf(hurt, lowestTold) + ")");
    if (shots) lines.push_back(shotsLine(runs));
}

}  // namespace

// Rounds up to bands of 20: 1 and 20 give 1, 21 gives (21 + 19) / 20 = 2, 100 gives 5. Anything
// below 1 is band 0, and health above 100 stays in band 5.
int healthBand(int health) {
    if (health < 1) return 0;
    return std::min(5, (health + 19) / 20);
}

// The order must match the numbers healthBand returns, since a chart looks names up by the bar's
// index.
std::vector<std::string> healthBandNames() {
    return {"DIED", "1-20", "21-40", "41-60", "61-80", "81-100"};
}

// Level and score lines cover only the runs that carry those values and are left out when none
// does; kills and time cover every run.
std::vector<std::string> describe(const std::vector<BalanceRun>& runs, const std::string& what) {
    std::vector<std::string> lines{"balance: " + std::to_string(runs.size()) + " runs, " + what};
    std::vector<double> levels, kills, score, seconds;
    for (const BalanceRun& r : runs) {
        if (r.levels) levels.push_back(*r.levels);
        if (r.score) score.push_back(*r.score);
        kills.push_back(r.kills);
        seconds.push_back(r.seconds);
    }
    if (!levels.empty()) {
        lines.push_back(spreadLine("levels reached", levels, ""));
        lines.push_back(
            "levels reached, 40th and 60th percentiles: " + number(percentileOf(levels, 0.4)) +
            ", " + number(percentileOf(levels, 0.6)));
        lines.push_back(lastLevelLine(runs));
    }
    lines.push_back(spreadLine("kills", kills, ""));
    if (!score.empty()) lines.push_back(spreadLine("score", score, ""));
    lines.push_back(spreadLine("time alive", seconds, " s"));
    describeRoam(runs, lines);
    return lines;
}

namespace {

struct Rgb {
    unsigned r, g, b;
};
// kFell also paints whole bars when no run is marked as cleared.
constexpr Rgb kInk{30, 30, 30}, kFell{70, 130, 200}, kCleared{60, 165, 90}, kMedian{210, 30, 30},
    kQuartile{240, 140, 20}, kBand{228, 238, 222}, kGrid{225, 225, 225};

// The plot: its area on the picture and the scale of both axes.
struct Plot {
    // Pixel rows count downwards, so the ceiling is the smaller y. histogram fills in the fields
    // that start at 0 before anything is drawn.
    int left = 120, right = 0, baseline = 0, ceiling = 175;
    int from = 0, top = 0;  // the values of the first and last bar
    double axisTop = 100;   // percent of the runs at the ceiling
    double slot = 0;        // pixels per value
    // The half puts a value in the middle of its slot, so value - 0.5 and value + 0.5 are the
    // slot's edges. With from = 0 and slots of 80 pixels, 0 lands at 120 + 40 = 160 and -0.5 at
    // 120.
    int xOf(double value) const { return left + static_cast<int>((value - from + 0.5) * slot); }
    int yOf(double percent) const {
        return baseline - static_cast<int>((baseline - ceiling) * percent / axisTop);
    }
};

// A tick step that puts at most six ticks up to the tallest bar.
double tickStep(double most) {
    // The first step that fits wins: 23.5 gives 5 (4.7 ticks), 47 gives 10, and 100 gives 20.
    for (double step : {5.0, 10.0, 20.0, 25.0, 50.0})
        if (most / step <= 6) return step;
    return 100;
}

void drawYAxis(Canvas& c, const Plot& plot, double step) {
    // The small margin keeps rounding from dropping the top tick. Zero gets no grid line, as
    // drawBars draws the axis there.
    for (double p = 0; p <= plot.axisTop + 1e-9; p += step) {
        int y = plot.yOf(p);
        if (p > 0) c.fill(plot.left, y, plot.right, y + 1, kGrid.r, kGrid.g, kGrid.b);
        std::string label = number(p) + "%";
        c.text(plot.left - 14 - Canvas::textWidth(label, 2), y - 7, label, 2);
        c.fill(plot.left - 8, y, plot.left, y + 2, kInk.r, kInk.g, kInk.b);
    }
    c.fill(plot.left - 2, plot.ceiling - 10, plot.left, plot.baseline, kInk.r, kInk.g, kInk.b);
    c.text(plot.left - 100, plot.ceiling - 44, "% OF RUNS", 2);
}

void drawBand(Canvas& c, const Plot& plot, const HistogramMarks& marks) {
    if (!marks.targetBand) return;
    // Half a value on either side makes the band cover the whole slots of its first and last
    // value.
    int x0 = plot.xOf(marks.targetBand->first - 0.5), x1 = plot.xOf(marks.targetBand->second + 0.5);
    c.fill(x0, plot.ceiling - 10, x1, plot.baseline, kBand.r, kBand.g, kBand.b);
}

// A vertical line from the baseline to the top of the plot, dashed or solid.
void drawMark(Canvas& c, const Plot& plot, double value, Rgb colour, bool dashed) {
    int x = plot.xOf(value);
    // A dash is 8 rows in every 14; a solid line is painted row by row.
    for (int y = plot.ceiling - 10; y < plot.baseline; y += dashed ? 14 : 1)
        c.fill(x - 2, y, x + 2, y + (dashed ? 8 : 1), colour.r, colour.g, colour.b);
}

// Text on a white patch, so that no line runs through it.
void label(Canvas& c, int centreX, int y, const std::string& text, int scale, unsigned grey) {
    int w = Canvas::textWidth(text, scale);
    // Glyphs are 7 * scale high; the patch adds 4 pixels at the sides and 3 above and below.
    c.fill(centreX - w / 2 - 4, y - 3, centreX + w / 2 + 4, y + 7 * scale + 3, 255, 255, 255);
    c.text(centreX - w / 2, y, text, scale, grey);
}

// One legend entry: a swatch (a bar, a solid or a dashed line) and its words; returns the x
// after it.
int legendEntry(Canvas& c, int x, int y, Rgb colour, char kind, const std::string& words) {
    // The kinds are 'b' for a bar, 's' for a solid line and 'd' for a dashed one; another letter
    // draws the words without a swatch.
    if (kind == 'b') c.fill(x, y, x + 22, y + 14, colour.r, colour.g, colour.b);
    if (kind == 's') c.fill(x, y + 5, x + 26, y + 9, colour.r, colour.g, colour.b);
    if (kind == 'd')
        for (int dx = 0; dx < 26; dx += 10)
            c.fill(x + dx, y + 5, x + dx + 6, y + 9, colour.r, colour.g, colour.b);
    c.text(x + 34, y, words, 2);
    return x + 34 + Canvas::textWidth(words, 2) + 30;
}

}  // namespace

namespace {

// How many runs reached each value from the plot's first, and how many of those cleared it all.
struct Bars {
    // Both lists have one entry per bar, and cleared[i] is a part of count[i], so it can't exceed
    // it.
    std::vector<int> count, cleared;
    double runs = 1;
    double percent(int n) const { return 100.0 * n / runs; }
};

Bars countBars(const std::vector<int>& values, const Plot& plot, const HistogramMarks& marks) {
    auto slots = static_cast<std::size_t>(plot.top - plot.from + 1);
    // runs is at least 1, so that percent never divides by zero when there are no values.
    Bars b{std::vector<int>(slots, 0), std::vector<int>(slots, 0),
           std::max<double>(1, static_cast<double>(values.size()))};
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A value below the first bar is counted in it: -3 goes to bar 0 when the plot starts at
        // 0. The top end has no such guard, so plot.top must be at least the largest value.
        auto at = static_cast<std::size_t>(std::max(plot.from, values[i]) - plot.from);
        ++b.count[at];
        // The marks run parallel to the values; a value past their end counts as not cleared.
        if (i < marks.cleared.size() && marks.cleared[i]) ++b.cleared[at];
    }
    return b;
}

void drawBars(Canvas& c, const Plot& plot, const Bars& b, const std::string& axis,
              const std::vector<std::string>& names) {
    c.fill(plot.left, plot.baseline, plot.right, plot.baseline + 3, kInk.r, kInk.g, kInk.b);
    // 35 % of the slot on each side makes a bar 70 % wide and leaves a gap between neighbours.
    int half = static_cast<int>(plot.slot * 0.35);
    for (std::size_t i = 0; i < b.count.size(); ++i) {
        int x = plot.xOf(plot.from + static_cast<double>(i));
        int yTop = plot.yOf(b.percent(b.count[i]));
        // The bar is stacked, with the runs that did not clear at the bottom. Of 40 runs, a bar of
        // 10 with 4 cleared is blue up to 15 % and green from there to 25 %.
        int yFell = plot.yOf(b.percent(b.count[i] - b.cleared[i]));
        c.fill(x - half, yFell, x + half, plot.baseline, kFell.r, kFell.g, kFell.b);
        c.fill(x - half, yTop, x + half, yFell, kCleared.r, kCleared.g, kCleared.b);
        std::string v =
            i < names.size() ? names[i] : std::to_string(plot.from + static_cast<int>(i));
        c.text(x - Canvas::textWidth(v, 3) / 2, plot.baseline + 12, v, 3);
    }
    c.text((plot.left + plot.right - Canvas::textWidth(axis, 3)) / 2, plot.baseline + 50, axis, 3);
}

// The counts stand on white patches above their bars, over the quartiles' lines.
void drawCounts(Canvas& c, const Plot& plot, const Bars& b, const HistogramMarks& marks) {
    // Empty bars get no count. The text starts 24 pixels above the bar, which leaves room for its
    // 14 pixels and the patch.
    for (std::size_t i = 0; i < b.count.size(); ++i) {
        if (b.count[i] == 0) continue;
        std::string shown = std::to_string(b.count[i]);
        if (b.cleared[i] > 0) shown += " (" + std::to_string(b.cleared[i]) + " CLEAR)";
        label(c, plot.xOf(plot.from + static_cast<double>(i)), plot.yOf(b.percent(b.count[i])) - 24,
              shown, 2, 60);
    }
    if (!marks.targetBand || marks.bandLabel.empty()) return;
    int middle =
        (plot.xOf(marks.targetBand->first - 0.5) + plot.xOf(marks.targetBand->second + 0.5)) / 2;
    label(c, middle, plot.ceiling - 8, marks.bandLabel, 2, 90);
}

// Two rows under the title: the lines, then the colours.
void drawLegend(Canvas& c, const Plot& plot, const Spread& s, const HistogramMarks& marks) {
    // Named values have no median or quartile lines, so their legend entries go too and the
    // colours move up to the first row.
    bool lines = marks.valueNames.empty();
    int x = plot.left - 100;
    if (lines) x = legendEntry(c, x, 66, kMedian, 's', "MEDIAN " + number(s.median));
    if (lines) legendEntry(c, x, 66, kQuartile, 'd', "Q1 " + number(s.q1) + ", Q3 " + number(s.q3));
    x = plot.left - 100;
    int y = lines ? 92 : 66;
    if (!marks.cleared.empty()) {
        x = legendEntry(c, x, y, kFell, 'b', marks.fellWords);
        x = legendEntry(c, x, y, kCleared, 'b', marks.clearedWords);
    }
    if (marks.targetBand) legendEntry(c, x, y, kBand, 'b', "TARGET");
}

}  // namespace

// Everything that sets the scale comes first, because each drawing step reads the finished plot.
Picture histogram(const std::vector<int>& values, int from, int atLeast, const std::string& title,
                  const std::string& axis, const HistogramMarks& marks) {
    Picture p{960, 600, {}};
    p.rgb.assign(static_cast<std::size_t>(p.width * p.height * 3), 255);
    Canvas c{p};
    Plot plot;
    plot.right = p.width - 40;
    plot.baseline = p.height - 90;
    // Lowers the start to the smallest value, though not below 0, so that low values get bars of
    // their own.
    for (int v : values) from = std::min(from, std::max(0, v));
    plot.from = from;
    int largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    // Including from keeps top from falling below it, so there is at least one bar even without
    // values.
    plot.top = std::max({atLeast, from, largest});
    Bars bars = countBars(values, plot, marks);
    double most = bars.percent(*std::max_element(bars.count.begin(), bars.count.end()));
    // With 23.5 % in the tallest bar the step is 5, and the axis ends at ceil(25.85 / 5) * 5 = 30.
    // Without values it ends at 5.
    double step = tickStep(most);
    // Headroom over the tallest bar for its count.
    plot.axisTop = std::max(step, std::ceil(most * 1.1 / step) * step);
    // The bars share the width evenly: six of them on 800 pixels get about 133 each.
    plot.slot =
        static_cast<double>(plot.right - plot.left) / static_cast<double>(bars.count.size());

    // Later steps paint over earlier ones: the band must come before the grid and bars, the marks
    // after the bars, and the counts last of these to stay readable.
    c.text(plot.left - 100, 20, title, 3);
    drawBand(c, plot, marks);
    drawYAxis(c, plot, step);
    drawBars(c, plot, bars, axis, marks.valueNames);
    Spread s = spreadOf(std::vector<double>(values.begin(), values.end()));
    if (marks.valueNames.empty()) {
        drawMark(c, plot, s.q1, kQuartile, true);
        drawMark(c, plot, s.q3, kQuartile, true);
        drawMark(c, plot, s.median, kMedian, false);
    }
    drawCounts(c, plot, bars, marks);
    drawLegend(c, plot, s, marks);
    return p;
}

// stb's own file writer checks neither the write nor the close, so a full disk would pass
// for a picture: the bytes are made in memory and written here.
bool writePng(const std::string& file, const Picture& picture, std::string& error) {
    std::string png;
    // Captures nothing, so it converts to the plain function pointer stb wants; the string travels
    // through the void pointer.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    // Returns false, so that a failing step can set the error and leave in one statement. Reason 0
    // means that there is no system error to quote.
    auto fault = [&](int reason) {
        error = "balance: cannot write " + file + ": " +
                (reason ? std::strerror(reason) : "write failed");
        return false;
    };
    // Encoding comes before the file is opened, so a failure here leaves an existing file
    // untouched.
    if (!stbi_write_png_to_func(append, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3))
        return fault(0);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fault(errno);
    bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    // Saved at once, since fclose may change errno.
    int reason = errno;
    // Closing flushes what is still buffered, so a full disk may show only here. If the write had
    // already failed, its own reason is kept.
    if (std::fclose(out) != 0 && written) written = false, reason = errno;
    return written || fault(reason);
}

}  // namespace rs::app
