// Checkpoints: the sections of a level, their arrival count, statistics and
// restore points (the door's and the rune kinds); the registry of a level's
// checkpoints; the messages a section shows; the in-game undo button's availability.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Rune.h"
#include "services/InGameMessage.h"
#include "services/LevelProgress.h"

namespace trio {

class CheckpointRunes;
class LaserPlatform;
class Lever;
class MoveableSled;
class MultiGroundButtonEvent;
class Player;
class PlayerManager;
class Waypoint;

// A message a checkpoint shows when its section becomes active. The in-game
// interface's UIMessage (interface/, the layer above) is the one kind.
class CheckpointMessage : public InGameMessage {
  public:
    // The section's first message: unless it is a chat line while dialogue is
    // off, the party may move and switch only as it allows while it shows, and
    // it appears 1 s after it is first in the queue.
    virtual void HoldPartyWhileShown(PlayerManager& party) = 0;
};

// One section's goal: three tiles, one per character, each with a pad. Inside
// the section every completed move is recorded as a restore point on the
// checkpoint reached last, and undo turns back one move at a time.
class Checkpoint : public Component {
  public:
    enum class CheckpointModes { exitDoor = 0, runes = 1, basic = 2 };
    enum class CheckpointStates { incomplete = 0, active = 1, complete = 2 };

    // A character and the tile it stood on.
    struct PlayerStore {
        Ref<Player> player;
        Ref<Waypoint> currentWaypoint;
        void Describe(Fields& f);
    };
    // Where every character stood when a move ended, with the levers pulled
    // and sleds started during that move.
    struct RestorePoint {
        std::vector<PlayerStore> playerStores;
        std::vector<Ref<Lever>> leverStores;
        std::vector<Ref<MoveableSled>> sledsTriggered;
        void Describe(Fields& f);
    };

    std::vector<RestorePoint> restorePoints;
    CheckpointModes checkpointMode = CheckpointModes::runes;
    CheckpointStates checkpointState = CheckpointStates::incomplete;
    Ref<trio::CheckpointRunes> CheckpointRunes;
    int checkpointIndex = 0;
    std::vector<Ref<Waypoint>> waypoints;
    // Shown, in order, when the checkpoint becomes active.
    std::vector<Ref<CheckpointMessage>> messages;
    // The section's mechanisms, each joining when it is created.
    std::vector<Ref<GroundButton>> moveableButtons;
    std::vector<Ref<LaserPlatform>> laserPlatforms;
    std::vector<Ref<Lever>> levers;
    std::vector<Ref<MultiGroundButtonEvent>> multiGroundButtonEvents;
    int movesToSolve = 0;
    // Undos made while this checkpoint was the next one.
    int undoCounter = 0;
    // Seconds spent while active (not paused, moves allowed).
    float timeToSolve = 0;
    bool StopTimer = false;
    // The three pads are highlighted when the checkpoint becomes active.
    bool AutoActivateCheckpointButtons = true;
    // The undo achievement: undoAchievementAmount undos within the window the first opened.
    float undoAchievementInterval = 5;
    static constexpr int undoAchievementAmount = 12;
    float undoAchievementTimeout = 0;
    int undoCountAchievement = 0;

    // Finds its index in the checkpoint registry (0 when it is not listed); no restore points.
    void Awake() override;
    // Takes its state from the checkpoint the level is entered at: passed ones
    // (and the level start) complete, the one being played for active, later
    // ones incomplete.
    void Start() override;
    // Counts the solving time while active (sleeps otherwise, and once the
    // timer stops).
    void Update() override;
    void Describe(Fields& f) override;

    // The characters counted on the three tiles: any occupant for the door's
    // checkpoint; for runes each tile's own character with its pad not inactive;
    // 0 for basic checkpoints.
    int PlayersOnCheckpoint() const;
    int CheckpointIndex() const { return checkpointIndex; }
    int MovesToSolve() const { return movesToSolve; }
    // Counts one move made towards this checkpoint.
    void IncrementMoveCounter() { ++movesToSolve; }
    // Counts one undo made while this checkpoint was the next one.
    void IncrementUndoCounter() { ++undoCounter; }
    // Records every character's tile and takes over the levers and sleds they
    // set off in the move this point closes; fired combined events of the next
    // checkpoint are marked.
    void SaveRestorePoint();
    // Turns back one move: the characters return to the tiles of the
    // second-to-last restore point, the undone move's levers and sleds return,
    // and the last point is removed. Nothing while the camera moves between
    // positions or with fewer than two points; while a character walks it
    // only stops the walks. A walk not yet started is called off in any case.
    void LoadRestorePoint();
    // Switches the three pads (SwitchButtonState, not as a reset).
    void SwitchCheckpointButtonStates(GroundButton::ButtonStates target);
    // Enters a state with its effects: complete shuts the section down (laser
    // platforms off, moveable buttons off, levers pulled, combined events
    // fired) and opens the next section's restore points; active wakes the
    // section's buttons and queues its messages. The same state again does
    // nothing once the level has run 1 s.
    virtual void SwitchCheckpointState(CheckpointStates target);
    // Stores the section's best time, move count and undo count in the level's
    // progress (never within 1 s of loading, nor for the level start), the
    // checkpoint reached, and saves; the undo button goes off.
    void CheckpointSolved_SaveStats();
};

// The door's checkpoint, the level's last: completing it switches its pads off.
class CheckpointDoor : public Checkpoint {
  public:
    void SwitchCheckpointState(CheckpointStates target) override;
};

// A checkpoint whose three runes fly from the pads into the wall when the
// section is solved; the first to land completes it and opens the next.
class CheckpointRunes : public Checkpoint {
  public:
    std::vector<Ref<Rune>> runes;
    int moveFinished = 0;
    // Played when the runes start.
    std::string checkpointComplete;

    // Takes itself as its own rune kind.
    void Awake() override;
    void Describe(Fields& f) override;

    // Completed within 0.5 s of loading (a level resumed past it), the runes
    // are placed at their targets at once.
    void SwitchCheckpointState(CheckpointStates target) override;
    // The solving timer stops, the sound plays, the runes fly, the section's
    // moveable buttons go off and the active character's laser platforms close.
    void StartMovement();
    // A rune has landed: moves are allowed again; the first completes this
    // checkpoint and activates the next.
    void MoveFinished();
};

// The level's checkpoints in order: index 0 is the level start, the last the door.
class CheckpointManager : public Component, public Singleton<CheckpointManager>, public LevelSections {
  public:
    std::vector<Ref<Checkpoint>> checkpoints;

    // Becomes the instance of this level (and the sound service's LevelSections).
    void Awake() override;
    void Describe(Fields& f) override;
    SectionPosition Position() const override;

    // The checkpoint reached before the current one (the level start early on); none without checkpoints.
    Checkpoint* PreviousCheckpoint() const;
    // The checkpoint reached last (owner of the restore points); none without checkpoints.
    Checkpoint* CurrentCheckpoint() const;
    // The checkpoint being played for; none once the door is reached.
    Checkpoint* NextCheckpoint() const;
    // The characters counted on the next checkpoint; 0 without one.
    int PlayersOnNextCheckpoint() const;
};

// Makes the in-game interface's undo button available or not; nothing without one.
void SetUndoButtonInteractable(bool interactable);

// Names the checkpoint types for content: Checkpoint, CheckpointDoor,
// CheckpointRunes, CheckpointManager, Rune, RuneTarget.
void RegisterCheckpointComponents();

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
