// The sound recipes of scripts/make_sounds.py: each one makes a clip of the length it declares
// that is not silence, the clips in assets/sounds are the ones the recipes make, and every
// clip the scene data names is among them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "engine/media/WavFile.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
const fs::path kSource = RS_SOURCE_DIR;

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs the script with `arguments`; its standard output, or nothing when it failed.
std::optional<std::string> runRecipes(const std::string& arguments) {
    // The script's path is quoted here, so a folder with a space in its name works, but
    // `arguments` reaches the shell as it stands: a caller passing a path must quote it, as the
    // first test does.
    std::string command =
        "python3 '" + (kSource / "scripts" / "make_sounds.py").string() + "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    // pclose waits for the script and gives its wait status. The pipe is read to its end first, so
    // a long listing cannot leave the script blocked on a full pipe.
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

// Clip name to declared seconds.
std::map<std::string, double> declaredClips() {
    std::map<std::string, double> clips;
    auto list = runRecipes("--list");
    EXPECT_TRUE(list) << "make_sounds.py --list failed";
    // A failed listing becomes an empty map. The failure is recorded with EXPECT because ASSERT
    // returns without a value, which a function with a result does not allow.
    std::istringstream lines(list.value_or(""));
    std::string name;
    double seconds = 0;
    while (lines >> name >> seconds) clips[name] = seconds;
    return clips;
}

TEST(SoundRecipes, EachMakesAClipOfItsLengthThatIsNotSilence) {
    rs::test::TempDir dir;
    auto clips = declaredClips();
    ASSERT_FALSE(clips.empty());
    ASSERT_TRUE(runRecipes("'" + dir.path().string() + "'")) << "make_sounds.py failed";
    for (const auto& [name, seconds] : clips) {
        SCOPED_TRACE(name);
        std::string error;
        auto wav = rs::engine::decodeWav(readAll(dir.path() / (name + ".wav")), error);
        ASSERT_TRUE(wav) << error;
        EXPECT_EQ(wav->channels, 1);
        EXPECT_EQ(wav->rate, 22050);
        // One sample of slack lets a length that is no whole number of samples round either way:
        // 0.1 s is exactly 2205 samples, but 0.33 s is 7276.5.
        EXPECT_NEAR(static_cast<double>(wav->samples.size()) / wav->rate, seconds, 1.0 / 22050);
        double sum = 0;
        for (int16_t s : wav->samples) sum += static_cast<double>(s) * s;
        // Root mean square as a share of full scale, so the limit of 0.01 is about 328 in sample
        // units. The 1 keeps an empty clip from dividing by zero: it gets 0 and fails the check.
        double rms = std::sqrt(sum / std::max<std::size_t>(1, wav->samples.size())) / 32767;
        EXPECT_GT(wav->peak, 0.3f);
        EXPECT_GT(rms, 0.01) << "heard, not a lone click in silence";
    }
}

TEST(SoundRecipes, TheAssetsHoldTheClipsTheRecipesMakeAndTheScenesName) {
    auto clips = declaredClips();
    std::set<std::string> committed;
    const fs::path sounds = kSource / "assets" / "sounds";
    // A clip's name is its path below the folder without the extension: a file a/b.wav counts as
    // "a/b". Comparing whole sets catches both a recipe without its file and a file without its
    // recipe.
    for (const auto& entry : fs::recursive_directory_iterator(sounds))
        if (entry.path().extension() == ".wav")
            committed.insert(fs::relative(entry.path(), sounds).replace_extension().string());
    std::set<std::string> made;
    for (const auto& [name, seconds] : clips) made.insert(name);
    EXPECT_EQ(committed, made) << "run scripts/make_sounds.py after changing a recipe";

    // This scans the text rather than parsing it, so a "clip" key is found at whatever depth it
    // sits. The name needs at least one character, so an empty string or a null is passed over.
    const std::regex clip("\"clip\"\\s*:\\s*\"([^\"]+)\"");
    for (const char* folder : {"scenes", "resources"})
        for (const auto& entry : fs::recursive_directory_iterator(kSource / "assets" / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::string text = readAll(entry.path());
            for (std::sregex_iterator m(text.begin(), text.end(), clip), end; m != end; ++m)
                EXPECT_TRUE(made.count((*m)[1].str()))
                    << entry.path().filename().string() << " names the clip '" << (*m)[1].str()
                    << "', which no recipe makes";
        }
}

}  // namespace
