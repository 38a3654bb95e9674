/*
 * Evaluates, frame by frame, whether the board has reached a dead end, and tells the interface
 * when the answer changes. Update first asks StuckSpotTaken, which also refreshes the flags of the
 * other characters' lists; Stuck then reads those flags together with the lever. The order matters
 * because Stuck computes no positions itself. Changed runs on a difference between stuck and
 * stuckDelta, so a lasting dead end is announced once.
 */
#include "interface/GettingStuck_Tutorial.h"

#include <algorithm>

#include "board/Waypoint.h"
#include "interface/CameraUI.h"
#include "interface/TutorialMessage.h"
#include "interface/Tutorials.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"

namespace trio {

namespace {

using UIStates = CameraUI::UIStates;

using tutorial::StandsOn;

// Whether character `number` stands on one of the tiles.
bool StandsOnOneOf(int number, const std::vector<Ref<Waypoint>>& tiles) {
    // An entry without tiles gives false, so it counts as standing nowhere.
    return std::any_of(tiles.begin(), tiles.end(),
                       [number](const Ref<Waypoint>& tile) { return StandsOn(number, tile.get()); });
}

using Entries = std::vector<GettingStuck_Tutorial::PlayerAndWaypoints>;

bool AnyCorrect(const Entries& entries) {
    return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e.AtCorrectPosition; });
}
bool AllCorrect(const Entries& entries) {
    // On an empty list this is true while AnyCorrect is false, which is why Stuck tests for
    // emptiness before using either.
    return std::all_of(entries.begin(), entries.end(), [](const auto& e) { return e.AtCorrectPosition; });
}

}  // namespace

void GettingStuck_Tutorial::PlayerAndWaypoints::Describe(Fields& f) {
    f("Player", Player);
    f("Waypoints", Waypoints);
    f("AtCorrectPosition", AtCorrectPosition);
}

void GettingStuck_Tutorial::MoveableAndPosition::Describe(Fields& f) {
    f("moveable", moveable);
    f("stuckPosition", stuckPosition);
}

void GettingStuck_Tutorial::Describe(Fields& f) {
    f("lever", lever);
    f("searchAfterLeverActive", searchAfterLeverActive);
    f("StuckPlayer", StuckPlayer);
    f("CantBeOperator", CantBeOperator);
    f("WhereOtherPlayersCantBe", WhereOtherPlayersCantBe);
    f("MustBeOperator", MustBeOperator);
    f("WhereOtherPlayersMustBe", WhereOtherPlayersMustBe);
    f("PositionWhereMoveableIsStuck", PositionWhereMoveableIsStuck);
    f("myCheckpoint", myCheckpoint);
    f("FontColor", FontColor);
    f("stuck", stuck);
    f("stuckDelta", stuckDelta);
}

void GettingStuck_Tutorial::Update() {
    // Leaves stuck and stuckDelta as they were while the checkpoint is not active; comparison
    // resumes from those values.
    if (!myCheckpoint || myCheckpoint->checkpointState != Checkpoint::CheckpointStates::active) return;
    stuck = false;
    // For the stuck player the flag reads the other way round from its name: true means the spot
    // is free, false that it is taken. It starts true and the tile loop can only lower it.
    StuckPlayer.AtCorrectPosition = true;
    if (StuckSpotTaken()) stuck = Stuck();
    if (stuck != stuckDelta) Changed();
    stuckDelta = stuck;
}

// Step 2: whether the stuck player stands on its spot (on a moveable resting at
// its stuck stop, when one is named); the other lists are refreshed then.
bool GettingStuck_Tutorial::StuckSpotTaken() {
    for (const Ref<Waypoint>& tile : StuckPlayer.Waypoints) {
        if (!tile) continue;
        // With Player 0 any character on the tile is enough, and the moveable's stop is not
        // consulted.
        if (StuckPlayer.Player == 0) {
            if (tutorial::AnyoneStandsOn(tile.get())) StuckPlayer.AtCorrectPosition = false;
            continue;
        }
        if (!StandsOn(StuckPlayer.Player, tile.get())) continue;
        const Moveable* moveable = PositionWhereMoveableIsStuck.moveable.get();
        // Equal current and target stops mean the moveable is at rest. With stuckPosition 2,
        // current 2 and target 2 count as taken; current 2 and target 3 do not, as it is about to
        // leave.
        if (!moveable || (moveable->currentMoveablePosition == PositionWhereMoveableIsStuck.stuckPosition &&
                          moveable->targetMoveablePosition == moveable->currentMoveablePosition))
            StuckPlayer.AtCorrectPosition = false;
        RefreshOthers();
    }
    return !StuckPlayer.AtCorrectPosition;
}

void GettingStuck_Tutorial::RefreshOthers() {
    // In both lists true means the character still leaves a way out: here by being off the tiles,
    // in the next list by being on one.
    for (PlayerAndWaypoints& entry : WhereOtherPlayersCantBe)
        entry.AtCorrectPosition = !StandsOnOneOf(entry.Player, entry.Waypoints);
    for (PlayerAndWaypoints& entry : WhereOtherPlayersMustBe)
        entry.AtCorrectPosition = StandsOnOneOf(entry.Player, entry.Waypoints);
}

// Step 3: the stuck spot is taken; the others' places and the lever decide.
// A list left empty sets no condition.
bool GettingStuck_Tutorial::Stuck() const {
    bool result = false;
    if (WhereOtherPlayersCantBe.empty() && WhereOtherPlayersMustBe.empty()) {
        result = true;
    } else {
        if (!WhereOtherPlayersCantBe.empty()) {
            // Or means one correct entry is enough to avoid the dead end, And means all must be
            // correct. With flags true and false, Or gives not stuck and And gives stuck.
            if (CantBeOperator == Operators::Or) result = !AnyCorrect(WhereOtherPlayersCantBe);
            if (CantBeOperator == Operators::And && !AllCorrect(WhereOtherPlayersCantBe)) result = true;
        }
        if (!WhereOtherPlayersMustBe.empty()) {
            if (MustBeOperator == Operators::Or) result = !AnyCorrect(WhereOtherPlayersMustBe);
            if (MustBeOperator == Operators::And && !AllCorrect(WhereOtherPlayersMustBe)) result = true;
        }
    }
    // The lever can only veto. With searchAfterLeverActive set, an unpulled lever clears the
    // result; without it, a pulled one does.
    if (lever) {
        const bool pulled = lever->activated;
        if (searchAfterLeverActive && !pulled) result = false;
        if (!searchAfterLeverActive && pulled) result = false;
    }
    return result;
}

// Step 4: the interface is told; forcing the undo shows its hint from play or
// the menu, and lifting it from the hint resumes play.
void GettingStuck_Tutorial::Changed() {
    CameraUI* ui = CameraUI::Instance();
    if (!ui) return;
    if (stuck) {
        // The colour is set before the undo is forced, so the hint already has it when it appears.
        if (ui->undoMessage) ui->undoMessage->vertexColor = FontColor;
        ui->SetForceUndo(true);
    } else if (ui->UIState == UIStates::pocketMenu_HighlighUndo) {
        ui->SetForceUndo(false);
    }
}

}  // namespace trio
