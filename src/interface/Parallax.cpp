/*
 * Scrolls a story by a single position, animTime_, that runs from 0 to 1 and is passed to the
 * animator as a float. Wheel, keys and stick start a glide that AdvanceGlide eases over the
 * following frames, while a drag sets the position directly and ends in a glide of its own. Near
 * the end, a submit or a tap on the exit button calls Leave, after which Update does nothing more.
 * SkipButton reads the same position to decide whether it shows, fills while it is held, and skips
 * the scene when full.
 */
#include "interface/Parallax.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "flow/GameManager.h"
#include "flow/StoryScreens.h"
#include "interface/InputHelper.h"

namespace trio {

namespace {

// A wheel notch counts as four presses of the arrow keys.
constexpr float kWheelFactor = -4;
// A glide lasts this long per unit of scroll input.
constexpr float kGlidePerInput = 0.15f;
// Where the end of the story begins: the continue waits for it.
constexpr float kEndOfStory = 0.98f;
// A drag ending this far on may still be a tap on the continue button.
constexpr float kTapAtEnd = 0.97f;
// Near the end a drag must go twice as far before it scrolls, so a tap stays a tap.
constexpr float kNearEnd = 0.95f;
constexpr float kNearEndDragPercent = 0.2f;
// A fling glides on by the drag's speed: its length and distance per pixel a frame.
constexpr float kFlingTimePerPixel = 0.025f;
constexpr float kFlingPerPixel = 0.0018f;
// The skip button hides before and after these points of a story.
constexpr float kSkipShownFrom = 0.05f;
constexpr float kSkipShownTo = 0.95f;

InputSystem& Input() {
    return Engine::Current().System<InputSystem>();
}

// An axis the bindings do not have reads as at rest.
float Axis(const InputSystem& input, std::string_view axis) {
    return input.bindings().FindAction(axis) >= 0 ? input.GetAxis(axis) : 0.0f;
}

bool Held(const InputSystem& input, std::string_view action) {
    return input.bindings().FindAction(action) >= 0 && input.GetButton(action);
}

bool Pressed(const InputSystem& input, std::string_view action) {
    return input.bindings().FindAction(action) >= 0 && input.GetButtonDown(action);
}

bool Released(const InputSystem& input, std::string_view action) {
    return input.bindings().FindAction(action) >= 0 && input.GetButtonUp(action);
}

bool GamepadCursorInUse() {
    const InputHelper* input = InputHelper::Instance();
    return input && input->UsingCursor;
}

InputMethods CurrentInputMethod() {
    const GameManager* game = GameManager::Instance();
    // With no GameManager the method is Touch, so Drag still scrolls.
    return game ? game->InputMethod() : InputMethods::Touch;
}

}  // namespace

void Parallax::SetAnimTime(float value) {
    // The position is kept even without an animator, so the end checks and the skip button still
    // work from it.
    animTime_ = std::clamp(value, 0.0f, 1.0f);
    if (animator) animator->SetFloat(kTimeParameter, animTime_);
}

void Parallax::SetStopLerp(float value) {
    // A target beyond the story is cut to its end: 0.95 + 0.2 gives 1, not 1.15. The glide's
    // duration is not shortened to match.
    stopLerp_ = std::clamp(value, 0.0f, 1.0f);
}

void Parallax::Awake() {
    gameManager = GameManager::Instance();
    inputPlayer = &Input();
    mouse = &inputPlayer->pointer();
    if (!animator) animator = gameObject().root().GetComponent<Animator>();
    center = GetComponent<RectTransform>();
    previousY = 0;
    ResetVelocity();
    invert = gameManager && gameManager->Invert();
}

void Parallax::ResetVelocity() {
    // The list always holds previousVelocityCount frames: Drag adds the newest and drops the
    // oldest, and EndDrag divides by that same count.
    previousVelocity.assign(previousVelocityCount, 0.0f);
}

void Parallax::Update() {
    if (triggeredNextScene || !inputPlayer) return;
    InputSystem& input = *inputPlayer;
    // Touches take precedence: mouse buttons and scroll input are read only while no finger is
    // down.
    if (input.touchCount() == 0) {
        if (!Held(input, "MouseLeftButton")) ReadScrollInput();
        // ReadScrollInput may have left the story, and no drag may start after that.
        if (triggeredNextScene) return;
        if (Pressed(input, "MouseLeftButton")) StartDrag();
        if (Released(input, "MouseLeftButton")) EndDrag();
    } else {
        const Touch first = input.GetTouch(0);
        if (first.phase == TouchPhase::Began) StartDrag();
        if (first.phase == TouchPhase::Ended || first.phase == TouchPhase::Canceled) EndDrag();
    }
    if (triggeredNextScene) return;
    // A drag suspends a running glide, which would otherwise fight it over the position. EndDrag
    // then replaces that glide with its own.
    if (!dragging && useLerp) AdvanceGlide(Time::deltaTime());
    if (dragging) Drag();
}

void Parallax::ReadScrollInput() {
    const InputSystem& input = *inputPlayer;
    float a = Axis(input, "MouseWheel") * kWheelFactor - Axis(input, "UIVertical") - Axis(input, "Scroll");
    // "MouseY" is the right stick while the pad's cursor is off; moved by the
    // mouse it is the pointer, which scrolls by dragging instead.
    if (!GamepadCursorInUse() && CurrentInputMethod() == InputMethods::Gamepad) a -= Axis(input, "MouseY");
    if (invert) a = -a;
    float step = scrollModifierWheelArrows;
    // With both held the factors cancel out: 2 * 0.5 leaves the step as it was.
    if (Held(input, "MouseSpeedUp")) step *= 2;
    if (Held(input, "MouseSlowDown")) step *= 0.5f;
    if (a != 0) {
        // The target is measured from the present position, so input held over several frames
        // keeps moving it ahead. A wheel reading of 1 gives 4 units and a glide of 4 * 0.15 = 0.6
        // s; a key at 1 gives 0.15 s.
        Glide(a * step + animTime_, std::abs(a) * kGlidePerInput);
    } else if (animTime_ > kEndOfStory && Pressed(input, "UISubmit")) {
        Leave();
    }
}

void Parallax::Glide(float to, float time) {
    startLerp = animTime_;
    currentLerpTime = 0;
    lerpTime = time;
    SetStopLerp(to);
    useLerp = true;
}

void Parallax::AdvanceGlide(float dt) {
    currentLerpTime = std::min(currentLerpTime + dt, lerpTime);
    // A glide of no length goes straight to its target instead of dividing by zero.
    const float t = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    // The sine starts fast and slows to a stop: at half the time, sin(45°) = 0.71 of the way is
    // done.
    const float eased = std::clamp(std::sin(t * std::numbers::pi_v<float> / 2), 0.0f, 1.0f);
    SetAnimTime(startLerp + (stopLerp_ - startLerp) * eased);
    if (currentLerpTime >= lerpTime) useLerp = false;
}

void Parallax::Drag() {
    const InputMethods method = CurrentInputMethod();
    if (method != InputMethods::Touch && method != InputMethods::Mouse) return;
    const float y = PointerPosition().y;
    const float height = static_cast<float>(std::max(Screen::height(), 1));
    // Until the drag passes its threshold d stays 0, which holds the story at startTime.
    float d = 0;
    if (canScroll) {
        d = touchDownY - y - scrollModifier;
    } else if (std::abs(touchDownY - y) / height > minimumDragPercentAdjusted) {
        // The distance spent on the threshold is subtracted from then on, so scrolling begins
        // without a jump. Near the end, on a screen 1000 high, the threshold is 200: crossing it
        // at 210 stores 210, and a move to 220 scrolls by 10.
        scrollModifier = touchDownY - y;
        canScroll = true;
        // Once it has scrolled, the press no longer counts as a tap on the continue button.
        canContinue = false;
    }
    // The position is worked out from the drag's start and its whole distance, so no error builds
    // up from frame to frame.
    SetAnimTime(startTime - dampPercent * d / height);
    previousVelocity.push_back(y - previousY);
    previousVelocity.erase(previousVelocity.begin());
    previousY = y;
}

glm::vec2 Parallax::PointerPosition() const {
    if (inputPlayer && inputPlayer->touchCount() > 0) return inputPlayer->GetTouch(0).position;
    return mouse ? mouse->screenPosition() : glm::vec2(0);
}

bool Parallax::PointerOver(const char* name) const {
    for (const RaycastResult& hit : EventSystem::Current().RaycastAll(PointerPosition()))
        if (hit.name() == name) return true;
    return false;
}

void Parallax::StartDrag() {
    if (triggeredNextScene) return;
    if (PointerOver(kDragArea)) {
        dragging = true;
        canScroll = false;
        // A tap can continue only if the story was already at its end when the press began.
        canContinue = animTime_ > kEndOfStory;
        startTime = animTime_;
        touchDownY = PointerPosition().y;
        // The drag's first movement is measured from where it began, not where the last one ended.
        previousY = touchDownY;
        minimumDragPercentAdjusted = animTime_ > kNearEnd ? kNearEndDragPercent : minimumDragPercent;
    }
    // This runs even when the press missed the drag area, because EndDrag does not check dragging.
    // With zeros the release only glides to where the story already is, and an earlier fling is
    // not repeated.
    ResetVelocity();
}

void Parallax::EndDrag() {
    if (triggeredNextScene) return;
    if (animTime_ > kTapAtEnd && canContinue && PointerOver(intro ? kDoorButton : kLantriButton)) {
        Leave();
        return;
    }
    // Frames from before the drag count as zeros, so a very short flick averages to a lower speed.
    averageVelocity =
        std::accumulate(previousVelocity.begin(), previousVelocity.end(), 0.0f) / previousVelocityCount;
    const float v = std::clamp(averageVelocity, -maxVelocity, maxVelocity);
    // With v = 10 the story moves on by 10 * 0.0018 = 0.018 over 0.25 s. That time is then held
    // between lerpTimes.y, the shortest, and lerpTimes.x, the longest.
    Glide(animTime_ + v * kFlingPerPixel,
          std::max(std::min(std::abs(v) * kFlingTimePerPixel, lerpTimes.x), lerpTimes.y));
    dragging = false;
}

void Parallax::Leave() {
    // Update, StartDrag and EndDrag all return once this is set, so the exit is called only once.
    triggeredNextScene = true;
    if (intro)
        intro->DoorButtonPressed();
    else if (outro)
        outro->LantriPressed();
}

void Parallax::Describe(Fields& f) {
    f("animator", animator);
    f("lerpTime", lerpTime);
    f("intro", intro);
    f("outro", outro);
    f("center", center);
    f("lerpTimes", lerpTimes);
    f("maxVelocity", maxVelocity);
    f("minimumDragPercent", minimumDragPercent);
    f("scrollModifierWheelArrows", scrollModifierWheelArrows);
    f("dampPercent", dampPercent);
}

// The skip button.

void SkipButton::Start() {
    buttonHeld = false;
    if (fill) fill->SetFillAmount(0);
    player = &Input();
    if (!anim) anim = GetComponent<Animator>();
}

bool SkipButton::Visible() const {
    // A button without a parallax has no position to go by and is always shown.
    if (!parallax) return true;
    const float t = parallax->AnimTime();
    return t >= kSkipShownFrom && t <= kSkipShownTo;
}

float SkipButton::FillAmount() const {
    return fill ? fill->fillAmount() : 0.0f;
}

void SkipButton::Update() {
    if (!Visible()) {
        if (anim) anim->SetBool(kVisible, false);
        return;
    }
    if (anim) anim->SetBool(kVisible, true);
    if (player && Pressed(*player, "UISubmit")) buttonHeld = true;
    if (player && Released(*player, "UISubmit")) buttonHeld = false;
    if (buttonHeld) {
        // The fill grows by a fixed step per frame, not by elapsed time, so from empty it takes
        // about 1 / kFillPerFrame frames of holding.
        if (fill) fill->SetFillAmount(fill->fillAmount() + kFillPerFrame);
        // The fill stays full while the button is held, so triggered is what keeps Skip from
        // running again every frame.
        if (FillAmount() >= 1 && !triggered) {
            triggered = true;
            Skip();
        }
    } else if (!triggered && fill) {
        // Letting go early empties the fill at once; after the skip it stays as it is.
        fill->SetFillAmount(0);
    }
}

void SkipButton::Skip() {
    // Whichever of the three are set get the call; unlike in Leave, one does not exclude the
    // others.
    if (intro) intro->SkipScene();
    if (outro) outro->SkipScene();
    if (gold) gold->ToggleFade();
}

void SkipButton::LateUpdate() {
    // This holds the fill's whole amount, not the change since the last frame.
    fillDelta = FillAmount();
}

void SkipButton::OnPointerDown(PointerEventData& /*eventData*/) {
    ButtonHeld();
}

void SkipButton::OnPointerUp(PointerEventData& /*eventData*/) {
    ButtonRelease();
}

void SkipButton::Describe(Fields& f) {
    f("fill", fill);
    f("intro", intro);
    f("outro", outro);
    f("gold", gold);
    f("parallax", parallax);
    f("anim", anim);
}

void RegisterParallaxComponents() {
    ComponentTypes::Register<Parallax>("Parallax");
    ComponentTypes::Register<SkipButton>("SkipButton");
}

}  // namespace trio
