// Feeds arbitrary bytes to the advertising settings reader as config/game.json. Each line it
// reports must be one short line, and none may quote a unit identifier the file sets.
//   ./build/fuzz/fuzz/fuzz_ad_settings -dict=fuzz/ad_settings.dict -max_len=1048576
//   build/fuzz/corpus/ad_settings fuzz/corpus/ad_settings
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "engine/ads/AdService.h"

namespace {

const std::filesystem::path& file() {
    static const std::filesystem::path f =
        std::filesystem::temp_directory_path() /
        ("railstrike-fuzz-ads-" + std::to_string(getpid()) + ".json");
    return f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::vector<std::string> lines;
    rs::engine::AdSettings s = rs::engine::loadAdSettings(
        file(), [&](std::string_view line) { lines.emplace_back(line); },
        [](const char*) -> const char* { return nullptr; });
    // Short identifiers would match words of the messages themselves.
    rs::engine::AdSettings defaults;
    const std::string name = file().string();
    for (const std::string& line : lines) {
        fuzz::checkLine(line);
        // A line names its file, whose name the fuzzer can learn and give a unit: the name is
        // not the file's content, so it is left out of the search.
        std::string_view said = line;
        if (said.starts_with(name)) said.remove_prefix(name.size());
        for (const std::string* unit : {&s.bannerUnit, &s.interstitialUnit, &s.rewardedUnit})
            if (*unit != defaults.bannerUnit && *unit != defaults.interstitialUnit &&
                *unit != defaults.rewardedUnit && unit->size() >= 24 &&
                said.find(*unit) != std::string_view::npos) {
                std::fprintf(stderr, "a report line quotes a unit identifier\n");
                std::abort();
            }
    }
    return 0;
}
