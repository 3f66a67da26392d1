// Routines: C++20 coroutines stepped by the engine once per frame.
//
//   Routine<> Flash() {
//       co_await WaitRealSeconds{0.2f};   // real time, runs on while paused
//       co_await WaitSeconds{0.5f};       // game time, stands still while paused
//       co_await NextFrame{};
//       bool ok = co_await Download(3);   // another routine, and its result
//   }
//
// A routine is lazy: it runs once handed to Component::startRoutine (at once,
// until its first wait) or awaited by another routine (until its first wait,
// then its parent goes on when it ends). The scheduler owns started routines;
// they end with their owner component. Waits resume in the routine phase of the
// frame, after every component's per-frame step.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace platform {

struct WaitSeconds {
    float seconds;
};
struct WaitRealSeconds {
    float seconds;
};
struct NextFrame {};
// Resumes in the first routine phase where the predicate holds (checked once per
// frame, not at once).
//
// A lambda written inside the co_await must own nothing (capture by reference or
// nothing): GCC 12 destroys a closure that sits in a co_await expression twice, so
// a by-value capture of a shared_ptr or a string would be freed twice. This is
// refused at compile time; a predicate that must own its state is made beforehand
// as a named std::function and passed in.
struct WaitUntil {
    std::function<bool()> predicate;

    explicit WaitUntil(std::function<bool()> named) : predicate(std::move(named)) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, std::function<bool()>> &&
             std::is_invocable_r_v<bool, F&>) explicit WaitUntil(F&& closure)
        : predicate(std::forward<F>(closure)) {
        static_assert(std::is_trivially_destructible_v<std::decay_t<F>>,
                      "WaitUntil: a predicate that owns state must be a named std::function");
    }
};

namespace detail {

struct Wait {
    enum class Kind { None, GameTime, RealTime, Frame, Until };
    Kind kind = Kind::None;
    double until = 0.0;
    std::uint64_t frame = 0;
    std::function<bool()> predicate;
};

// The state of one started routine chain (a top-level routine and the routines
// it awaits). Only the innermost coroutine, `leaf`, is ever resumed.
struct RoutineTask {
    std::coroutine_handle<> top;
    std::coroutine_handle<> leaf;
    Wait wait;
    bool finished = false;
    bool cancelled = false;
    std::exception_ptr failure;
    // Clock readings the awaitables need; the scheduler keeps them current.
    const double* gameTime = nullptr;
    const double* realTime = nullptr;
    const std::uint64_t* frame = nullptr;
    // Raised by a stop from outside, so that the scheduler's purge looks again.
    bool* purgeDue = nullptr;
};

struct PromiseBase {
    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr exception;

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            PromiseBase& p = h.promise();
            if (p.continuation) {
                p.task->leaf = p.continuation;
                return p.continuation;
            }
            p.task->finished = true;
            p.task->failure = p.exception;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { exception = std::current_exception(); }

    auto await_transform(WaitSeconds w);
    auto await_transform(WaitRealSeconds w);
    auto await_transform(NextFrame);
    auto await_transform(WaitUntil w);
    template <class Awaitable>
    Awaitable&& await_transform(Awaitable&& a) {
        return std::forward<Awaitable>(a);
    }
};

struct WaitAwaiter {
    PromiseBase* promise;
    Wait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) noexcept {
        promise->task->wait = std::move(wait);
        promise->task->leaf = h;
    }
    void await_resume() const noexcept {}
};

inline auto PromiseBase::await_transform(WaitSeconds w) {
    Wait wait{Wait::Kind::GameTime, *task->gameTime + static_cast<double>(w.seconds), 0, {}};
    return WaitAwaiter{this, std::move(wait)};
}
inline auto PromiseBase::await_transform(WaitRealSeconds w) {
    Wait wait{Wait::Kind::RealTime, *task->realTime + static_cast<double>(w.seconds), 0, {}};
    return WaitAwaiter{this, std::move(wait)};
}
inline auto PromiseBase::await_transform(NextFrame) {
    return WaitAwaiter{this, Wait{Wait::Kind::Frame, 0.0, *task->frame, {}}};
}
inline auto PromiseBase::await_transform(WaitUntil w) {
    return WaitAwaiter{this, Wait{Wait::Kind::Until, 0.0, 0, std::move(w.predicate)}};
}

template <class T>
struct Promise;

}  // namespace detail

template <class T = void>
class [[nodiscard]] Routine {
public:
    using promise_type = detail::Promise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    // Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one's chain.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& pp = parent.promise();
            child.promise().task = pp.task;
            child.promise().continuation = parent;
            pp.task->leaf = child;
            return child;
        }
        T await_resume() {
            if (!child) throw std::logic_error("awaited an empty routine");
            if (child.promise().exception) std::rethrow_exception(child.promise().exception);
            if constexpr (!std::is_void_v<T>) return std::move(*child.promise().value);
        }
    };
    Awaiter operator co_await() && { return Awaiter{handle_}; }
    Awaiter operator co_await() & { return Awaiter{handle_}; }

private:
    Handle handle_;
};

namespace detail {

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Routine<T> get_return_object() { return Routine<T>(Routine<T>::Handle::from_promise(*this)); }
    void return_value(T v) { value = std::move(v); }
};

template <>
struct Promise<void> : PromiseBase {
    Routine<void> get_return_object() {
        return Routine<void>(Routine<void>::Handle::from_promise(*this));
    }
    void return_void() noexcept {}
};

}  // namespace detail

// Refers to a started routine; knows whether it still runs.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineTask> task) : task_(std::move(task)) {}
    bool running() const {
        auto t = task_.lock();
        return t && !t->finished && !t->cancelled;
    }
    // Ends the routine at the next safe point (never while it is executing).
    void stop() const {
        if (auto t = task_.lock()) {
            t->cancelled = true;
            if (t->purgeDue) *t->purgeDue = true;
        }
    }

private:
    std::weak_ptr<detail::RoutineTask> task_;
};

}  // namespace platform
