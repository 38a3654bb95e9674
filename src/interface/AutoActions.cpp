/*
 * Plays a scripted demonstration of a level: each frame it counts down the current step's wait,
 * and at zero it performs the step through the party, the camera or a door piece and makes the
 * next one current. Awake may swap the game manager's switches and Start may scale the party's
 * speed, and each records in a flag that it did so. HandOver and OnDestroy both lead to Restore,
 * which undoes what the flags report and then clears them, so a second call changes nothing.
 */
#include "interface/AutoActions.h"

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "mechanisms/Door.h"

namespace trio {

void AutoAction::PerformAction() const {
    PlayerManager* party = PlayerManager::Instance();
    switch (autoAction) {
        case AvailableActions::SwitchCharacter:
            if (party) party->SwitchPlayer(targetCharacter, true, true);
            break;
        case AvailableActions::SetWaypoint:
            // The path goes to whoever is selected at this moment, so an earlier SwitchCharacter
            // step decides who walks.
            if (Player* player = party ? party->GetPlayer(party->activePlayer) : nullptr;
                player && targetWaypoint)
                player->PathRequest(targetWaypoint.get(), true);
            break;
        case AvailableActions::NextCameraPosition:
            if (CameraMaster* camera = CameraMaster::Instance()) camera->NextPosition();
            break;
        case AvailableActions::ClickDoorPiece:
            if (doorPiece) doorPiece->RotatePiece(true);
            break;
    }
}

void AutoAction::Describe(Fields& f) {
    f("active", active);
    f("waitBeforeAction", waitBeforeAction);
    f("autoAction", autoAction);
    f("targetCharacter", targetCharacter);
    f("targetWaypoint", targetWaypoint);
    f("doorPiece", doorPiece);
}

void AutoActions::Awake() {
    ClaimSceneInstance();
    if (GameManager* game = GameManager::Instance(); game && overrideGameManagerSettings) {
        // Read has to come before Write: before_ is the copy that Restore puts back.
        before_ = Read(*game);
        Write(*game, {useWalkTargets, useLevelFadeIn, useCharacterHighlighting, useCharacterFakeLighting,
                      buttonsAlwaysOn, turnPlayersOffInstantly});
        overridden_ = true;
    }
    if (!Actions.empty()) Actions.front().active = true;
}

void AutoActions::Start() {
    if (changeWalkSpeed == 1) return;
    if (PlayerManager* party = PlayerManager::Instance()) {
        // Scaling lets Restore divide by the same factor: a speed of 2 with factor 1.5 becomes 3,
        // then 2 again.
        party->playerSpeed *= changeWalkSpeed;
        sped_ = true;
    }
}

void AutoActions::Update() {
    if (handedOver_ || Finished()) {
        Sleep();
        return;
    }
    AutoAction& step = Actions[static_cast<size_t>(currentAction)];
    // At most one step runs per frame, and overshoot is not carried over: with frames of 0.3 s, a
    // wait of 0.5 runs out on the second frame and the next step still waits its full time.
    step.waitBeforeAction -= Time::deltaTime();
    if (step.waitBeforeAction > 0) return;
    step.PerformAction();
    step.active = false;
    // The index advances even if the action found no target, so an incomplete step cannot stall
    // the script.
    ++currentAction;
    if (!Finished()) Actions[static_cast<size_t>(currentAction)].active = true;
}

void AutoActions::OnDestroy() {
    Restore();
}

void AutoActions::Describe(Fields& f) {
    f("changeWalkSpeed", changeWalkSpeed);
    f("overrideGameManagerSettings", overrideGameManagerSettings);
    f("useWalkTargets", useWalkTargets);
    f("useLevelFadeIn", useLevelFadeIn);
    f("useCharacterHighlighting", useCharacterHighlighting);
    f("useCharacterFakeLighting", useCharacterFakeLighting);
    f("buttonsAlwaysOn", buttonsAlwaysOn);
    f("turnPlayersOffInstantly", turnPlayersOffInstantly);
    f("Actions", Actions);
    f("currentAction", currentAction);
}

void AutoActions::HandOver() {
    if (handedOver_) return;
    handedOver_ = true;
    for (AutoAction& step : Actions) step.active = false;
    Restore();
    Sleep();
}

// The game manager outlives the scene: the switches go back as they were;
// the party's speed is the scene's own, but a visitor walks at the usual pace.
void AutoActions::Restore() {
    // The speed comes first because the return below would skip it for a script that changed no
    // switches.
    if (sped_) {
        if (PlayerManager* party = PlayerManager::Instance()) party->playerSpeed /= changeWalkSpeed;
        sped_ = false;
    }
    if (!overridden_) return;
    overridden_ = false;
    if (GameManager* game = GameManager::Instance()) Write(*game, before_);
}

AutoActions::Switches AutoActions::Read(const GameManager& game) {
    // The values are matched by position and are all bool, so a swapped pair would still compile;
    // keep the order of Switches.
    return {game.useWalkTargets,           game.useLevelFadeIn,  game.useCharacterHighlighting,
            game.useCharacterFakeLighting, game.ButtonsAlwaysOn, game.TurnPlayersOffInstantly};
}

void AutoActions::Write(GameManager& game, const Switches& switches) {
    game.useWalkTargets = switches.useWalkTargets;
    game.useLevelFadeIn = switches.useLevelFadeIn;
    game.useCharacterHighlighting = switches.useCharacterHighlighting;
    game.useCharacterFakeLighting = switches.useCharacterFakeLighting;
    game.ButtonsAlwaysOn = switches.buttonsAlwaysOn;
    game.TurnPlayersOffInstantly = switches.turnPlayersOffInstantly;
}

}  // namespace trio
