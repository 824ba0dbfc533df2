#pragma once
// When the preference store tries again to write what it holds back. A lock usually goes
// within moments, a full disk or a read-only folder may last the whole run: each failed try
// doubles the wait before the next, up to a cap, so a lasting failure costs a try every few
// seconds instead of a stalled frame every frame. Wall time by default, since the file system
// knows no game clock; tests pass a clock they step.
#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace rs::engine {

class RetrySchedule {
public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;

    RetrySchedule(Now now, std::chrono::milliseconds first, std::chrono::milliseconds most)
        : now_(now ? std::move(now) : Now(Clock::now)), first_(first), most_(most) {}

    // The first failure: the next try is `first` from now.
    void start() {
        wait_ = first_;
        next_ = now_() + wait_;
    }
    bool due() const { return now_() >= next_; }
    void failed() {
        wait_ = std::min(wait_ * 2, most_);
        next_ = now_() + wait_;
    }

private:
    Now now_;
    std::chrono::milliseconds first_, most_;
    std::chrono::milliseconds wait_{0};
    Clock::time_point next_{};
};

}  // namespace rs::engine
