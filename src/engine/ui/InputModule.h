// The input module: feeds the interface's event system from the
// input-mapping layer once a frame (pointer, touches, navigation, submit).
#pragma once

#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/ui/EventSystem.h"

namespace trio {

class InputSystem;

// One per scene that takes interface input, on any object. Every frame (at
// Update, on real time so that paused pages still answer):
//  - with touches, each finger is a pointer of its own (id finger + 1) that
//    ends when the finger lifts; otherwise the virtual pointer (id 0) is held
//    while pointerButton is;
//  - the navigation axes past moveDeadZone move the selection once, then again
//    after repeatDelay and inputActionsPerSecond times a second while held
//    (the larger axis wins; a new direction moves at once);
//  - submitButton pressed submits to the selected control.
// An action name left empty switches that part off. Nothing happens while the
// application does not have the focus.
class InputModule : public Component {
  public:
    std::string pointerButton = "MouseLeftButton";
    std::string horizontalAxis = "UIHorizontal";
    std::string verticalAxis = "UIVertical";
    std::string submitButton = "UISubmit";
    float moveDeadZone = 0.5f;
    float repeatDelay = 0.5f;
    float inputActionsPerSecond = 10;

    void Update() override;
    // Releases its pointers, so nothing stays pressed or hovered.
    void OnDisable() override;
    void Describe(Fields& f) override;

  private:
    void Pointers(const InputSystem& input, EventSystem& events);
    void Navigation(const InputSystem& input, EventSystem& events);

    std::set<int> touchPointers_;
    bool mouseKnown_ = false;
    bool moving_ = false;
    MoveDirection lastMove_ = MoveDirection::Up;
    float nextMoveTime_ = 0;
};

}  // namespace trio
