#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <string>

namespace gh {

// The clock a routine's waits read: the scene's scaled time, read once per frame.
struct SceneClock {
    double time = 0;     // scaled seconds since the scene started
    uint64_t frame = 0;  // frames since the scene started
};

// A routine: a C++20 coroutine that suspends on a wait of scaled seconds or until the next
// frame. The handle is move-only and owns the coroutine: destroying it ends the routine.
// Routines are started through Component::startRoutine and die with their component.
class Routine {
  public:
    struct promise_type {
        const SceneClock* clock = nullptr;
        double resumeAt = 0;
        uint64_t resumeFrame = 0;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Suspended until started, so the scheduler can hand it the clock first.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle handle() const { return handle_; }
    bool due(const SceneClock& c) const {
        const auto& p = handle_.promise();
        return c.frame >= p.resumeFrame && c.time + 1e-9 >= p.resumeAt;
    }
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }

  private:
    Handle handle_;
};

// co_await waitSeconds(t): resume on the first frame at which t scaled seconds have passed
// (at least one frame later, so a zero wait still yields).
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.resumeAt = p.clock->time + seconds;
        p.resumeFrame = p.clock->frame + 1;
    }
    void await_resume() const noexcept {}
};

// co_await nextFrame(): resume in the next frame, whatever the time scale.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        auto& p = h.promise();
        p.resumeAt = 0;
        p.resumeFrame = p.clock->frame + 1;
    }
    void await_resume() const noexcept {}
};

inline WaitSeconds waitSeconds(double s) {
    return {s};
}
inline NextFrame nextFrame() {
    return {};
}

using RoutineId = uint64_t;

}  // namespace gh
