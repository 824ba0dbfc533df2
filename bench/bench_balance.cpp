// The balance run's throughput: 100 seeds of the run played to game over by the autopilot
// with a 0.25 s reaction, one game process per core, as ./play.sh --balance 100 plays them
// (without the picture). Prints balance.runs_per_second, the best of three.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    constexpr int kSeeds = 100;
    const std::string cmd = std::string("'") + RS_SOURCE_DIR + "/scripts/balance.sh' '" +
                            RS_APP_BINARY + "' '" + RS_BALANCE_BINARY + "' " +
                            std::to_string(kSeeds) + " --autoplay-reaction 0.25 --no-picture" +
                            " --assets '" + RS_SOURCE_DIR + "/assets' > /dev/null";
    double best = 0;
    for (int i = 0; i < 3; ++i) {
        auto start = std::chrono::steady_clock::now();
        if (std::system(cmd.c_str()) != 0) {
            std::fprintf(stderr, "bench_balance: the balance run failed\n");
            return 1;
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (s > 0 && kSeeds / s > best) best = kSeeds / s;
    }
    std::printf("balance.runs_per_second = %.1f runs/s\n", best);
    return 0;
}
