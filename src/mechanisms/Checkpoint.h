// Checkpoints: the sections of a level, their arrival count, move counter and
// restore points; the registry of a level's checkpoints; the rune of a pad.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class LaserPlatform;
class Lever;
class MoveableSled;
class Player;
class Waypoint;

// One section's goal: three tiles, one per character. Inside the section every
// completed move is recorded as a restore point.
class Checkpoint : public Component {
  public:
    enum class CheckpointModes { exitDoor = 0, runes = 1, basic = 2 };
    enum class CheckpointStates { incomplete = 0, active = 1, complete = 2 };

    struct PlayerStore {
        Ref<Player> player;
        Ref<Waypoint> currentWaypoint;
        void Describe(Fields& f);
    };
    struct RestorePoint {
        std::vector<PlayerStore> playerStores;
        std::vector<Ref<Lever>> leverStores;
        std::vector<Ref<MoveableSled>> sledsTriggered;
        void Describe(Fields& f);
    };

    std::vector<RestorePoint> restorePoints;
    CheckpointModes checkpointMode = CheckpointModes::runes;
    CheckpointStates checkpointState = CheckpointStates::incomplete;
    int checkpointIndex = 0;
    std::vector<Ref<Waypoint>> waypoints;
    int movesToSolve = 0;
    // The section's laser platforms, in the order they joined (each joins at its start).
    std::vector<Ref<LaserPlatform>> laserPlatforms;
    // Undos made while this checkpoint was the next one.
    int undoCounter = 0;
    // The undo achievement: undoAchievementAmount undos within the window the first opened.
    float undoAchievementInterval = 5;
    static constexpr int undoAchievementAmount = 12;
    float undoAchievementTimeout = 0;
    int undoCountAchievement = 0;

    // Finds its index in the checkpoint registry (0 when it is not listed).
    void Awake() override;
    void Describe(Fields& f) override;

    // The characters counted on the three tiles: any occupant for the door's
    // checkpoint; for runes each tile's own character with its pad not inactive;
    // 0 for basic checkpoints.
    int PlayersOnCheckpoint() const;
    int MovesToSolve() const { return movesToSolve; }
    // Counts one move made towards this checkpoint.
    void IncrementMoveCounter() { ++movesToSolve; }
    // Records every character's tile and takes over the levers and sleds they
    // set off in the move this point closes.
    void SaveRestorePoint();
    // Turns back one move: the characters return to the tiles of the
    // second-to-last restore point and the last is removed. Nothing while the
    // camera moves between positions or with fewer than two points; while a
    // character walks it only stops the walks.
    void LoadRestorePoint();
};

// The level's checkpoints in order: index 0 is the level start, the last the door.
class CheckpointManager : public Component, public Singleton<CheckpointManager> {
  public:
    std::vector<Ref<Checkpoint>> checkpoints;

    // Becomes the instance of this level.
    void Awake() override;
    void Describe(Fields& f) override;

    // The checkpoint reached before the current one (the level start early on); none without checkpoints.
    Checkpoint* PreviousCheckpoint() const;
    // The checkpoint reached last (owner of the restore points); none without checkpoints.
    Checkpoint* CurrentCheckpoint() const;
    // The checkpoint being played for; none once the door is reached.
    Checkpoint* NextCheckpoint() const;
    int PlayersOnNextCheckpoint() const;
};

// The rune above a checkpoint pad; runeTarget is where it flies, and what a
// character on its own pad faces.
class Rune : public Component {
  public:
    int player = 0;
    Ref<GameObject> runeTarget;
    void Describe(Fields& f) override;
};

template <>
struct EnumNames<Checkpoint::CheckpointModes> {
    using T = Checkpoint::CheckpointModes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::exitDoor, "exitDoor"}, {T::runes, "runes"}, {T::basic, "basic"}};
};

template <>
struct EnumNames<Checkpoint::CheckpointStates> {
    using T = Checkpoint::CheckpointStates;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::incomplete, "incomplete"}, {T::active, "active"}, {T::complete, "complete"}};
};

}  // namespace trio
