/*
 * Drives the booth one step per frame: Update picks the handler for boothState, and the handler
 * may move to another state through Enter. Enter restamps since_ and clears the timers, so each
 * state begins its waits afresh. GameManager supplies the time of the last input and the menu
 * check, and CameraUI tells whether the idle notice is showing. The handlers use the manager
 * without a null check because Update has already made one.
 */
#include "interface/ExhibitorBooth.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "interface/AutoActions.h"
#include "interface/CameraUI.h"

namespace trio {

void ExhibitorBooth::Awake() {
    if (!ClaimSingleton()) return;
    Enter(BoothStates::Menu);
}

void ExhibitorBooth::Update() {
    const GameManager* game = GameManager::Instance();
    if (!game || game->gameMode != GameModes::Exhibitor) return;
    switch (boothState) {
        case BoothStates::Menu:
            AtMenu();
            break;
        case BoothStates::Demonstrating:
            Demonstrate();
            break;
        case BoothStates::Visitor:
            WatchVisitor();
            break;
    }
    // Stored after the handlers, so Demonstrate compares against the previous frame's value.
    // Stored before them, the two would be equal and the takeover would go unnoticed.
    lastInput_ = game->LastInputTime();
}

void ExhibitorBooth::Describe(Fields& f) {
    f("menuIdleTime", menuIdleTime);
    f("leaveTime", leaveTime);
    f("demoEndTime", demoEndTime);
    f("demoLevel", demoLevel);
    f("boothState", boothState);
}

float ExhibitorBooth::IdleTime() const {
    const GameManager* game = GameManager::Instance();
    // The later of the two moments counts. With the state entered at 100 and the last input at 90,
    // the idle time at 115 is 15, not 25.
    const float last = std::max(since_, game ? game->LastInputTime() : 0.0f);
    return Time::unscaledTime() - last;
}

void ExhibitorBooth::Enter(BoothStates state) {
    boothState = state;
    since_ = Time::unscaledTime();
    // A negative value means the timer has not started; the handlers test for < 0 before stamping
    // it.
    noticeSince_ = finishedSince_ = -1;
    loading_ = false;
}

// Only the menu counts: a level opened from it is a visitor's.
void ExhibitorBooth::AtMenu() {
    GameManager* game = GameManager::Instance();
    if (!game->InMainMenu()) {
        Enter(BoothStates::Visitor);
        return;
    }
    if (IdleTime() < menuIdleTime) return;
    Enter(BoothStates::Demonstrating);
    // Must follow Enter, which clears loading_.
    loading_ = true;
    game->loadedWorld = 1;
    game->loadedLevel = 1;
    game->CurrentCheckpoint = 0;
    gameObject().engine().scenes().LoadScene(demoLevel);
}

void ExhibitorBooth::Demonstrate() {
    GameManager* game = GameManager::Instance();
    // Checked before the loading wait, so input during the load also ends the demonstration;
    // playing_ may still be null then.
    if (game->LastInputTime() > lastInput_) {
        if (playing_) playing_->HandOver();
        Enter(BoothStates::Visitor);
        return;
    }
    Engine& engine = gameObject().engine();
    if (loading_) {
        if (engine.scenes().activeScene() != demoLevel) return;
        loading_ = false;
        AutoActions* script = engine.FindObjectOfType<AutoActions>(true);
        if (!script) {
            Log::Line("Booth: " + demoLevel + " has no autoActions to play");
            BackToMenu();
            return;
        }
        script->gameObject().SetActive(true);
        playing_ = script;
    }
    if (!playing_) {  // the level went away under the script (its end, a scene change)
        BackToMenu();
        return;
    }
    if (CameraUI* ui = CameraUI::Instance()) ui->ResetTimeOut();
    if (!playing_->Finished()) return;
    // Stamped once, on the first finished frame: finished at 50 with demoEndTime 6, the menu is
    // loaded at the first frame from 56 on.
    if (finishedSince_ < 0) finishedSince_ = Time::unscaledTime();
    if (Time::unscaledTime() - finishedSince_ >= demoEndTime) BackToMenu();
}

void ExhibitorBooth::WatchVisitor() {
    GameManager* game = GameManager::Instance();
    if (game->InMainMenu()) {
        Enter(BoothStates::Menu);
        return;
    }
    const CameraUI* ui = CameraUI::Instance();
    if (!ui || ui->UIState != CameraUI::UIStates::expoTimeOut) {
        // An answered notice restarts the count, so leaveTime measures one unbroken showing, not
        // the sum of several.
        noticeSince_ = -1;
        return;
    }
    if (noticeSince_ < 0) noticeSince_ = Time::unscaledTime();
    if (Time::unscaledTime() - noticeSince_ >= leaveTime) BackToMenu();
}

void ExhibitorBooth::BackToMenu() {
    playing_ = nullptr;
    Enter(BoothStates::Menu);
    if (GameManager* game = GameManager::Instance()) game->LoadMainMenu();
}

}  // namespace trio
