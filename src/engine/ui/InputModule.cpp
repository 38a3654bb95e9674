/*
 * Turns the frame's input state into event system calls: pointers first, then navigation, then
 * submit. The pointer ids handed over are remembered between frames, so that each can be removed
 * once its finger is gone or the component is disabled. Navigation keeps its own small state, the
 * last direction and the time of the next repeat, to tell a fresh push from a held one.
 */
#include "engine/ui/InputModule.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"

namespace trio {

void InputModule::Update() {
    InputSystem& input = gameObject().engine().System<InputSystem>();
    if (!input.hasFocus()) return;
    EventSystem& events = gameObject().engine().System<EventSystem>();
    Pointers(input, events);
    Navigation(input, events);
    if (!submitButton.empty() && input.GetButtonDown(submitButton)) events.Submit();
}

void InputModule::Pointers(const InputSystem& input, EventSystem& events) {
    if (input.touchCount() > 0) {
        std::set<int> seen;
        for (const Touch& touch : input.touches()) {
            // The shift by one keeps finger 0 apart from id 0, which belongs to the virtual
            // pointer.
            int id = touch.fingerId + 1;
            bool ended = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
            // A finished touch is first reported as not held at its last position and only then
            // removed, so the release reaches the event system while the pointer still exists.
            events.ProcessPointer(touch.position, !ended, id);
            if (ended) {
                events.RemovePointer(id);
                touchPointers_.erase(id);
            } else {
                touchPointers_.insert(id);
                seen.insert(id);
            }
        }
        // A finger the layer no longer reports (cancelled by the system) is gone too.
        for (auto it = touchPointers_.begin(); it != touchPointers_.end();)
            if (!seen.contains(*it)) {
                events.RemovePointer(*it);
                it = touchPointers_.erase(it);
            } else {
                ++it;
            }
        return;
    }
    // With no touches at all the sweep above is not reached, so fingers left from an earlier frame
    // are dropped here.
    for (int id : touchPointers_) events.RemovePointer(id);
    touchPointers_.clear();
    if (pointerButton.empty()) return;
    events.ProcessPointer(input.pointer().screenPosition(), input.GetButton(pointerButton), 0);
    mouseKnown_ = true;
}

void InputModule::Navigation(const InputSystem& input, EventSystem& events) {
    float h = horizontalAxis.empty() ? 0.0f : input.GetAxisRaw(horizontalAxis);
    float v = verticalAxis.empty() ? 0.0f : input.GetAxisRaw(verticalAxis);
    if (std::max(std::fabs(h), std::fabs(v)) < moveDeadZone) {
        // Falling back inside the dead zone ends the hold, so the next push moves at once, even in
        // the same direction.
        moving_ = false;
        return;
    }
    // A tie goes to the horizontal axis: 0.7 on both gives Right.
    MoveDirection direction = std::fabs(h) >= std::fabs(v)
                                  ? (h > 0 ? MoveDirection::Right : MoveDirection::Left)
                                  : (v > 0 ? MoveDirection::Up : MoveDirection::Down);
    float now = Time::unscaledTime();
    if (!moving_ || direction != lastMove_) {
        events.Move(direction);
        moving_ = true;
        lastMove_ = direction;
        // With a delay of 0.5 and 10 actions a second, a hold begun at 0 moves at 0, then on the
        // first frames at or after 0.5, 0.6 and so on.
        nextMoveTime_ = now + repeatDelay;
    } else if (now >= nextMoveTime_) {
        events.Move(direction);
        // The floor of 0.01 prevents division by zero and limits the gap to 100 seconds.
        nextMoveTime_ = now + 1.0f / std::max(inputActionsPerSecond, 0.01f);
    }
}

void InputModule::OnDisable() {
    if (EventSystem* events = gameObject().engine().FindSystem<EventSystem>()) {
        for (int id : touchPointers_) events->RemovePointer(id);
        if (mouseKnown_) events->RemovePointer(0);
    }
    touchPointers_.clear();
    mouseKnown_ = false;
    moving_ = false;
}

void InputModule::Describe(Fields& f) {
    f("pointerButton", pointerButton)("horizontalAxis", horizontalAxis)("verticalAxis", verticalAxis);
    f("submitButton", submitButton)("moveDeadZone", moveDeadZone)("repeatDelay", repeatDelay);
    f("inputActionsPerSecond", inputActionsPerSecond);
}

}  // namespace trio
