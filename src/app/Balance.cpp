#include "app/Balance.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <regex>
#include <sstream>

#include "app/BalanceFont.h"

namespace rs::app {

namespace {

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

struct Canvas {
    Picture& p;
    void fill(int x0, int y0, int x1, int y1, unsigned r, unsigned g, unsigned b) {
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
            x += 6 * scale;
        }
    }
    static int textWidth(std::string_view s, int scale) {
        return static_cast<int>(s.size()) * 6 * scale - scale;
    }
};

}  // namespace

std::optional<BalanceRun> parseSummary(std::string_view line) {
    static const std::regex run(
        "autoplay: levels ([0-9]+), kills ([0-9]+), score (-?[0-9]+), simulated ([0-9.]+) s");
    static const std::regex roam("autoplay: kills ([0-9]+) of [0-9]+,.* simulated ([0-9.]+) s");
    std::string text(line);
    std::smatch m;
    BalanceRun r;
    if (std::regex_search(text, m, run)) {
        r.levels = std::stoi(m[1]);
        r.kills = std::stoi(m[2]);
        r.score = std::stoi(m[3]);
        r.seconds = std::stod(m[4]);
        return r;
    }
    if (std::regex_search(text, m, roam)) {
        r.kills = std::stoi(m[1]);
        r.seconds = std::stod(m[2]);
        return r;
    }
    return std::nullopt;
}

SeedOutcome judgeSeed(int seed, const std::optional<std::string>& output,
                      const std::optional<std::string>& exitCode) {
    SeedOutcome o{seed, std::nullopt, ""};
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
    for (std::string line; !o.run && std::getline(lines, line);) o.run = parseSummary(line);
    if (!o.run) o.fault = "no summary line";
    return o;
}

std::string failureLine(const std::vector<SeedOutcome>& seeds) {
    std::string named;
    std::size_t failed = 0;
    for (const SeedOutcome& s : seeds)
        if (!s.run) named += (failed++ ? ", " : "") + std::to_string(s.seed) + " (" + s.fault + ")";
    if (!failed) return "";
    return "balance: " + std::to_string(failed) + " of " + std::to_string(seeds.size()) +
           " seeds failed: " + named;
}

Spread spreadOf(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    auto at = [&v](double q) {
        double pos = q * static_cast<double>(v.size() - 1);
        auto lo = static_cast<std::size_t>(std::floor(pos));
        std::size_t hi = std::min(lo + 1, v.size() - 1);
        return v[lo] + (v[hi] - v[lo]) * (pos - static_cast<double>(lo));
    };
    s.min = v.front();
    s.q1 = at(0.25);
    s.median = at(0.5);
    s.q3 = at(0.75);
    s.max = v.back();
    return s;
}

std::vector<std::string> describe(const std::vector<BalanceRun>& runs, const std::string& what) {
    std::vector<std::string> lines{"balance: " + std::to_string(runs.size()) + " runs, " + what};
    std::vector<double> levels, kills, score, seconds;
    for (const BalanceRun& r : runs) {
        if (r.levels) levels.push_back(*r.levels);
        if (r.score) score.push_back(*r.score);
        kills.push_back(r.kills);
        seconds.push_back(r.seconds);
    }
    if (!levels.empty()) lines.push_back(spreadLine("levels reached", levels, ""));
    lines.push_back(spreadLine("kills", kills, ""));
    if (!score.empty()) lines.push_back(spreadLine("score", score, ""));
    lines.push_back(spreadLine("time alive", seconds, " s"));
    return lines;
}

Picture histogram(const std::vector<int>& values, int atLeast, const std::string& title,
                  const std::string& axis) {
    Picture p{960, 560, {}};
    p.rgb.assign(static_cast<std::size_t>(p.width * p.height * 3), 255);
    Canvas c{p};
    int top =
        std::max(atLeast, values.empty() ? 0 : *std::max_element(values.begin(), values.end()));
    std::vector<int> count(static_cast<std::size_t>(top + 1), 0);
    for (int v : values) ++count[static_cast<std::size_t>(std::max(0, v))];
    int most = std::max(1, *std::max_element(count.begin(), count.end()));

    // The plot area, below the title and above the axis labels.
    const int left = 60, right = p.width - 40, baseline = p.height - 90, ceiling = 110;
    double slot = static_cast<double>(right - left) / (top + 1);
    auto xOf = [&](double value) { return left + static_cast<int>((value + 0.5) * slot); };
    c.text(left, 20, title, 3);
    c.fill(left, baseline, right, baseline + 3, 30, 30, 30);
    for (int v = 0; v <= top; ++v) {
        int n = count[static_cast<std::size_t>(v)];
        int h = (baseline - ceiling) * n / most;
        int x = xOf(v), half = static_cast<int>(slot * 0.35);
        c.fill(x - half, baseline - h, x + half, baseline, 70, 130, 200);
        std::string label = std::to_string(v), shown = std::to_string(n);
        c.text(x - Canvas::textWidth(label, 3) / 2, baseline + 12, label, 3);
        if (n > 0) c.text(x - Canvas::textWidth(shown, 2) / 2, baseline - h - 22, shown, 2, 80);
    }
    c.text((left + right - Canvas::textWidth(axis, 3)) / 2, baseline + 50, axis, 3);

    // Quartiles: the median a solid red line, the first and third dashed orange.
    std::vector<double> d(values.begin(), values.end());
    Spread s = spreadOf(d);
    auto mark = [&](double value, unsigned r, unsigned g, unsigned b, bool dashed) {
        int x = xOf(value);
        for (int y = ceiling - 10; y < baseline; y += dashed ? 14 : 1)
            c.fill(x - 2, y, x + 2, y + (dashed ? 8 : 1), r, g, b);
    };
    mark(s.q1, 240, 140, 20, true);
    mark(s.q3, 240, 140, 20, true);
    mark(s.median, 210, 30, 30, false);
    std::string legend =
        "MEDIAN " + number(s.median) + "  Q1 " + number(s.q1) + "  Q3 " + number(s.q3);
    c.fill(left, 70, left + 24, 74, 210, 30, 30);
    c.text(left + 34, 62, legend, 2);
    return p;
}

// stb's own file writer checks neither the write nor the close, so a full disk would pass
// for a picture: the bytes are made in memory and written here.
bool writePng(const std::string& file, const Picture& picture, std::string& error) {
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    auto fault = [&](int reason) {
        error = "balance: cannot write " + file + ": " +
                (reason ? std::strerror(reason) : "write failed");
        return false;
    };
    if (!stbi_write_png_to_func(append, &png, picture.width, picture.height, 3, picture.rgb.data(),
                                picture.width * 3))
        return fault(0);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fault(errno);
    bool written = std::fwrite(png.data(), 1, png.size(), out) == png.size();
    int reason = errno;
    if (std::fclose(out) != 0 && written) written = false, reason = errno;
    return written || fault(reason);
}

}  // namespace rs::app
