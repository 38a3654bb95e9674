// LevelCamera, UndoControl, LevelPanels and CollectablesStrip: what the board
// and its mechanisms ask of the camera rig and the in-game interface. Those
// (interface/, the layer above) implement them and provide themselves when
// they wake; in a scene without them the calls are skipped.
#pragma once

#include "engine/core/Injected.h"

namespace trio {

class Animator;
class GameObject;
struct Color;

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
    // Shakes the camera at a strength of 0 (none), 1 or 2; a value outside is
    // clamped with a warning. Ignored while the level is being set up.
    virtual void Shake(int strength) = 0;
    // One short jolt of the camera; ignored while the level is being set up.
    virtual void Impact() = 0;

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

// The parts of the in-game interface that the board's mechanisms drive: the
// level pop-up (its animation ends a level), the screen's fade, and the pools
// of tap targets and door-pad glows.
class LevelPanels : public Injected<LevelPanels> {
  public:
    // The level pop-up's animation; none without one.
    virtual Animator* PopUpAnimator() = 0;
    // The full-screen fade's animation; none without one.
    virtual Animator* ScreenFader() = 0;
    // An unused tap target from the interface's pool, pinned over
    // followObject and shown; none when the pool is empty or missing.
    virtual GameObject* ShowTapTarget(GameObject& followObject) = 0;
    // A glow from the interface's pool of door-pad glows, tinted with the
    // colour (its own shine kept) and pinned over line, shown; none without one.
    virtual GameObject* ShowDoorGlow(GameObject& line, const Color& color) = 0;
    // The glow's animation fades it out, and it goes back to its pool.
    virtual void HideDoorGlow(GameObject& glow) = 0;

  protected:
    ~LevelPanels() = default;
};

// The in-game interface's strip of the level's collectables.
class CollectablesStrip : public Injected<CollectablesStrip> {
  public:
    // Shows the strip with each collectable found or not (a pot broke).
    virtual void UpdateCollectables() = 0;

  protected:
    ~CollectablesStrip() = default;
};

}  // namespace trio
