// The scrolling story screens: Parallax, which turns the wheel, the keys, the
// pad and drags into the play position of a story's animation and lets the
// player go on at its end, and SkipButton, held to skip a story.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace trio {

class Animator;
class GameManager;
class Gold;
class Image;
class InputSystem;
class Intro;
class Outro;
class RectTransform;
class VirtualPointer;

// On a story screen (an intro or an outro, one of the two set). Its animation's
// float "time" is the play position, AnimTime (0..1). Drags begin only on an
// interface element named "Parallax"; a drag must pass a tenth of the screen's
// height (a fifth at the very end) before it scrolls. At the end (above 0.98)
// "UISubmit", or a tap on the screen's continue button ("06-DoorButton" on an
// intro, "06-LantriButton" on an outro), leaves the screen; then all input is
// ignored.
class Parallax : public Component {
  public:
    static constexpr const char* kTimeParameter = "time";
    static constexpr const char* kDragArea = "Parallax";
    static constexpr const char* kDoorButton = "06-DoorButton";
    static constexpr const char* kLantriButton = "06-LantriButton";
    static constexpr int previousVelocityCount = 4;

    bool triggeredNextScene = false;
    Ref<Animator> animator;
    bool canContinue = false;
    float startTime = 0;
    float startLerp = 0;
    float currentLerpTime = 0;
    float lerpTime = 0.4f;
    bool useLerp = false;
    Ref<Intro> intro;
    Ref<Outro> outro;
    Ref<RectTransform> center;
    bool dragging = false;
    bool canScroll = false;
    float touchDownY = 0;
    float scrollModifier = 0;
    std::vector<float> previousVelocity;
    float previousY = 0;
    float averageVelocity = 0;
    glm::vec2 lerpTimes{0.05f, 0.5f};
    float maxVelocity = 30;
    float minimumDragPercent = 0.1f;
    float minimumDragPercentAdjusted = 0.1f;
    float scrollModifierWheelArrows = 0.01f;
    float dampPercent = 0.5f;
    Ref<GameManager> gameManager;
    InputSystem* inputPlayer = nullptr;
    VirtualPointer* mouse = nullptr;
    bool invert = false;

    float AnimTime() const { return animTime_; }
    // Clamped to 0..1; the animation's "time" follows.
    void SetAnimTime(float value);
    float StopLerp() const { return stopLerp_; }
    void SetStopLerp(float value);

    // Takes the game manager, the input, the pointer, the root object's
    // animation and its own rectangle; clears the drag's velocities.
    void Awake() override;
    // Wheel, keys and pad glide the story; drags move it; the end leaves it.
    void Update() override;
    void Describe(Fields& f) override;

    // A drag begins when the pointer is over the drag area.
    void StartDrag();
    // A tap at the end on the continue button leaves; otherwise the drag flings on.
    void EndDrag();

  private:
    // The wheel, the keys and the pad, or the continue at the end.
    void ReadScrollInput();
    void Glide(float to, float time);
    void AdvanceGlide(float dt);
    void Drag();
    void Leave();
    glm::vec2 PointerPosition() const;
    bool PointerOver(const char* name) const;
    void ResetVelocity();

    float animTime_ = 0;
    float stopLerp_ = 0;
};

// Held down (the on-screen button, or "UISubmit") it fills up and skips the
// story once full: 0.015 of its fill a frame, about 67 frames. Let go before,
// it empties at once. Hidden (its animation's "Visible" false) during the
// first and last 5 % of a scrolling story.
class SkipButton : public Component, public IPointerDownHandler, public IPointerUpHandler {
  public:
    static constexpr float kFillPerFrame = 0.015f;
    static constexpr const char* kVisible = "Visible";

    Ref<Image> fill;
    InputSystem* player = nullptr;
    float fillDelta = 0;
    bool triggered = false;
    bool buttonHeld = false;
    Ref<Intro> intro;
    Ref<Outro> outro;
    Ref<Gold> gold;
    Ref<Parallax> parallax;
    Ref<Animator> anim;

    void Start() override;
    void Update() override;
    // Remembers the fill of the frame.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    void ButtonHeld() { buttonHeld = true; }
    void ButtonRelease() { buttonHeld = false; }
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;

    // Whether it shows now (it is hidden near a story's ends).
    bool Visible() const;
    float FillAmount() const;

  private:
    void Skip();
};

// Names the story screens' controls for content.
void RegisterParallaxComponents();

}  // namespace trio
