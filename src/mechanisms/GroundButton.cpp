#include "mechanisms/GroundButton.h"

#include "board/Waypoint.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"

namespace trio {

void GroundButton::Awake() {
    currentState = ButtonStates::inactive;
    active = false;
    if (GameManager* game = GameManager::Instance()) buttonsAlwaysOn = game->ButtonsAlwaysOn;
}

void GroundButton::Update() {
    if (currentState == ButtonStates::activeRelease && Time::time() >= releaseDelayTime)
        SwitchButtonState(ButtonStates::highlighted, false);
}

void GroundButton::Describe(Fields& f) {
    f("player", player);
    f("oneWay", oneWay);
    f("releaseDelay", releaseDelay);
    f("buttonCheckpoint", buttonCheckpoint);
    f("buttonDoor", buttonDoor);
    f("myWaypointGlobals", myWaypointGlobals);
}

void GroundButton::SwitchButtonState(ButtonStates targetState, bool reset) {
    ButtonStates previous = currentState;
    if (oneWay && previous == ButtonStates::active) return;
    if (buttonsAlwaysOn) targetState = ButtonStates::highlighted;
    currentState = targetState;
    switch (targetState) {
        case ButtonStates::inactive:
        case ButtonStates::highlighted:
            if (active) ButtonActivation(false, reset);
            break;
        case ButtonStates::active:
            ButtonActivation(true, reset);
            break;
        case ButtonStates::activeRelease:
            releaseDelayTime = Time::time() + releaseDelay;
            break;
    }
}

void GroundButton::ButtonActivation(bool activate, bool /*reset*/) {
    active = activate;
}

void GroundButtonCheckpoint::Describe(Fields& f) {
    GroundButton::Describe(f);
    f("rune", rune);
}

void GroundButtonDoor::Describe(Fields& f) {
    GroundButton::Describe(f);
    f("innerLine", innerLine);
}

}  // namespace trio
