// What a change the preference store holds back costs the frames while its file cannot be
// written: a store whose -wal cannot be made (a folder has its name, as a full disk or a
// read-only folder would refuse it) holds one purchase back, and the engine's per-frame call
// runs for a minute of frames at wall speed. A try at reopening the file costs about a
// millisecond; the retries' waits (0.1 s doubling to 3 s) keep that off almost every frame.
//
// Prints prefs.held_back_us_per_frame (the mean cost of the per-frame call), prefs.tries_per_minute
// and prefs.try_us (the cost of one try, for comparison).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "engine/stores/PrefsStore.h"

namespace {

namespace fs = std::filesystem;
using rs::engine::PrefsStore;
using Clock = std::chrono::steady_clock;

constexpr int kFrames = 60 * 60;
constexpr auto kFrame = std::chrono::microseconds(16667);

fs::path freshFolder() {
    std::random_device rd;
    fs::path p = fs::temp_directory_path() / ("bench-prefs-" + std::to_string(rd()));
    fs::create_directories(p);
    return p;
}

}  // namespace

int main() {
    const fs::path dir = freshFolder();
    const fs::path file = dir / "prefs.db";
    PrefsStore::open(file, {})->set("Tommy", 500);
    fs::create_directory(dir / "prefs.db-wal");

    // The store's clock is stepped a frame at a time, so the minute passes without sleeping and
    // only the store's own work is timed.
    auto now = std::make_shared<Clock::time_point>(Clock::now());
    auto store = PrefsStore::open(file, {}, PrefsStore::Waits{}, [now] { return *now; });
    store->add("Tommy", 50, 0, 2147483647);

    double busy = 0;
    for (int f = 0; f < kFrames; ++f) {
        *now += kFrame;
        auto t0 = Clock::now();
        store->retryPending();
        busy += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    }
    const size_t tries = store->retries();
    std::printf("prefs.held_back_us_per_frame = %.2f us\n", busy / kFrames);
    std::printf("prefs.tries_per_minute = %zu\n", tries);
    std::printf("prefs.try_us = %.1f us\n", tries ? busy / static_cast<double>(tries) : 0.0);

    fs::remove(dir / "prefs.db-wal");
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return 0;
}
