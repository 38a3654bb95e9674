// SolveSession: a headless game for the solver — one engine with the game's
// content and services, and one level in it, entered at a checkpoint as the
// game resumes there.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "content/LevelBlueprint.h"

namespace trio {

class Engine;
class GameManager;

// Plays at the runner's fixed step and seed, with the runner's screen, so that
// what the solver sees is what a headless run of its script sees. The log is
// kept quiet. The game's save and settings go to the data folder chosen for
// the process (the solve command chooses a temporary one).
class SolveSession {
  public:
    static constexpr double kStep = 1.0 / 60.0;

    // Loads the content and makes the game's services; `level` is a level's
    // name or a level file. ok() tells whether it worked, error() why not.
    SolveSession(const std::filesystem::path& content, const std::string& level);
    ~SolveSession();
    SolveSession(const SolveSession&) = delete;
    SolveSession& operator=(const SolveSession&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The level's scene name and its blueprint, as read and checked.
    const std::string& level() const { return level_; }
    const LevelBlueprint& blueprint() const { return blueprint_; }
    // The sections: one per checkpoint after the level start, and the door's
    // lock (numbered as the checkpoints are) when the level ends at a door
    // with pieces to turn.
    int Checkpoints() const { return static_cast<int>(blueprint_.checkpoints.size()); }
    bool HasLock() const;

    Engine& engine() { return *engine_; }
    // Loads the level as the game resumes it at checkpoint `checkpoint` (the
    // level's start for 0) and runs its first frame.
    bool Load(int checkpoint, std::string& error);
    // One frame at the fixed step.
    void Step();
    // Frames run since the session began, over every load.
    int64_t frames() const { return frames_; }

  private:
    std::unique_ptr<Engine> engine_;
    GameManager* game_ = nullptr;
    std::string level_;
    LevelBlueprint blueprint_;
    std::string error_;
    int64_t frames_ = 0;
};

}  // namespace trio
