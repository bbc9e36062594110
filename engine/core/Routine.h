#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace bistro {

class World;

/// The state of a long-running operation a routine can wait for (an asynchronous scene load).
class AsyncOperation {
public:
    /// True once the operation has finished; polled once per frame.
    bool isDone() const { return done_; }
    /// 0..1; 1 once done.
    float progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float p) { progress_ = p; }
    void Finish() { done_ = true; }

private:
    bool done_ = false;
    float progress_ = 0.0f;
};

/// Awaiters a routine may `co_await`:
/// resume in the next frame.
struct NextFrame {};
/// Resume once this many seconds of game time have passed (stands still at time scale 0).
struct Seconds {
    float seconds;
};
/// Resume in the first later frame in which the predicate holds; polled once per frame, also at time scale 0.
struct Until {
    std::function<bool()> predicate;
};

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, Until, Async } kind = Kind::None;
    double until = 0.0;
    std::function<bool()> predicate;
    std::shared_ptr<AsyncOperation> operation;
    int64_t frame = 0; ///< the frame in which it suspended (between frames: the one just run); nothing resumes in it
};

/// A C++20 coroutine owned by a component (Component::StartCoroutine). Write it as a member returning Routine:
///     Routine Splash::LoadTheGameplayAsync() { co_await Seconds{3}; ... }
/// Arguments are taken by value; the routine stops for good when its owner's object is switched off or destroyed.
class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        World* world = nullptr;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(Until u);
        std::suspend_always await_transform(std::shared_ptr<AsyncOperation> op);
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Gives up ownership of the coroutine frame (the world takes it).
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

} // namespace bistro
