// AutoActions: a level playing itself from a script of timed steps — switching
// characters, sending the selected one to tiles, moving the camera on and
// turning the door's pieces — for a trade-show booth's demonstration.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class DoorPiece;
class GameManager;
class Waypoint;

// One step of the script.
struct AutoAction {
    enum class AvailableActions {
        SwitchCharacter = 0,
        SetWaypoint = 1,
        NextCameraPosition = 2,
        ClickDoorPiece = 3
    };

    // This step is the one waiting.
    bool active = false;
    // Seconds of game time from the moment the step becomes current until it is performed.
    float waitBeforeAction = 0;
    AvailableActions autoAction = AvailableActions::SwitchCharacter;
    int targetCharacter = 1;
    Ref<Waypoint> targetWaypoint;
    Ref<DoorPiece> doorPiece;

    // Does what the step says, through the operations the player's input
    // reaches: a forced switch (the walker stopped first), a path request of
    // the selected character, the camera's next position, a forward turn of
    // the piece. A step whose tile or piece is missing does nothing.
    void PerformAction() const;
    void Describe(Fields& f);
};

template <>
struct EnumNames<AutoAction::AvailableActions> {
    using T = AutoAction::AvailableActions;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::SwitchCharacter, "SwitchCharacter"},
        {T::SetWaypoint, "SetWaypoint"},
        {T::NextCameraPosition, "NextCameraPosition"},
        {T::ClickDoorPiece, "ClickDoorPiece"}};
};

// Runs its Actions once, in order: each step waits its waitBeforeAction
// (standing still while the game is paused) after the one before was
// performed. It may copy its six presentation switches into the game manager
// and speed the party's walk up for the scene. A level's file carries it
// (its "autoActions"); the booth wakes it when it plays the level to show
// it. HandOver ends the script where it stands and gives the visitor back
// the walking speed and switches the game had before.
class AutoActions : public Component, public Singleton<AutoActions> {
  public:
    float changeWalkSpeed = 1;
    bool overrideGameManagerSettings = false;
    bool useWalkTargets = true;
    bool useLevelFadeIn = true;
    bool useCharacterHighlighting = true;
    bool useCharacterFakeLighting = true;
    bool buttonsAlwaysOn = false;
    bool turnPlayersOffInstantly = false;
    std::vector<AutoAction> Actions;
    int currentAction = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void Describe(Fields& f) override;

    // Every step has been performed.
    bool Finished() const { return currentAction >= static_cast<int>(Actions.size()); }
    bool HandedOver() const { return handedOver_; }
    // Stops the script for good and undoes its changes to the walking speed
    // and the game manager's switches; nothing the second time.
    void HandOver();

  private:
    // The game manager's six presentation switches, in the order of the fields above.
    struct Switches {
        bool useWalkTargets, useLevelFadeIn, useCharacterHighlighting, useCharacterFakeLighting,
            buttonsAlwaysOn, turnPlayersOffInstantly;
    };
    static Switches Read(const GameManager& game);
    static void Write(GameManager& game, const Switches& switches);
    void Restore();

    bool handedOver_ = false;
    bool overridden_ = false;
    bool sped_ = false;
    Switches before_{};
};

}  // namespace trio
