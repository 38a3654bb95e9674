/*
 * Scrolls the level list sideways and brings a button to rest in its centre, and keeps a vertical
 * list in step with the selected control. On each active frame the level list either follows a
 * drag or idles, and idling starts drags, reads the wheel and plays the current snap. A drag moves
 * the panel from where it stood at the start; its end averages the latest movement, picks a target
 * button and sets up the snap. The vertical list works apart from this and needs its controls
 * collected before it can scroll.
 */
#include "menu/ScrollRectSnap.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "menu/LevelButton.h"
#include "menu/MainMenuManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

constexpr const char* kDragArea = "ButtonDragArea";
constexpr const char* kReleaseSound = "event:/SFX/UI/Level Swipe Release";
// The navigation axis starts a drag past this, and the drag ends once it and
// the frame before are both below kAxisRelease.
constexpr float kAxisStart = 0.4f;
constexpr float kAxisRelease = 0.3f;
// How much of the pointer's travel the panel follows, by finger and otherwise.
constexpr float kTouchFollow = 0.22f;
constexpr float kPointerFollow = 0.7f;
// The panel's predicted stop: where the average velocity carries it in this many frames' worth.
constexpr float kCoast = 0.8f;
// Faster than this a fling passes the nearest button in its direction.
constexpr float kFlingVelocity = 5;
// The snap's time per unit of velocity.
constexpr float kSnapTimePerVelocity = 0.025f;
// The snap selects the centre's button once this share of it has played.
constexpr float kSnapSelect = 0.35f;
// A wheel notch's snap.
constexpr float kWheelSnap = 0.3f;

InputSystem& Input() {
    return Engine::Current().System<InputSystem>();
}

// Without a GameManager the mouse is assumed, so the list can still be dragged.
InputMethods Method() {
    const GameManager* game = GameManager::Instance();
    return game ? game->InputMethod() : InputMethods::Mouse;
}

// The pointer as the input dispatcher moves it, in screen pixels.
glm::vec2 PointerPosition() {
    return Input().pointer().screenPosition();
}

}  // namespace

// Lists the references and the tuning values by name; the drag's own state is left out. lerpTime
// is a starting value at most, as SnapTo overwrites it for each snap.
void ScrollRectSnap::Describe(Fields& f) {
    f("mainMenuManager", mainMenuManager);
    f("panel", panel);
    f("center", center);
    f("lerpTime", lerpTime);
    f("lerpTimes", lerpTimes);
    f("maxVelocity", maxVelocity);
    f("minScrollDistance", minScrollDistance);
    f("axisModifier", axisModifier);
}

void ScrollRectSnap::Start() {
    // Velocity is averaged over four frames. The list starts full of zeros and Drag adds one
    // sample and drops one, so its length stays at four.
    previousVelocityCount = 4;
    previousVelocity.assign(static_cast<size_t>(previousVelocityCount), 0.0f);
}

// In other menu states Update does nothing, so a drag or snap under way stands still until the
// level list is active again.
bool ScrollRectSnap::Active() const {
    const MainMenuManager* menu = mainMenuManager.get();
    return menu &&
           (menu->MenuState() == MenuStates::LevelSelect || menu->MenuState() == MenuStates::LevelSelected);
}

// Turns screen pixels into canvas units, the measure of the panel's position: at a canvas scale of
// 2, 300 pixels are 150 units. Without a panel or canvas the pixels are returned unchanged.
float ScrollRectSnap::Units(float pixels) const {
    const Canvas* canvas = panel ? panel->rootCanvas() : nullptr;
    return canvas ? pixels / canvas->ScaleFor(UIScreenSize()) : pixels;
}

float ScrollRectSnap::PanelX() const {
    return panel ? panel->anchoredPosition.x : 0;
}

void ScrollRectSnap::SetPanelX(float x) {
    if (panel) panel->anchoredPosition.x = x;
}

void ScrollRectSnap::Update() {
    if (!Active()) return;
    // One or the other per frame: a snap set up by the end of a drag begins to play on the next
    // frame, in Idle.
    if (dragging)
        Drag();
    else
        Idle();
}

void ScrollRectSnap::StartDrag() {
    if (dragging) return;
    // Fixed for the whole drag, so Drag reads the same device to the end even if the player's
    // input method changes meanwhile.
    DragMethod = Method();
    const MainMenuManager* menu = mainMenuManager.get();
    if (DragMethod == InputMethods::Keyboard || DragMethod == InputMethods::Gamepad) {
        // With a level already selected, the keys and the gamepad no longer scroll the list;
        // pointer drags still do.
        if (menu && menu->MenuState() == MenuStates::LevelSelected) return;
        // An axis has no press to tell from a drag, so it scrolls at once, and its position is a
        // made-up one that starts at 0.
        canScroll = true;
        touchDownX = 0;
        currentX = 0;
    } else {
        const InputSystem& input = Input();
        const glm::vec2 at = DragMethod == InputMethods::Touch && input.touchCount() > 0
                                 ? input.GetTouch(0).position
                                 : PointerPosition();
        // Any hit counts, not just the topmost, so a drag can begin on a level button as long as
        // the drag area lies under the pointer too.
        const std::vector<RaycastResult> hits = RaycastUI(at);
        if (std::none_of(hits.begin(), hits.end(),
                         [](const RaycastResult& hit) { return hit.name() == kDragArea; }))
            return;
        // A press is not yet a scroll: Drag turns this on once the pointer has moved far enough,
        // which leaves a plain tap free to open a level.
        canScroll = false;
        touchDownX = Units(at.x);
        currentX = touchDownX;
    }
    // Drag works out the panel's position from this start and the whole distance travelled, so
    // rounding does not build up over the frames.
    anchoredXStart = PanelX();
    previousX = currentX;
    previousVelocity.assign(static_cast<size_t>(previousVelocityCount), 0.0f);
    dragging = true;
    activated = true;
    // Taking hold of the list stops a snap that is still playing; otherwise the two would both
    // move the panel.
    useLerp = false;
}

void ScrollRectSnap::Drag() {
    const InputSystem& input = Input();
    float position = currentX;
    switch (DragMethod) {
        case InputMethods::Mouse:
            if (input.GetButtonUp("MouseLeftButton")) {
                EndDrag();
                return;
            }
            position = Units(PointerPosition().x);
            break;
        case InputMethods::Touch:
            // A finger that has vanished counts as lifted, so the drag also ends if the Ended
            // phase was never seen.
            if (input.touchCount() == 0 || input.GetTouch(0).phase == TouchPhase::Ended ||
                input.GetTouch(0).phase == TouchPhase::Canceled) {
                EndDrag();
                return;
            }
            position = Units(input.GetTouch(0).position.x);
            break;
        case InputMethods::Keyboard:
        case InputMethods::Gamepad: {
            const float axis = input.GetAxisRaw("UIHorizontal");
            // Two low frames in a row are needed, so a stick that crosses the middle while
            // changing direction does not end the drag.
            const bool released = std::abs(axis) < kAxisRelease && std::abs(axisBefore_) < kAxisRelease;
            axisBefore_ = axis;
            if (released) {
                EndDrag();
                return;
            }
            // Pushing right lowers the position, as a finger moving left would, so the list moves
            // left and later levels come in.
            position = currentX - axis * axisModifier;
            break;
        }
    }
    currentX = position;
    const float d = touchDownX - position;
    float offset = 0;
    if (canScroll) {
        // The distance spent on reaching the threshold is taken off, so the panel does not jump
        // when scrolling begins. If it began at d = 12, then at d = 112 the panel has moved 70
        // with the mouse and 22 with a finger.
        offset = (d - scrollModifier) * (DragMethod == InputMethods::Touch ? kTouchFollow : kPointerFollow);
    } else if (std::abs(d) > minScrollDistance) {
        canScroll = true;
        scrollModifier = d;
        // From here on the press is a scroll, so letting go over a button must not open its level.
        // Idle allows it again during the snap.
        if (MainMenuManager* menu = mainMenuManager.get()) menu->CanOpenLevels = false;
    }
    SetPanelX(anchoredXStart - offset);
    // A sample is the pointer's movement in this frame in canvas units, before the follow factor
    // is applied.
    previousVelocity.push_back(currentX - previousX);
    previousVelocity.erase(previousVelocity.begin());
    previousX = currentX;
}

void ScrollRectSnap::Idle() {
    const InputSystem& input = Input();
    switch (Method()) {
        case InputMethods::Mouse:
            if (input.GetButtonDown("MouseLeftButton")) StartDrag();
            break;
        case InputMethods::Touch:
            if (input.touchCount() > 0) {
                useTouch = true;
                const TouchPhase phase = input.GetTouch(0).phase;
                // A drag needs a finger that has just come down; one already resting on the screen
                // does not start it.
                if (phase == TouchPhase::Began) StartDrag();
            }
            break;
        case InputMethods::Keyboard:
        case InputMethods::Gamepad:
            if (std::abs(input.GetAxisRaw("UIHorizontal")) > kAxisStart) {
                // Without this, Drag could compare against an old low value and end the drag at
                // once.
                axisBefore_ = input.GetAxisRaw("UIHorizontal");
                StartDrag();
            }
            break;
    }
    // Read after the switch because StartDrag may just have begun a drag, which takes precedence
    // over the wheel.
    if (const float wheel = input.GetAxisRaw("MouseWheel"); wheel != 0 && !dragging) Wheel(wheel);
    if (!useLerp) return;
    currentLerpTime = std::min(currentLerpTime + Time::deltaTime(), lerpTime);
    // A snap with no duration counts as finished, which avoids a division by zero and puts the
    // panel at its stop at once.
    const float progress = lerpTime > 0 ? currentLerpTime / lerpTime : 1;
    // The panel moves first, so that the button selected is the one nearest the centre where it now stands.
    const float eased = math::Clamp01(std::sin(progress * std::numbers::pi_v<float> / 2));
    // The sine makes the panel start fast and settle slowly: at half the time it has covered about
    // 71 percent of the way.
    SetPanelX(startLerp + (stopLerp - startLerp) * eased);
    // At 35 percent of the time the panel is about 52 percent of the way, past the middle between
    // two neighbours, so the nearest button is already the new one. The flag makes this happen
    // once per snap.
    if (progress > kSnapSelect && !snapHighlighted_) {
        snapHighlighted_ = true;
        if (MainMenuManager* menu = mainMenuManager.get()) {
            if (LevelButton* nearest = menu->LevelSelectHighlightButton()) {
                EventSystem::Current().SetSelectedGameObject(&nearest->gameObject());
                EventSystem::Current().SendSelectEvent(nearest->gameObject());
            }
            // Opening is allowed again even if no nearest button was found, so the menu does not
            // stay locked.
            menu->CanOpenLevels = true;
        }
    }
    if (currentLerpTime >= lerpTime) useLerp = false;
}

// Returns the index of the button to stop at when the panel is at x, or -1 if there is none. A
// button's distance is x plus its own position, so the centre is taken as 0.
int ScrollRectSnap::Target(float x, float velocity) const {
    const GameObject* content = panel ? &panel->gameObject() : nullptr;
    if (!content) return -1;
    auto nearest = [&](bool directed) {
        int best = -1;
        float bestDistance = 0;
        for (int i = 0; i < content->childCount(); ++i) {
            const RectTransform* child = content->GetChild(i)->GetComponent<RectTransform>();
            if (!child) continue;
            const float at = x + child->anchoredPosition.x;
            // A fling looks ahead only. With buttons at 0, 300 and 600, x = -320 and velocity -8,
            // the offsets are -320, -20 and 280: the first two are already past, so the third is
            // chosen, though the second is nearer.
            if (directed && ((velocity > 0 && at > 0) || (velocity < 0 && at < 0))) continue;
            if (best < 0 || std::abs(at) < bestDistance) {
                best = i;
                bestDistance = std::abs(at);
            }
        }
        return best;
    };
    const int directed = std::abs(velocity) > kFlingVelocity ? nearest(true) : -1;
    // Past the last button in that direction nothing is left ahead, and the plain nearest one is
    // used.
    return directed >= 0 ? directed : nearest(false);
}

void ScrollRectSnap::SnapTo(int index, float seconds) {
    const GameObject* content = panel ? &panel->gameObject() : nullptr;
    const GameObject* child = content ? content->GetChild(index) : nullptr;
    const RectTransform* rect = child ? child->GetComponent<RectTransform>() : nullptr;
    // An index without a usable child changes nothing, so a snap already playing goes on.
    if (!rect) return;
    startLerp = PanelX();
    // The panel position that brings the button to the centre: with the centre at 0, a button at
    // 600 needs the panel at -600.
    stopLerp = (center ? center->anchoredPosition.x : 0) - rect->anchoredPosition.x;
    lerpTime = seconds;
    currentLerpTime = 0;
    useLerp = true;
    snapHighlighted_ = false;
}

void ScrollRectSnap::EndDrag() {
    if (!dragging) return;
    // A press that never became a scroll skips the snap and its sound and just clears the drag's
    // flags.
    if (canScroll) {
        const float sum = std::accumulate(previousVelocity.begin(), previousVelocity.end(), 0.0f);
        // An empty list would divide by zero; its sum is 0, so dividing by 1 gives a velocity of
        // 0.
        const float count = previousVelocity.empty() ? 1.0f : static_cast<float>(previousVelocity.size());
        averageVelocity = std::clamp(sum / count, -maxVelocity, maxVelocity);
        const float x = PanelX() + averageVelocity * kCoast;
        const int target = Target(x, averageVelocity);
        // A faster release gets a longer snap, held between lerpTimes[1] below and lerpTimes[0]
        // above. A velocity of 20 gives 0.5 seconds before these limits; a missing entry means
        // that limit is not applied.
        const float k = std::abs(averageVelocity) * kSnapTimePerVelocity;
        float time = k;
        if (!lerpTimes.empty() && k > lerpTimes[0]) time = lerpTimes[0];
        if (lerpTimes.size() > 1 && k < lerpTimes[1]) time = lerpTimes[1];
        SnapTo(target, time);
        if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(kReleaseSound);
    }
    highlightButton = false;
    dragging = false;
    activated = false;
}

void ScrollRectSnap::Wheel(float notches) {
    const MainMenuManager* menu = mainMenuManager.get();
    const LevelButton* nearest = menu ? menu->LevelSelectHighlightButton() : nullptr;
    if (!nearest) return;
    // The button's place among its siblings is used as an index into the panel's children, so
    // level buttons must be direct children of the panel.
    const int here = nearest->gameObject().GetSiblingIndex();
    const int count = panel ? panel->gameObject().childCount() : 0;
    // A positive notch goes to the previous button and a negative one to the next. At either end
    // the result is the same button, and the method returns without a snap.
    const int next = std::clamp(here + (notches > 0 ? -1 : 1), 0, std::max(0, count - 1));
    if (next == here) return;
    SnapTo(next, kWheelSnap);
    if (MainMenuManager* m = mainMenuManager.get()) m->CanOpenLevels = false;
}

// ScrollRectAutoScroll.

void ScrollRectAutoScroll::Describe(Fields& f) {
    f("selectables", selectables);
    f("elementCount", elementCount);
    f("scrollView", scrollView);
}

// Rebuilds the list from the content's children. Clearing it first lets OnEnable and Start both
// call this without doubling entries, and elementCount is kept equal to the list's size because
// Update uses it as the bound.
void ScrollRectAutoScroll::Collect() {
    selectables.clear();
    const RectTransform* content = scrollView ? scrollView->content.get() : nullptr;
    if (content)
        for (Selectable* control : content->gameObject().GetComponentsInChildren<Selectable>())
            selectables.emplace_back(control);
    elementCount = static_cast<int>(selectables.size());
}

void ScrollRectAutoScroll::OnEnable() {
    // If scrollView is not set yet at this point, the list stays empty and Start fills it.
    Collect();
}

void ScrollRectAutoScroll::Start() {
    Collect();
}

void ScrollRectAutoScroll::Update() {
    // Acts while the vertical axis is in use, so a view moved by dragging or by its bar is not
    // pulled back to the selected row.
    if (!scrollView || Input().GetAxis("UIVertical") == 0) return;
    const GameObject* selected = EventSystem::Current().currentSelectedGameObject();
    for (int i = 0; i < elementCount; ++i) {
        const Selectable* control = selectables[static_cast<size_t>(i)].get();
        if (!control || &control->gameObject() != selected) continue;
        // Spreads the controls evenly from 1 at the top to 0 at the bottom: of five, the second
        // gives 1 - 1/4 = 0.75. A single control gives 1, which avoids dividing by zero. If the
        // selection is outside the list, the loop ends without scrolling.
        scrollView->SetVerticalNormalizedPosition(
            elementCount > 1 ? 1 - static_cast<float>(i) / static_cast<float>(elementCount - 1) : 1);
        return;
    }
}

}  // namespace trio
