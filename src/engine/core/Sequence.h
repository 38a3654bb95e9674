// Timed sequences are C++20 coroutines on a component:
//
//     Sequence Lever::Pull() {
//         co_await Wait(0.3f);               // game time: stands still while paused
//         co_await WaitForAnimation(0.9f);
//     }
//
// A sequence runs at once up to its first wait and resumes in a later frame (the
// frame's sequence step) once its wait is over. Awaiting another Sequence runs
// it inside this one and continues when it ends.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

#include "engine/core/Object.h"

namespace trio {

class Component;
struct SequenceTask;
using SequenceId = uint64_t;

class [[nodiscard]] Sequence {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() noexcept {}
    };

    struct promise_type {
        SequenceTask* task = nullptr;
        Handle continuation;

        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Sequence& operator=(Sequence&& other) noexcept;
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle handle() const { return handle_; }

    // Awaiting a sequence runs it inside the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle handle_;
};

// What a suspended sequence waits for.
struct SequenceWait {
    enum class Kind { NextFrame, GameTime, RealTime, Predicate };
    Kind kind = Kind::NextFrame;
    double until = 0;                 // clock value for the time kinds
    std::function<bool()> predicate;  // for Predicate
    int64_t frame = 0;                // the frame the wait began in; resumes only in a later one
};

// Base of the awaitables: suspends the awaiting sequence with a wait.
struct SequenceAwaiter {
    SequenceWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Sequence::Handle h);
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled; stands still while the time scale is 0).
SequenceAwaiter Wait(float seconds);
// Waits `seconds` of real time, whatever the time scale.
SequenceAwaiter WaitRealtime(float seconds);
// Waits for the next frame.
SequenceAwaiter NextFrame();

// Waits until predicate holds, tested once a frame; goes on at once when it already holds.
struct UntilAwaiter : SequenceAwaiter {
    bool await_ready() const { return wait.predicate(); }
};
UntilAwaiter Until(std::function<bool()> predicate);

// One running sequence and what it waits for (engine bookkeeping).
struct SequenceTask {
    SequenceId id = 0;
    Component* owner = nullptr;
    ObjectId ownerId;
    Sequence root;
    Sequence::Handle current;  // the innermost suspended coroutine
    SequenceWait wait;
    bool finished = false;
    bool cancelled = false;
    int running = 0;  // > 0 while its coroutine is executing
};

}  // namespace trio
