// MultiGroundButtonEvent: a combined event that fires once when all of its
// ground buttons are held at the same time, and GroundButtonEvent, one of the
// actions it then performs in order.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Checkpoint;
class GroundButton;
class LeverControlled;

// One action of a combined event, performed after its wait.
struct GroundButtonEvent {
    enum class AvailableActions {
        TriggerAnimator = 0,
        HighlightCheckpointButtons = 1,
        LeverControlledAction = 2
    };

    // This action is the one counting down.
    bool active = false;
    float waitBeforeAction = 0;
    float currentWaitBeforeAction = 0;
    AvailableActions action = AvailableActions::TriggerAnimator;
    Ref<Animator> anim;
    Ref<Checkpoint> checkpoint;
    Ref<LeverControlled> leverControlled;

    void Describe(Fields& f);

    // TriggerAnimator: "Activate" on (immediate: jumped to the end of its
    // state "Activate"); HighlightCheckpointButtons: an active checkpoint's
    // pads are highlighted; LeverControlledAction: switches the controlled
    // objects on. An action without its target does nothing.
    void PerformAction(bool immediate);
    // Undoes the action and restores its countdown.
    void Reset();
    // The colours of the action kind in an authoring view.
    Color GetActionColor() const;
    Color GetBGActionColor() const;
};

// Fires once, when every one of its buttons is pressed: the current section's
// restore points are dropped (it cannot be undone), the buttons stay down for
// good, and the actions follow one by one after their waits (all at once when
// the level is being set up at a later checkpoint).
class MultiGroundButtonEvent : public Component {
  public:
    std::vector<GroundButtonEvent> Actions;
    int currentAction = 0;
    // Set by restore-point saving once the event has fired.
    bool RestorePointReset = false;
    Ref<Checkpoint> myCheckpoint;
    std::vector<Ref<GroundButton>> groundButtons;
    bool triggered = false;
    bool complete = false;

    // Joins myCheckpoint's combined events (a line in the log without one);
    // each action's countdown starts at its wait.
    void Awake() override;
    // Counts down the current action once fired; until then, and once no
    // action is left, it sleeps.
    void Update() override;
    void Describe(Fields& f) override;

    bool Triggered() const { return triggered; }
    // A button joins (each one from its own creation step).
    void AddGroundButton(GroundButton* button);
    // Fires when every registered button is pressed.
    void CheckButtons();
    // Fires once; later calls do nothing.
    void TriggerEvent();
};

template <>
struct EnumNames<GroundButtonEvent::AvailableActions> {
    using T = GroundButtonEvent::AvailableActions;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::TriggerAnimator, "TriggerAnimator"},
        {T::HighlightCheckpointButtons, "HighlightCheckpointButtons"},
        {T::LeverControlledAction, "LeverControlledAction"}};
};

}  // namespace trio
