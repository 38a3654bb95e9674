/*
 * Turns a level's self-playing script from JSON into typed steps and checks it. The Describe
 * methods tie each field to its key and limits; ReadAutoActions runs them through ReadRecord, then
 * gives each well-formed step to CheckStep, which tests what depends on the action, the tiles and
 * the door. Problems gather in one shared list, and their pointers decide which steps are checked
 * further and whether a script comes back.
 */
#include "content/AutoActionsBlueprint.h"

#include <algorithm>

#include "content/BlueprintText.h"
#include "content/DoorBlueprint.h"
#include "engine/core/Fields.h"

namespace trio {

namespace {

using Actions = AutoAction::AvailableActions;

// The field each action names, besides its wait.
const char* FieldOf(Actions action) {
    switch (action) {
        case Actions::SwitchCharacter:
            return "targetCharacter";
        case Actions::SetWaypoint:
            return "targetWaypoint";
        case Actions::ClickDoorPiece:
            return "doorPiece";
        case Actions::NextCameraPosition:
            break;
    }
    // Null says that the action names no field, so CheckStep then refuses all three.
    return nullptr;
}

void CheckStep(const Json& raw, const AutoActionBlueprint& step, const std::string& base,
               const std::function<bool(const std::string&)>& isTile, const DoorBlueprint* door,
               ContentProblems& problems) {
    const char* needed = FieldOf(step.autoAction);
    const std::string action(EnumName(step.autoAction));
    // The raw JSON is asked because the filled step cannot tell a written targetCharacter of 1
    // from its default. A SetWaypoint step that also has "doorPiece" gets a problem at that key.
    for (const char* field : {"targetCharacter", "targetWaypoint", "doorPiece"})
        if (raw.contains(field) && (!needed || std::string_view(field) != needed))
            problems.Add(base + "/" + field, "a " + action + " step names no " + field);
    if (step.autoAction == Actions::SetWaypoint) {
        if (!raw.contains("targetWaypoint"))
            problems.Add(base + "/targetWaypoint", "missing: the tile the selected character is sent to");
        else if (!problems.Has(base + "/targetWaypoint") && !isTile(step.targetWaypoint))
            problems.Add(base + "/targetWaypoint", "no tile " + blueprint::Quote(step.targetWaypoint));
    }
    if (step.autoAction != Actions::ClickDoorPiece) return;
    if (!raw.contains("doorPiece")) {
        problems.Add(base + "/doorPiece", "missing: the door piece (\"column,row\") the step turns");
        return;
    }
    if (problems.Has(base + "/doorPiece")) return;
    // Pieces are matched by the text of their id, so "1,0" finds the piece in column 1, row 0,
    // while "1, 0" with a space does not. Without a door nothing is found, and the message says
    // so.
    const bool found = door && std::any_of(door->pieces.begin(), door->pieces.end(),
                                           [&](const auto& piece) { return piece.Id() == step.doorPiece; });
    if (!found)
        problems.Add(base + "/doorPiece", door ? "the door has no piece " + blueprint::Quote(step.doorPiece)
                                               : std::string("the level has no door"));
}

}  // namespace

void AutoActionBlueprint::Describe(Fields& f) {
    f("waitBeforeAction", waitBeforeAction).Min(0);
    f("autoAction", autoAction)
        .Required("what the step does: SwitchCharacter, SetWaypoint, NextCameraPosition or ClickDoorPiece");
    f("targetCharacter", targetCharacter).Range(1, 3);
    f("targetWaypoint", targetWaypoint);
    f("doorPiece", doorPiece);
    f("note", note);
}

void AutoActionsBlueprint::Describe(Fields& f) {
    f("changeWalkSpeed", changeWalkSpeed).Above(0);
    f("overrideGameManagerSettings", overrideGameManagerSettings);
    f("useWalkTargets", useWalkTargets);
    f("useLevelFadeIn", useLevelFadeIn);
    f("useCharacterHighlighting", useCharacterHighlighting);
    f("useCharacterFakeLighting", useCharacterFakeLighting);
    f("buttonsAlwaysOn", buttonsAlwaysOn);
    f("turnPlayersOffInstantly", turnPlayersOffInstantly);
    f("Actions", Actions).Required("the script's steps, in order");
    f("note", note);
}

std::optional<AutoActionsBlueprint> ReadAutoActions(const Json& raw, const std::string& pointer,
                                                    const std::function<bool(const std::string&)>& isTile,
                                                    const DoorBlueprint* door, ContentProblems& problems) {
    AutoActionsBlueprint script;
    ReadRecord(raw, script, problems, pointer);
    if (!raw.is_object()) return std::nullopt;
    const Json* steps = raw.contains("Actions") ? &raw["Actions"] : nullptr;
    // Index i must mean the same step in the raw list and in the script, so the loop stops at the
    // shorter of the two.
    for (size_t i = 0; steps && steps->is_array() && i < script.Actions.size() && i < steps->size(); ++i) {
        const std::string base = pointer + "/Actions/" + std::to_string(i);
        // A step that failed to read may hold defaults in place of what was written, and checking
        // those would add misleading problems.
        if (problems.Has(base) || !(*steps)[i].is_object()) continue;
        CheckStep((*steps)[i], script.Actions[i], base, isTile, door, problems);
    }
    // One bad step withholds the whole script, so a caller never plays part of it.
    if (problems.Has(pointer)) return std::nullopt;
    return script;
}

}  // namespace trio
