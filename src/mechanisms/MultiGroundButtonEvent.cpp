/*
 * Carries a combined button event from its pads to its results. Buttons join through
 * AddGroundButton; CheckButtons stops at the first one that is not pressed and otherwise calls
 * TriggerEvent. During level set-up that performs the actions at once; in play it marks the first
 * action active and wakes the component, and Update then works through the list by currentAction,
 * one countdown at a time. The triggered flag guards the whole path against a second firing.
 */
#include "mechanisms/MultiGroundButtonEvent.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LevelSetUp.h"
#include "mechanisms/Lever.h"

namespace trio {

namespace {

using Actions = GroundButtonEvent::AvailableActions;

}  // namespace

void GroundButtonEvent::Describe(Fields& f) {
    f("active", active);
    f("waitBeforeAction", waitBeforeAction);
    f("currentWaitBeforeAction", currentWaitBeforeAction);
    f("action", action);
    f("anim", anim);
    f("checkpoint", checkpoint);
    f("leverControlled", leverControlled);
}

void GroundButtonEvent::PerformAction(bool immediate) {
    switch (action) {
        case Actions::TriggerAnimator:
            if (!anim) return;
            // Normalized time 1 is the end of the state. The bool is set in both cases, so the
            // animator's parameter agrees with the state jumped to.
            if (immediate) anim->Play("Activate", 0, 1);
            anim->SetBool("Activate", true);
            return;
        case Actions::HighlightCheckpointButtons:
            // A checkpoint in another state is left alone, and the action still counts as
            // performed: Update moves on without trying again.
            if (checkpoint && checkpoint->checkpointState == Checkpoint::CheckpointStates::active)
                checkpoint->SwitchCheckpointButtonStates(GroundButton::ButtonStates::highlighted);
            return;
        case Actions::LeverControlledAction:
            if (leverControlled) leverControlled->Activate(immediate, true);
            return;
    }
}

void GroundButtonEvent::Reset() {
    currentWaitBeforeAction = waitBeforeAction;
    switch (action) {
        case Actions::TriggerAnimator:
            if (anim) anim->SetBool("Activate", false);
            break;
        case Actions::HighlightCheckpointButtons:
            if (checkpoint && checkpoint->checkpointState == Checkpoint::CheckpointStates::active)
                checkpoint->SwitchCheckpointButtonStates(GroundButton::ButtonStates::inactive);
            break;
        case Actions::LeverControlledAction:
            // The first argument is "immediate", the second on or off, so undoing is not done in
            // the immediate way.
            if (leverControlled) leverControlled->Activate(false, false);
            break;
    }
    active = false;
}

Color GroundButtonEvent::GetActionColor() const {
    switch (action) {
        case Actions::TriggerAnimator:
            return {0, 1, 0, 1};
        case Actions::HighlightCheckpointButtons:
            return {1, 0, 1, 1};
        case Actions::LeverControlledAction:
            return {0.5f, 0.5f, 0.5f, 1};
    }
    // Reached when action holds a value outside the three enumerators.
    return Color::White();
}

Color GroundButtonEvent::GetBGActionColor() const {
    switch (action) {
        case Actions::TriggerAnimator:
            return {0, 0.5f, 0, 1};
        case Actions::HighlightCheckpointButtons:
            return {0.5f, 0, 0.5f, 1};
        case Actions::LeverControlledAction:
            return {0, 0, 0, 1};
    }
    return Color::Black();
}

void MultiGroundButtonEvent::Awake() {
    if (!myCheckpoint) {
        Log::Line("Missing checkpoint on combined button event " + gameObject().name());
    } else {
        auto& events = myCheckpoint->multiGroundButtonEvents;
        // The search keeps the event from being listed twice if the checkpoint already holds it.
        if (std::find(events.begin(), events.end(), this) == events.end()) events.emplace_back(this);
    }
    // Here Actions is the member vector, which hides the file's alias of the same name; in
    // GroundButtonEvent's methods Actions means the enum.
    for (GroundButtonEvent& action : Actions) action.currentWaitBeforeAction = action.waitBeforeAction;
}

void MultiGroundButtonEvent::Describe(Fields& f) {
    f("Actions", Actions);
    f("myCheckpoint", myCheckpoint);
}

void MultiGroundButtonEvent::AddGroundButton(GroundButton* button) {
    if (button && std::find(groundButtons.begin(), groundButtons.end(), button) == groundButtons.end())
        groundButtons.emplace_back(button);
}

void MultiGroundButtonEvent::CheckButtons() {
    // An empty reference cannot hold the event back, and with no buttons at all the loop falls
    // through to TriggerEvent.
    for (const Ref<GroundButton>& button : groundButtons)
        if (button && !button->active) return;
    TriggerEvent();
}

void MultiGroundButtonEvent::TriggerEvent() {
    if (triggered) return;
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    if (Checkpoint* current = checkpoints ? checkpoints->CurrentCheckpoint() : nullptr)
        current->restorePoints.clear();
    SetUndoButtonInteractable(false);
    // Set before the actions run, so a call that came back here from one of them would end at the
    // guard above.
    triggered = true;
    if (LevelSettingUp()) {
        for (GroundButtonEvent& action : Actions) action.PerformAction(true);
        complete = true;
        return;
    }
    if (!Actions.empty()) Actions.front().active = true;
    for (const Ref<GroundButton>& button : groundButtons)
        if (button) button->oneWay = true;
    // Update puts the component to sleep while the event is untriggered, so the countdown needs
    // this to start.
    Wake();
}

void MultiGroundButtonEvent::Update() {
    if (!triggered || complete || currentAction >= static_cast<int>(Actions.size())) {
        Sleep();
        return;
    }
    GroundButtonEvent& action = Actions[static_cast<size_t>(currentAction)];
    // Time left over is not carried to the next action, and one call performs at most one action.
    // With waits of 1.0 and 0.5 and frames of 0.4 s, the first falls to -0.2 on the third frame;
    // the second then goes 0.1, -0.3 and runs on the fifth, at 2.0 s.
    action.currentWaitBeforeAction -= Time::deltaTime();
    if (action.currentWaitBeforeAction > 0) return;
    action.PerformAction(false);
    action.active = false;
    ++currentAction;
    if (currentAction < static_cast<int>(Actions.size()))
        Actions[static_cast<size_t>(currentAction)].active = true;
}

}  // namespace trio
