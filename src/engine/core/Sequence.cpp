/*
 * Passes control between nested coroutines through the task their promises share. Awaiting a child
 * makes it the task's current coroutine, and its end hands control back to the parent or marks the
 * task finished. The wait functions only describe a wait; suspending on one stores it in the task.
 * A sequence must therefore have a task before it first awaits anything.
 */
#include "engine/core/Sequence.h"

#include <cstdio>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace trio {

void Sequence::promise_type::unhandled_exception() {
    Log::Line("A sequence threw an exception; game code must not throw.");
    std::terminate();
}

std::coroutine_handle<> Sequence::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        p.task->current = p.continuation;
        return p.continuation;
    }
    p.task->finished = true;
    return std::noop_coroutine();
}

Sequence& Sequence::operator=(Sequence&& other) noexcept {
    if (this != &other) {
        // Destroying the coroutine held so far means that assigning an empty Sequence ends it,
        // which SequenceRunner relies on.
        if (handle_) handle_.destroy();
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Sequence::~Sequence() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Sequence::await_suspend(Handle parent) noexcept {
    SequenceTask* task = parent.promise().task;
    // The child needs the task before it runs, since its own waits are stored there.
    handle_.promise().task = task;
    handle_.promise().continuation = parent;
    task->current = handle_;
    return handle_;
}

void SequenceAwaiter::await_suspend(Sequence::Handle h) {
    SequenceTask* task = h.promise().task;
    task->current = h;
    task->wait = std::move(wait);
    const Clock& clock = Engine::Current().clock();
    task->wait.frame = clock.frameCount();
    // Turns a length into an end time: Wait(0.5f) begun at game time 2 ends at 2.5.
    if (task->wait.kind == SequenceWait::Kind::GameTime) task->wait.until += clock.time();
    if (task->wait.kind == SequenceWait::Kind::RealTime) task->wait.until += clock.unscaledTime();
}

SequenceAwaiter Wait(float seconds) {
    SequenceAwaiter a;
    a.wait.kind = SequenceWait::Kind::GameTime;
    a.wait.until = seconds;
    return a;
}

SequenceAwaiter WaitRealtime(float seconds) {
    SequenceAwaiter a;
    a.wait.kind = SequenceWait::Kind::RealTime;
    a.wait.until = seconds;
    return a;
}

SequenceAwaiter NextFrame() {
    return SequenceAwaiter{};
}

UntilAwaiter Until(std::function<bool()> predicate) {
    UntilAwaiter a;
    a.wait.kind = SequenceWait::Kind::Predicate;
    a.wait.predicate = std::move(predicate);
    return a;
}

}  // namespace trio
