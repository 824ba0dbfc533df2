#pragma once
// The timing rule of the benchmarks that set the engine beside a floor: the two sides timed in
// turn, round after round (which side goes first alternates), and the engine's cost over the
// floor's given as the median of the rounds' own ratios. A busy spell of a shared machine then
// spoils a round or two rather than the figure, and each ratio compares two sides that ran on
// the same machine at the same moment, where a ratio of two separate bests may set a quiet
// moment of one side against a busy one of the other.
//
// Before a ratio is printed the benchmark checks that both sides did the same work (the same
// strikes, hits, sweeps, poses); a difference is an error line and a failing exit instead of a
// ratio.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace bench {

template <class F>
double seconds(F&& f) {
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// The seconds of each side in each round.
struct Rounds {
    std::vector<double> engine, floor;

    void add(double e, double f) {
        engine.push_back(e);
        floor.push_back(f);
    }
    void add(const Rounds& more) {
        engine.insert(engine.end(), more.engine.begin(), more.engine.end());
        floor.insert(floor.end(), more.floor.begin(), more.floor.end());
    }
    // The median of the rounds' engine / floor ratios.
    double ratio() const {
        std::vector<double> r;
        for (std::size_t i = 0; i < engine.size(); ++i) r.push_back(engine[i] / floor[i]);
        return median(r);
    }
    double engineMedian() const { return median(engine); }
    double floorMedian() const { return median(floor); }
};

// `rounds` rounds, each one call of `engineSide` and one of `floorSide`, in turn.
template <class A, class B>
Rounds inTurn(int rounds, A&& engineSide, B&& floorSide) {
    Rounds out;
    for (int r = 0; r < rounds; ++r) {
        double e = 0, f = 0;
        if (r % 2 == 0) {
            e = seconds(engineSide);
            f = seconds(floorSide);
        } else {
            f = seconds(floorSide);
            e = seconds(engineSide);
        }
        out.add(e, f);
    }
    return out;
}

// The work both sides did, compared figure by figure; the first difference of each comparison
// is printed as "<bench>: error: ..." and fails the benchmark.
class WorkCheck {
public:
    explicit WorkCheck(std::string bench) : bench_(std::move(bench)) {}

    // False, with the line printed, when the two counts differ.
    bool same(const std::string& what, long long engine, long long floor) {
        if (engine == floor) return true;
        std::printf("%s: error: %s differ: engine %lld, floor %lld\n", bench_.c_str(), what.c_str(),
                    engine, floor);
        std::fflush(stdout);
        failed_ = true;
        return false;
    }
    // A difference the benchmark found itself, described in `why`.
    void differs(const std::string& why) {
        std::printf("%s: error: %s\n", bench_.c_str(), why.c_str());
        std::fflush(stdout);
        failed_ = true;
    }
    bool ok() const { return !failed_; }
    int exitCode() const { return failed_ ? 1 : 0; }

private:
    std::string bench_;
    bool failed_ = false;
};

}  // namespace bench
