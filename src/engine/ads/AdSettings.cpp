// The advertising settings: config/game.json, then the environment over it. Unit identifiers
// belong to the publisher's account, so no message here ever quotes one.
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/ads/AdService.h"
#include "engine/world/JsonText.h"

namespace rs::engine {

namespace {

using Json = nlohmann::json;
using Report = std::function<void(std::string_view)>;

// One row serves both sources: the file reader looks up key, the environment reader looks up env,
// and both write through the same member pointer and test the same inclusive range. A new numeric
// setting needs a row here and its key in the list that simulator() accepts.
struct NumberRule {
    const char* key;
    const char* env;
    float AdSettings::*member;
    float min, max;
    const char* expected;
};

constexpr NumberRule kNumbers[] = {
    {"latencySeconds", "RS_AD_LATENCY", &AdSettings::latencySeconds, 0, 3600,
     "a number of seconds from 0 to 3600"},
    {"fillRate", "RS_AD_FILL_RATE", &AdSettings::fillRate, 0, 1, "a number from 0 to 1"},
    {"interstitialSeconds", "RS_AD_INTERSTITIAL_SECONDS", &AdSettings::interstitialSeconds, 0, 3600,
     "a number of seconds from 0 to 3600"},
    {"rewardedSeconds", "RS_AD_REWARDED_SECONDS", &AdSettings::rewardedSeconds, 0, 3600,
     "a number of seconds from 0 to 3600"},
};

// Text settings have no range; both readers ask only that the value is not empty.
struct TextRule {
    const char* key;
    const char* env;
    std::string AdSettings::*member;
};

constexpr TextRule kUnits[] = {
    {"banner", "RS_AD_BANNER_UNIT", &AdSettings::bannerUnit},
    {"interstitial", "RS_AD_INTERSTITIAL_UNIT", &AdSettings::interstitialUnit},
    {"rewarded", "RS_AD_REWARDED_UNIT", &AdSettings::rewardedUnit},
};

class Reader {
public:
    // The report is kept by reference, so the reader must not outlive the function it was given.
    Reader(std::string file, const Report& report) : file_(std::move(file)), report_(report) {}

    // Reporting changes no setting. The message holds the place and what was expected, not the
    // value found, which keeps identifiers out of it.
    void fault(const std::string& pointer, const std::string& what) const {
        report_(errorLine(file_ + ": " + pointer + ": " + what + "; the default is used"));
    }

    // Objects whose keys are all known; anything else is named once.
    bool object(const Json& j, const std::string& pointer,
                std::initializer_list<std::string_view> keys) const {
        if (!j.is_object()) {
            fault(pointer, "expected an object");
            return false;
        }
        // An unknown key is reported but does not fail the object, so a misspelt setting leaves
        // its neighbours in force.
        for (auto& [key, value] : j.items())
            if (std::find(keys.begin(), keys.end(), key) == keys.end())
                fault(pointer + "/" + jsonPointerKey(key), "unknown setting");
        return true;
    }

    void units(const Json& j, const std::string& pointer, AdSettings& s) const {
        if (!object(j, pointer, {"banner", "interstitial", "rewarded"})) return;
        for (const TextRule& r : kUnits) {
            auto it = j.find(r.key);
            // An absent key is no fault: the member keeps its default without a message.
            if (it == j.end()) continue;
            if (it->is_string() && !it->get<std::string>().empty())
                s.*r.member = it->get<std::string>();
            else
                fault(pointer + "/" + r.key, "expected a non-empty text");
        }
    }

    void simulator(const Json& j, const std::string& pointer, AdSettings& s) const {
        if (!object(j, pointer,
                    {"latencySeconds", "fillRate", "interstitialSeconds", "rewardedSeconds"}))
            return;
        for (const NumberRule& r : kNumbers) {
            auto it = j.find(r.key);
            if (it == j.end()) continue;
            // Anything that is not a number becomes NaN, so a wrong type and a wrong value end in
            // the same message below.
            double v = it->is_number() ? it->get<double>() : NAN;
            // The range is tested on the double, before narrowing. A fillRate of 0.25 is stored;
            // 1.5 fails against the maximum of 1 and leaves the default.
            if (std::isfinite(v) && v >= r.min && v <= r.max)
                s.*r.member = static_cast<float>(v);
            else
                fault(pointer + "/" + r.key, std::string("expected ") + r.expected);
        }
    }

private:
    std::string file_;
    const Report& report_;
};

void readFile(const std::filesystem::path& file, const Report& report, AdSettings& s) {
    std::ifstream in(file, std::ios::binary);
    std::string name = file.string();
    // A file that cannot be opened ends only this step: the settings stay at their defaults and
    // the environment is still read afterwards.
    if (!in.is_open()) {
        report(name + ": cannot open the file; the advertising defaults are used");
        return;
    }
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json doc;
    std::string error;
    // The error names the place and quotes none of the text, which may hold an identifier.
    if (!parseJsonText(text, name, doc, error)) {
        report(errorLine(error + "; the advertising defaults are used"));
        return;
    }
    Reader r(name, report);
    if (!doc.is_object()) {
        r.fault("", "expected an object");
        return;
    }
    auto ads = doc.find("advertising");
    // A configuration without an advertising section is valid, so nothing is reported.
    if (ads == doc.end()) return;
    if (!r.object(*ads, "/advertising", {"units", "simulator"})) return;
    if (auto u = ads->find("units"); u != ads->end()) r.units(*u, "/advertising/units", s);
    if (auto sim = ads->find("simulator"); sim != ads->end())
        r.simulator(*sim, "/advertising/simulator", s);
}

// The whole text must be one finite number. "0.5" passes; "0.5s" fails because the conversion
// stops at the s; an empty text fails because the end never moves; "inf" converts but is not
// finite. The output is written even on failure, so callers must test the result first.
bool parseNumber(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out);
}

void readEnvironment(const Report& report, const EnvLookup& env, AdSettings& s) {
    for (const TextRule& r : kUnits)
        if (const char* v = env(r.env)) {
            // A variable that is set but empty does not clear the identifier: the value from the
            // file, or the default, stays.
            if (*v)
                s.*r.member = v;
            else
                report(std::string(r.env) + ": expected a non-empty text; ignored");
        }
    for (const NumberRule& r : kNumbers)
        if (const char* v = env(r.env)) {
            double d = 0;
            // The test on the result comes first, so the range is checked only on a parsed number.
            // With RS_AD_FILL_RATE set to 2 the variable is reported and the earlier fill rate
            // stays.
            if (parseNumber(v, d) && d >= r.min && d <= r.max)
                s.*r.member = static_cast<float>(d);
            else
                report(std::string(r.env) + ": expected " + r.expected + "; ignored");
        }
}

}  // namespace

AdSettings loadAdSettings(const std::filesystem::path& file, const Report& report,
                          const EnvLookup& env) {
    AdSettings s;
    // The file must come before the environment, since both write the same members and the later
    // one wins.
    readFile(file, report, s);
    // An empty lookup function falls back to the process environment; passing one lets a caller
    // supply the variables itself.
    readEnvironment(report, env ? env : EnvLookup([](const char* n) { return std::getenv(n); }), s);
    return s;
}

}  // namespace rs::engine
