// The engine's list of running sequences and the frame step that resumes them.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Sequence.h"

namespace trio {

class Clock;

class SequenceRunner {
  public:
    explicit SequenceRunner(const Clock& clock) : clock_(clock) {}
    ~SequenceRunner();

    // Starts `sequence` for `owner`: runs it to its first wait.
    SequenceId Start(Component& owner, Sequence sequence);
    // Resumes every sequence whose wait is over (the frame's sequence step).
    void ResumeReady();
    void Stop(SequenceId id);
    void StopAll(Component& owner);
    bool IsRunning(SequenceId id) const;
    size_t count() const { return tasks_.size(); }

    const Clock& clock() const { return clock_; }

  private:
    bool Ready(const SequenceTask& task) const;
    void Run(SequenceTask& task);
    void End(SequenceTask& task);
    void Compact();

    const Clock& clock_;
    std::vector<std::unique_ptr<SequenceTask>> tasks_;
    SequenceId nextId_ = 1;
    bool needsCompact_ = false;
};

}  // namespace trio
