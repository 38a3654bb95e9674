/*
 * Keeps one heap-allocated task per started sequence and resumes its innermost coroutine once its
 * wait is over. Start runs a sequence to its first wait, and ResumeReady takes it on from there in
 * later frames. A coroutine that is executing cannot be destroyed, so Stop and StopAll only mark
 * such a task and Run ends it afterwards. Ended tasks stay listed until ResumeReady compacts the
 * list.
 */
#include "engine/core/SequenceRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Time.h"

namespace trio {

namespace {
// Frame times accumulate rounding; a wait of 0.5 s at 60 frames a second must
// end on the 30th frame.
constexpr double kTimeSlack = 1e-6;
}  // namespace

SequenceRunner::~SequenceRunner() {
    for (auto& task : tasks_) task->root = Sequence();
}

SequenceId SequenceRunner::Start(Component& owner, Sequence sequence) {
    if (!sequence.valid()) return 0;
    auto made = std::make_unique<SequenceTask>();
    SequenceTask& task = *made;
    task.id = nextId_++;
    task.owner = &owner;
    task.ownerId = owner.id();
    task.current = sequence.handle();
    // Must be set before Run, because the first wait is stored through the promise's task.
    sequence.handle().promise().task = &task;
    task.root = std::move(sequence);
    owner.runningSequences_++;
    tasks_.push_back(std::move(made));
    Run(task);
    return task.id;
}

bool SequenceRunner::Ready(const SequenceTask& task) const {
    if (task.wait.frame >= clock_.frameCount()) return false;
    switch (task.wait.kind) {
        case SequenceWait::Kind::NextFrame:
            return true;
        case SequenceWait::Kind::GameTime:
            return clock_.time() + kTimeSlack >= task.wait.until;
        case SequenceWait::Kind::RealTime:
            return clock_.unscaledTime() + kTimeSlack >= task.wait.until;
        case SequenceWait::Kind::Predicate:
            return task.wait.predicate();
    }
    return false;
}

void SequenceRunner::Run(SequenceTask& task) {
    task.running++;
    task.current.resume();
    task.running--;
    if (task.running == 0 && (task.finished || task.cancelled)) End(task);
}

void SequenceRunner::End(SequenceTask& task) {
    if (!task.root.valid()) return;
    task.finished = true;
    task.wait.predicate = nullptr;
    task.root = Sequence();
    // The owner may be gone by now, so its id is tested before the pointer is used.
    if (ObjectTable::Alive(task.ownerId)) task.owner->runningSequences_--;
    needsCompact_ = true;
}

void SequenceRunner::ResumeReady() {
    // Sequences started while resuming wait for a later frame.
    size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
        // Refers to the task itself, not its slot: Run may start sequences and make the vector
        // reallocate.
        SequenceTask& task = *tasks_[i];
        if (task.finished || task.cancelled || task.running > 0) continue;
        if (Ready(task)) Run(task);
    }
    if (needsCompact_) Compact();
}

void SequenceRunner::Stop(SequenceId id) {
    for (auto& task : tasks_) {
        // End sets finished before it destroys the coroutine, so a Stop called from a destructor
        // in there passes this task by.
        if (task->id != id || task->finished) continue;
        if (task->running > 0)
            task->cancelled = true;  // ends at its next wait
        else
            End(*task);
        return;
    }
}

void SequenceRunner::StopAll(Component& owner) {
    if (owner.runningSequences_ == 0) return;
    for (auto& task : tasks_) {
        // The id is compared as well, since a new component can have the address of a destroyed
        // one.
        if (task->owner != &owner || task->ownerId != owner.id() || task->finished) continue;
        if (task->running > 0)
            task->cancelled = true;
        else
            End(*task);
    }
}

bool SequenceRunner::IsRunning(SequenceId id) const {
    for (const auto& task : tasks_)
        if (task->id == id) return !task->finished && !task->cancelled;
    return false;
}

void SequenceRunner::Compact() {
    std::erase_if(tasks_,
                  [](const std::unique_ptr<SequenceTask>& t) { return t->finished && t->running == 0; });
    needsCompact_ = false;
}

}  // namespace trio
