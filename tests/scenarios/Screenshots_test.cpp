// Screenshots of the game binary's window: the menu, the run with its HUD, the shop and the
// loading screen are drawn, and the HUD's parts are where the scenes put them; free roam's
// death camera lies on the ground. They need a display; without one they run the binary under
// xvfb-run (Mesa's software OpenGL), and without that they are skipped.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "";
    for (std::size_t start = 0; start <= dirs.size();) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (end > start &&
            access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

bool haveDisplay() {
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

// Runs the game with these arguments, without a shell; under xvfb-run when there is no display.
int runGame(std::vector<std::string> args) {
    args.insert(args.begin(), RS_APP_BINARY);
    if (!haveDisplay())
        args.insert(args.begin(), {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        if (chdir(RS_SOURCE_DIR) != 0) _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* at(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    // Pixels in the box (top-left origin) for which the test holds.
    int count(int x0, int y0, int x1, int y1,
              const std::function<bool(int, int, int)>& test) const {
        int n = 0;
        // A shot that failed is a blank picture; the box is cut to it rather than read past it.
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x)
                if (const unsigned char* p = at(x, y); test(p[0], p[1], p[2])) ++n;
        return n;
    }
    std::size_t distinctColours() const {
        std::set<int> seen;
        for (std::size_t i = 0; i + 2 < rgb.size(); i += 3 * 7)
            seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
        return seen.size();
    }
};

Picture load(const fs::path& file) {
    Picture p;
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (data) p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
    stbi_image_free(data);
    return p;
}

bool white(int r, int g, int b) {
    return r > 215 && g > 215 && b > 215;
}
bool red(int r, int g, int b) {
    return r > 170 && g < 70 && b < 70;
}
bool green(int r, int g, int b) {
    return g > 130 && g > r + 60 && g > b + 40;
}
bool yellow(int r, int g, int b) {
    return r > 200 && g > 160 && b < 120;
}

class Screenshots : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay() && !onPath("xvfb-run"))
            GTEST_SKIP() << "no display and no xvfb-run: screenshots cannot be taken here";
        dir_ = fs::temp_directory_path() / ("rs-shots-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    // A screenshot after `frames` frames of the game started with `args`.
    Picture shoot(const std::string& name, std::vector<std::string> args, int frames) {
        fs::path file = dir_ / (name + ".png");
        args.insert(args.end(), {"--prefs", (dir_ / "prefs.db").string(), "--frames",
                                 std::to_string(frames), "--screenshot", file.string()});
        // xvfb-run -a picks a free display by looking, so two shots started at once by a
        // parallel ctest can pick the same one and one display server fails to start: only a
        // game that left no picture is started again, so a real fault still fails every time.
        int code = runGame(args);
        for (int retry = 0; retry < 2 && code != 0 && !fs::exists(file); ++retry)
            code = runGame(args);
        EXPECT_EQ(code, 0) << name;
        Picture p = load(file);
        EXPECT_EQ(p.width, 1280) << name;
        EXPECT_EQ(p.height, 720) << name;
        if (p.rgb.empty()) p = Picture{1, 1, {0, 0, 0}};
        return p;
    }

    fs::path script(const std::string& name, const std::string& json) {
        fs::path file = dir_ / (name + ".json");
        std::ofstream(file) << json;
        return file;
    }

    fs::path dir_;
};

TEST_F(Screenshots, theMenuShowsItsTitleAndItsGreenStartButton) {
    Picture p = shoot("menu", {}, 30);
    EXPECT_GT(p.distinctColours(), 20u);
    EXPECT_GT(p.count(400, 80, 880, 170, yellow), 2000) << "the title";
    // The buttons stand on the banner's band, the start button at the top of them.
    EXPECT_GT(p.count(430, 212, 520, 292, green), 5000) << "the start button";
}

TEST_F(Screenshots, theRunShowsTheWorldAndItsHud) {
    Picture p = shoot("run", {"--scene", "GameFPS"}, 120);
    EXPECT_GT(p.distinctColours(), 200u) << "a lit world, not a flat fill";
    // The health bar spans the top centre; the gun icons of the GUI pass cover its left part.
    EXPECT_GT(p.count(620, 30, 840, 46, red), 2500) << "the health bar";
    EXPECT_GT(p.count(16, 14, 200, 62, white), 300) << "the score label";
    // The minimap's light frame, 200 pixels square below the pause button.
    auto frame = [](int r, int g, int b) {
        return r > 140 && std::abs(r - g) < 25 && std::abs(g - b) < 25;
    };
    EXPECT_GT(p.count(1062, 90, 1068, 280, frame), 150) << "the minimap's left edge";
}

// Free roam: the minimap at the top right with the pickups' dots and the player's arrow; held
// "Night" takes the light, the ambient and the sheen away, so the world is much darker, and
// only the flashlight lights it.
TEST_F(Screenshots, freeRoamShowsItsMinimapAndNightDarkensTheWorld) {
    Picture day = shoot("day", {"--scene", "FreeRoam"}, 30);
    auto cyan = [](int r, int g, int b) { return b > 200 && g > 180 && r < 140; };
    EXPECT_GT(day.count(1064, 16, 1264, 216, cyan), 20) << "the player's arrow";
    EXPECT_GT(day.count(1064, 16, 1264, 216, yellow), 4) << "an ammunition box's dot";
    auto brightness = [](const Picture& p) {
        long sum = 0;
        for (int y = 100; y < 600; y += 4)
            for (int x = 100; x < 1000; x += 4)
                sum += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return sum;
    };
    auto input = script("night", R"({"events": [{"at": 0.1, "press": "Night"}]})");
    Picture night = shoot("night", {"--scene", "FreeRoam", "--input", input.string()}, 30);
    EXPECT_LT(brightness(night) * 3, brightness(day)) << "night is far darker";
    // Yet the moon and a little ambient light keep the houses and the path in sight: a mean of
    // 40 over the red, green and blue of each sampled pixel, where an unlit night is about 25.
    const long samples = (500 / 4) * (900 / 4);
    EXPECT_GT(brightness(night), 40 * samples) << "night is not pitch black";

    // The flashlight's cone falls on the path ahead, below the crosshair; beside it the night
    // stays dark.
    auto torch = script("torch", R"({"events": [{"at": 0.1, "press": "Night"},
        {"at": 0.2, "press": "SpotOn"}, {"at": 0.3, "release": "SpotOn"}]})");
    Picture lit = shoot("torch", {"--scene", "FreeRoam", "--input", torch.string()}, 30);
    auto sum = [](const Picture& p, int x0, int y0, int x1, int y1) {
        long s = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2) s += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return s;
    };
    // Beside: left of the spot, between the stick and the Run and Day buttons above it.
    long spot = sum(lit, 560, 440, 720, 540), beside = sum(lit, 300, 440, 460, 540);
    EXPECT_GT(spot, 4 * beside + 1000) << "the lit spot is brighter than its surroundings";
    EXPECT_GT(spot, 4 * sum(night, 560, 440, 720, 540) + 1000) << "the flashlight lit it";
}

// The sniper rifle aimed: the scope camera's view fills a circle in the middle and the rest of
// the screen goes dark. Zoomed from 8 to 1.5 degrees the circle shows a different picture,
// magnified: fewer edges cross it.
TEST_F(Screenshots, theSniperScopeShowsItsCameraMagnifiedInARoundOverlay) {
    auto aimed = [&](const std::string& name, const std::string& zoom) {
        auto input = script(name, R"({"events": [{"at": 0.1, "tap": "7"},
            {"at": 2.0, "press": "Aiming"})" +
                                      zoom + "]}");
        return shoot(name, {"--scene", "FreeRoam", "--input", input.string()}, 180);
    };
    Picture wide = aimed("scope8", "");
    Picture narrow = aimed("scope1.5", R"(, {"at": 2.1, "tap": "ZoomUp"},
        {"at": 2.3, "tap": "ZoomUp"})");
    auto mean = [](const Picture& p, int x0, int y0, int x1, int y1) {
        long s = 0, n = 0;
        for (int y = y0; y < y1; y += 2)
            for (int x = x0; x < x1; x += 2, ++n)
                s += p.at(x, y)[0] + p.at(x, y)[1] + p.at(x, y)[2];
        return s / std::max(1L, n);
    };
    // Inside: a square within the circle, clear of the cross hairs' lines.
    auto edges = [](const Picture& p) {
        int n = 0;
        for (int y = 160; y < 560; y += 2)
            for (int x = 440; x < 840; ++x) {
                if (std::abs(x - 640) < 4 || std::abs(y - 360) < 4) continue;
                const unsigned char *a = p.at(x, y), *b = p.at(x + 1, y), *c = p.at(x, y + 1);
                int dx = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
                int dy = std::abs(a[0] - c[0]) + std::abs(a[1] - c[1]) + std::abs(a[2] - c[2]);
                if (std::max(dx, dy) > 40) ++n;
            }
        return n;
    };
    for (const Picture* p : {&wide, &narrow}) {
        EXPECT_GT(mean(*p, 460, 180, 620, 340), 3 * mean(*p, 120, 340, 280, 480) + 30)
            << "the scope's circle is lit, the screen around it dark";
        EXPECT_LT(mean(*p, 120, 340, 280, 480), 120) << "outside the circle";
    }
    long differ = 0;
    for (int y = 160; y < 560; y += 2)
        for (int x = 440; x < 840; x += 2)
            for (int k = 0; k < 3; ++k) differ += std::abs(wide.at(x, y)[k] - narrow.at(x, y)[k]);
    EXPECT_GT(differ / (200 * 200), 30) << "zooming changes what the scope shows";
    EXPECT_GT(edges(wide), 2 * edges(narrow) + 50) << "magnified, fewer edges cross the view";
}

TEST_F(Screenshots, theShopOpensFromTheMenuWithItsTitle) {
    auto input = script("shop", R"({"events": [{"at": 0.3, "click": "ShopButton"}]})");
    Picture p = shoot("shop", {"--input", input.string()}, 60);
    EXPECT_GT(p.count(440, 20, 840, 120, yellow), 1000) << "the SHOP title";
    EXPECT_GT(p.distinctColours(), 30u) << "the items";
}

TEST_F(Screenshots, theLoadingScreenShowsItsTitleAndProgressBar) {
    Picture p = shoot("loading", {"--scene", "LoadScene"}, 3);
    EXPECT_GT(p.count(480, 260, 800, 320, white), 1500) << "LOADING...";
    EXPECT_GT(p.count(250, 378, 1030, 402, [](int r, int g, int b) { return r + g + b > 90; }),
              15000)
        << "the progress bar";
}

TEST_F(Screenshots, theShippedFontLoadsAndAMissingFontIsOneLogLine) {
    auto fontLines = [&](std::vector<std::string> args) {
        fs::path report = dir_ / "report.json";
        args.insert(args.end(), {"--report", report.string()});
        shoot("font", args, 1);
        auto log =
            nlohmann::json::parse(std::ifstream(report))["log"].get<std::vector<std::string>>();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            return line.find("no readable font") != std::string::npos;
        });
    };
    EXPECT_EQ(fontLines({}), 0) << "the game's assets carry their font";

    fs::path bare = dir_ / "assets";
    fs::create_directories(bare / "scenes");
    std::ofstream(bare / "project.json") << R"({"buildList": ["S"], "layers": ["Default"]})";
    std::ofstream(bare / "scenes" / "S.json") << R"({"objects": []})";
    EXPECT_EQ(fontLines({"--assets", bare.string(), "--config",
                         std::string(RS_SOURCE_DIR) + "/config/game.json"}),
              1);
}

// Pixels of the box that differ clearly between two pictures of the same view.
int changed(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const unsigned char *p = a.at(x, y), *q = b.at(x, y);
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 60) ++n;
        }
    return n;
}

bool skin(int r, int g, int b) {
    return r > 150 && r > g + 25 && g > b + 10 && b > 60;
}

// The pistol drawn on FreeRoam is a model with a hand on its grip, and a shot kicks it: a
// tenth of a second after the trigger, when the flash is out, it stands elsewhere than at rest.
TEST_F(Screenshots, aWeaponsShotPoseDiffersFromItsIdlePose) {
    Picture idle = shoot("idle", {"--scene", "FreeRoam"}, 70);
    auto fire = script("fire", R"({"events": [{"at": 1.0, "press": "Fire1"},
                                              {"at": 1.05, "release": "Fire1"}]})");
    fs::path windowReport = dir_ / "window.json", headlessReport = dir_ / "headless.json";
    Picture shot = shoot(
        "shot",
        {"--scene", "FreeRoam", "--input", fire.string(), "--report", windowReport.string()}, 70);
    // The gun's corner of the view, left of the ammunition label.
    EXPECT_GT(idle.count(700, 430, 1060, 720, skin), 400) << "the hand on the grip";
    EXPECT_GT(changed(idle, shot, 700, 430, 1060, 720), 3000) << "the recoil moves the gun";
    EXPECT_LT(changed(idle, shot, 0, 0, 640, 360), 500) << "the world itself stays put";

    // Headless, the same frames pose the same model.
    EXPECT_EQ(
        runGame({"--headless", "--scene", "FreeRoam", "--input", fire.string(), "--frames", "70",
                 "--prefs", (dir_ / "prefs.db").string(), "--report", headlessReport.string()}),
        0);
    auto modelAt = [](const fs::path& report) {
        auto doc = nlohmann::json::parse(std::ifstream(report));
        for (auto& o : doc["objects"])
            if (o["path"].get<std::string>().ends_with("HandsGun/Model/Barrel"))
                return o["position"].get<std::vector<float>>();
        return std::vector<float>{};
    };
    std::vector<float> window = modelAt(windowReport), headless = modelAt(headlessReport);
    ASSERT_EQ(window.size(), 3u);
    ASSERT_EQ(headless.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(window[i], headless[i], 1e-4f) << "axis " << i;
}

// A ghoul seen side on, alone with its animator (no AI to choose its state): once started in
// "Run" instead of "Idle", its limbs stand elsewhere.
TEST_F(Screenshots, anEnemysRunPoseDiffersFromItsIdlePose) {
    fs::path assets = dir_ / "assets";
    fs::copy(fs::path(RS_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    auto ghoul = nlohmann::json::parse(std::ifstream(assets / "resources/Enemies/Ghoul.json"));
    // The rig's strike volumes name the enemy's health on the root.
    nlohmann::json health = {{"type", "EnemyHealth"}, {"colliderList", nlohmann::json::array()}};
    nlohmann::json model = {{"id", ghoul["id"]}, {"name", "Ghoul"}, {"components", {health}}};
    for (auto& c : ghoul["components"])
        if (c["type"] == "Animator") model["components"].push_back(c);
    for (auto& c : ghoul["children"])
        if (c["name"] == "Rig") model["children"].push_back(c);
    ASSERT_EQ(model["children"].size(), 1u) << "the ghoul's rig";
    std::ofstream(assets / "resources/Enemies/Posed.json") << model.dump();
    std::ofstream(assets / "scenes/Pose.json") << R"({"objects": [
      {"name": "Camera", "tag": "MainCamera", "position": [0, 1.1, -4.5],
       "components": [{"type": "Camera", "fieldOfView": 60}]},
      {"name": "Sun", "rotation": [50, -30, 0], "components": [
        {"type": "Light", "lightType": "Directional", "intensity": 1.1}]},
      {"template": "Enemies/Posed", "position": [0, 0, 0], "rotation": [0, 90, 0]}]})";
    auto project = nlohmann::json::parse(std::ifstream(assets / "project.json"));
    project["buildList"] = {"Pose"};
    std::ofstream(assets / "project.json") << project.dump();
    std::vector<std::string> args = {"--assets", assets.string(), "--config",
                                     std::string(RS_SOURCE_DIR) + "/config/game.json"};
    Picture idle = shoot("ghoulIdle", args, 20);

    fs::path controller = assets / "animators/Enemies/Ghoul.json";
    auto running = nlohmann::json::parse(std::ifstream(controller));
    running["layers"][0]["entry"] = "Run";
    std::ofstream(controller) << running.dump();
    Picture run = shoot("ghoulRun", args, 20);

    auto notSky = [](int r, int, int b) { return b < r + 40; };
    EXPECT_GT(idle.count(400, 150, 880, 560, notSky), 8000) << "the ghoul stands in view";
    EXPECT_GT(changed(idle, run, 400, 150, 880, 560), 3000) << "legs and arms swing";
}

// Free roam's death camera: a player with no health left loses the gun and the camera drops
// to the ground, so the sand path that runs away from a standing player's feet is seen edge-on
// at the horizon and grass fills the view below it.
TEST_F(Screenshots, theDeathCameraLiesOnTheGroundAndTheViewSinksToIt) {
    fs::path assets = dir_ / "assets";
    fs::copy(fs::path(RS_SOURCE_DIR) / "assets", assets, fs::copy_options::recursive);
    fs::path scene = assets / "scenes/FreeRoam.json";
    auto map = nlohmann::json::parse(std::ifstream(scene));
    bool dead = false;
    std::function<void(nlohmann::json&)> kill = [&](nlohmann::json& objects) {
        for (auto& o : objects) {
            if (o.value("name", "") == "Player")
                for (auto& c : o["components"])
                    if (c["type"] == "Health") c["health"] = 0, dead = true;
            if (o.contains("children")) kill(o["children"]);
        }
    };
    kill(map["objects"]);
    ASSERT_TRUE(dead) << "the player's health in the map";
    std::ofstream(scene) << map.dump();

    Picture standing = shoot("standing", {"--scene", "FreeRoam"}, 150);
    Picture fallen = shoot("fallen",
                           {"--scene", "FreeRoam", "--assets", assets.string(), "--config",
                            std::string(RS_SOURCE_DIR) + "/config/game.json"},
                           150);
    auto sand = [](int r, int g, int b) { return r > 220 && g > 190 && b < 215 && r > b + 35; };
    auto grass = [](int r, int g, int b) { return g > 100 && g > r + 20 && g > b + 30; };
    // The middle of the path ahead, below the horizon and above the thumbs' weapon row:
    // 60 x 150 pixels.
    const int x0 = 610, y0 = 450, x1 = 670, y1 = 600, all = (x1 - x0) * (y1 - y0);
    EXPECT_GT(standing.count(x0, y0, x1, y1, sand), all * 8 / 10) << "standing over the path";
    EXPECT_LT(fallen.count(x0, y0, x1, y1, sand), all / 50) << "the path sank to the horizon";
    EXPECT_GT(fallen.count(x0, y0, x1, y1, grass), all * 8 / 10) << "grass right at the eye";
    auto sky = [](int r, int g, int b) { return b > 180 && b > r + 60 && g > r + 20; };
    EXPECT_GT(fallen.count(400, 80, 880, 200, sky), 400 * 100) << "the world is still drawn";
}

TEST_F(Screenshots, aScreenshotWithoutADisplayIsOneLineAndAFailure) {
    // Headless engines never open SDL video; asking one for a picture is refused, not a crash.
    std::vector<std::string> args = {"--headless", "--frames", "1", "--screenshot",
                                     (dir_ / "never.png").string()};
    EXPECT_NE(runGame(args), 0);
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));
}

}  // namespace
