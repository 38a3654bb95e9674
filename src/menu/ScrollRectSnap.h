// The level list's carousel: dragged by mouse or finger, flung and snapped to
// the level nearest the centre, scrolled by the keys, the gamepad and the
// wheel; and the vertical lists that keep the gamepad's selection in view.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "flow/GameManager.h"

namespace trio {

class MainMenuManager;
class RectTransform;
class ScrollRect;
class Selectable;

// Works only while the menu shows the level list (LevelSelect or
// LevelSelected). A press of the mouse or a finger on "ButtonDragArea" (or
// the navigation axis pushed past 0.4) starts a drag; past minScrollDistance
// it scrolls the panel and the menu stops opening levels, so a swipe opens
// none; its release snaps the panel, by the drag's speed, to a level button
// (past the nearest in the fling's direction when fast), and the snap selects
// the button nearest the centre and lets the menu open levels again. A wheel
// notch snaps to the next button either way.
class ScrollRectSnap : public Component {
  public:
    Ref<MainMenuManager> mainMenuManager;
    Ref<RectTransform> panel;
    Ref<RectTransform> center;
    float startLerp = 0;
    float stopLerp = 0;
    float currentLerpTime = 0;
    float lerpTime = 0.4f;
    bool useLerp = false;
    bool dragging = false;
    bool activated = false;
    bool canScroll = false;
    bool useTouch = false;
    bool highlightButton = false;
    std::vector<float> previousVelocity;
    int previousVelocityCount = 4;
    float previousX = 0;
    float currentX = 0;
    float averageVelocity = 0;
    std::vector<float> lerpTimes{0.05f, 0.5f};
    float maxVelocity = 30;
    float minScrollDistance = 20;
    float axisModifier = 50;
    float anchoredXStart = 0;
    float touchDownX = 0;
    float scrollModifier = 0;
    InputMethods DragMethod = InputMethods::Mouse;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Starts a drag by the game's input method (ignored while one is under way).
    void StartDrag();
    // Ends the drag under way: a drag that scrolled snaps.
    void EndDrag();
    // Snaps the panel so that the child at index sits at the centre.
    void SnapTo(int index, float seconds);

  private:
    bool Active() const;
    void Drag();
    void Idle();
    // Screen pixels in the panel's canvas units.
    float Units(float pixels) const;
    float PanelX() const;
    void SetPanelX(float x);
    // The index of the panel's child nearest the centre once the panel stands at x,
    // skipping those behind a fling of this velocity; -1 without children.
    int Target(float x, float velocity) const;
    void Wheel(float notches);
    bool snapHighlighted_ = false;
    float axisBefore_ = 0;
};

// Keeps a vertical list's selected control in view while the gamepad moves
// through it: the list's position follows the selection's place in it.
class ScrollRectAutoScroll : public Component {
  public:
    std::vector<Ref<Selectable>> selectables;
    int elementCount = 0;
    Ref<ScrollRect> scrollView;

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    void Collect();
};

}  // namespace trio
