// LevelCamera and UndoControl: what the board and its mechanisms ask of the
// camera rig and the in-game interface. Those (interface/, the layer above)
// implement them and provide themselves when they wake; in a scene without
// them the calls are skipped.
#pragma once

#include "engine/core/Injected.h"

namespace trio {

// The camera rig of the level.
class LevelCamera : public Injected<LevelCamera> {
  public:
    // A move between camera positions is running (undo waits for its end).
    virtual bool CamInTransition() const = 0;
    // Moves on to the next section's camera position.
    virtual void NextPosition() = 0;
    // Ends a zoom gesture; springs back over lerpTime when forced.
    virtual void PanZoomRelease(bool forceRelease, float lerpTime) = 0;
    // The length of the move that leaves the current position; 0 outside the
    // level's positions (runes fly no longer than that move).
    virtual float TimeToNextPosition() const = 0;

  protected:
    ~LevelCamera() = default;
};

// The in-game interface's undo button.
class UndoControl : public Injected<UndoControl> {
  public:
    // Lets the player press undo, or not; nothing without a button.
    virtual void SetUndoInteractable(bool interactable) = 0;

  protected:
    ~UndoControl() = default;
};

}  // namespace trio
