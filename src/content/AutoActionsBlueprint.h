// AutoActionsBlueprint: a level's script for playing itself at a booth, as its
// designer writes it (the level file's "autoActions"), and the reader that
// checks every step against the level's tiles and door.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/ContentProblem.h"
#include "interface/AutoActions.h"

namespace trio {

class Fields;
struct DoorBlueprint;

// One step: its wait, its action and what the action names — a character
// (1 to 3) to switch to, a tile to send the selected character to, or a door
// piece ("column,row") to turn forward. A step names only what its action uses.
struct AutoActionBlueprint {
    float waitBeforeAction = 0;
    AutoAction::AvailableActions autoAction = AutoAction::AvailableActions::SwitchCharacter;
    int targetCharacter = 1;
    std::string targetWaypoint;
    std::string doorPiece;
    std::string note;

    void Describe(Fields& f);
};

struct AutoActionsBlueprint {
    float changeWalkSpeed = 1;
    bool overrideGameManagerSettings = false;
    bool useWalkTargets = true;
    bool useLevelFadeIn = true;
    bool useCharacterHighlighting = true;
    bool useCharacterFakeLighting = true;
    bool buttonsAlwaysOn = false;
    bool turnPlayersOffInstantly = false;
    std::vector<AutoActionBlueprint> Actions;
    std::string note;

    void Describe(Fields& f);
};

// Reads the level's "autoActions" entry (raw, at `pointer`), reporting every
// problem: isTile tells the level's tile ids, door is the level's door (none:
// no step may turn a piece). Nothing when the entry has a problem.
std::optional<AutoActionsBlueprint> ReadAutoActions(const Json& raw, const std::string& pointer,
                                                    const std::function<bool(const std::string&)>& isTile,
                                                    const DoorBlueprint* door, ContentProblems& problems);

}  // namespace trio
