#pragma once
// Timed routines: C++20 coroutines that the engine resumes between frames. A routine belongs
// to the component that started it; deactivating that component's object or destroying the
// component ends it. Starting one runs it at once up to its first wait.
//
//   Routine Enemy::showScorePopup(int score) {
//       popupText->text = "+" + std::to_string(score);
//       co_await waitSeconds(0.5f);
//       ...
//   }
#include <coroutine>
#include <exception>
#include <utility>

namespace rs {

class Routine {
public:
    struct promise_type {
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        // Where the engine keeps the routine's wake-up condition while it is suspended.
        enum class Wake { Now, AtScaledTime, NextFrame, EndOfFrame } wake = Wake::Now;
        double wakeTime = 0;      // scaled seconds, for AtScaledTime
        long long wakeFrame = 0;  // never resumed in the frame that asked for the wait
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    // The engine takes ownership of the coroutine frame when the routine is started.
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Awaitables. A wait of zero or less seconds resumes at the next frame.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitNextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(float seconds) {
    return {seconds};
}
inline WaitNextFrame waitNextFrame() {
    return {};
}
inline WaitEndOfFrame waitEndOfFrame() {
    return {};
}

}  // namespace rs
