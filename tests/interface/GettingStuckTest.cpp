// The stuck watch: when an arrangement counts as stuck (its stuck spot, the
// places the others must and must not be, a lever), and the undo it forces
// through the in-game interface until the arrangement clears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Player.h"
#include "interface/GettingStuck_Tutorial.h"
#include "interface/InterfaceTest.h"
#include "interface/TutorialMessage.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Lever.h"

namespace trio::test {
namespace {

using Operators = GettingStuck_Tutorial::Operators;
using UIStates = CameraUI::UIStates;

// Builds a party, one active section and one stuck watch, whose default spot is column 1 of the
// front row for player 2, blue. Green is player 1 and orange is player 3. Tests change the watch's
// lists and place the characters by column.
class GettingStuckTest : public InterfaceTest {
  protected:
    GettingStuckTest() {
        Party();
        section = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        // Its start takes the state the game's checkpoint count gives; then it is the one played for.
        Step();
        section->checkpointState = Checkpoint::CheckpointStates::active;
        Engine::Construction construction(engine);
        watch = &GameObject::Create("Stuck").AddComponent<GettingStuck_Tutorial>();
        watch->myCheckpoint = section;
        watch->StuckPlayer = Place(2, {1});
    }

    // Pairs a player number with tiles of the front row, given by column. Number 0 stands for
    // anyone, as a test below shows.
    GettingStuck_Tutorial::PlayerAndWaypoints Place(int player, std::vector<int> columns) {
        GettingStuck_Tutorial::PlayerAndWaypoints place;
        place.Player = player;
        for (int x : columns) place.Waypoints.emplace_back(&At(static_cast<float>(x), 0, 0));
        return place;
    }
    // A character's current tile: the front row's tile of that column.
    void Stand(Player& player, int column) { player.currentWaypoint = &At(static_cast<float>(column), 0, 0); }
    // Puts the characters on their tiles without walking, lets one frame pass so the watch looks
    // at them, and returns its verdict. The arguments run blue, orange, green, which is not the
    // order of the player numbers. A true result also forces an undo in the interface.
    bool StuckWith(int blueAt, int orangeAt, int greenAt) {
        Stand(*blue, blueAt);
        Stand(*orange, orangeAt);
        Stand(*green, greenAt);
        Step();
        return watch->stuck;
    }

    // The section the watch belongs to. The watch judges only while this section is active, so the
    // constructor makes it so.
    Checkpoint* section = nullptr;
    GettingStuck_Tutorial* watch = nullptr;
};

// Holds the watch to a table of arrangements, first with one list in use and then with both.
TEST_F(GettingStuckTest, TheStuckSpotAndTheOthersPlacesDecide) {
    struct Case {
        const char* name;
        std::vector<int> cantBe;  // orange's tiles, then green's when two
        Operators cantBeOperator;
        std::vector<int> mustBe;
        Operators mustBeOperator;
        int blue, orange, green;
        bool stuck;
    };
    // The operators join the conditions that free the party, not those that trap it. With cantBe
    // {3, 2} and Or, one character off its tile is enough to be free, so orange on 3 and green on
    // 0 is not stuck. With And, both must be off, so green alone on 2 is stuck. For mustBe, Or
    // frees the party when one is in place and And needs both. In must_or_clears_cant, orange on 3
    // breaks the first list but meets the second, which wins.
    const Case cases[] = {
        {"no_lists_blue_on_spot", {}, Operators::And, {}, Operators::And, 1, 4, 0, true},
        {"no_lists_blue_elsewhere", {}, Operators::And, {}, Operators::And, 2, 4, 0, false},
        {"must_or_orange_there", {}, Operators::And, {3}, Operators::Or, 1, 3, 0, false},
        {"must_or_orange_away", {}, Operators::And, {3}, Operators::Or, 1, 4, 0, true},
        {"must_and_one_away", {}, Operators::And, {3, 2}, Operators::And, 1, 3, 0, true},
        {"must_and_both_there", {}, Operators::And, {3, 2}, Operators::And, 1, 3, 2, false},
        {"must_or_one_there", {}, Operators::And, {3, 2}, Operators::Or, 1, 4, 2, false},
        {"cant_or_orange_on_it", {3}, Operators::Or, {}, Operators::And, 1, 3, 0, true},
        {"cant_or_orange_off_it", {3}, Operators::Or, {}, Operators::And, 1, 4, 0, false},
        {"cant_and_one_on_it", {3, 2}, Operators::And, {}, Operators::And, 1, 4, 2, true},
        {"cant_and_neither", {3, 2}, Operators::And, {}, Operators::And, 1, 4, 0, false},
        {"cant_or_both_on_them", {3, 2}, Operators::Or, {}, Operators::And, 1, 3, 2, true},
        {"cant_or_one_off", {3, 2}, Operators::Or, {}, Operators::And, 1, 3, 0, false},
        {"must_or_replaces_cant", {3}, Operators::Or, {4}, Operators::Or, 1, 3, 0, true},
        {"must_or_clears_cant", {3}, Operators::Or, {3}, Operators::Or, 1, 3, 0, false},
    };
    for (const Case& c : cases) {
        // The same watch serves all rows, so the lists of the row before must go first.
        watch->WhereOtherPlayersCantBe.clear();
        watch->WhereOtherPlayersMustBe.clear();
        // The first tile of a list belongs to orange, player 3, and the second to green, player 1.
        // A list can hold two tiles at most, as there is no third entry here.
        const int players[] = {3, 1};
        for (size_t i = 0; i < c.cantBe.size(); ++i)
            watch->WhereOtherPlayersCantBe.push_back(Place(players[i], {c.cantBe[i]}));
        for (size_t i = 0; i < c.mustBe.size(); ++i)
            watch->WhereOtherPlayersMustBe.push_back(Place(players[i], {c.mustBe[i]}));
        watch->CantBeOperator = c.cantBeOperator;
        watch->MustBeOperator = c.mustBeOperator;
        EXPECT_EQ(StuckWith(c.blue, c.orange, c.green), c.stuck) << c.name;
    }
}

// With player 0 the spot is open to anyone. In the first arrangement nobody stands on column 3. In
// the second orange does, though blue is the stuck player in the other tests.
TEST_F(GettingStuckTest, AnyoneOnTheSpotCountsWhenTheStuckPlayerIsNobodyInParticular) {
    watch->StuckPlayer = Place(0, {3});
    EXPECT_FALSE(StuckWith(1, 4, 0));
    EXPECT_TRUE(StuckWith(1, 3, 0)) << "orange on the spot";
}

// The arrangement is one that counts as stuck without a lever, so the lever alone decides. The
// watch counts when searchAfterLeverActive equals the lever's state: with the flag off it counts
// until the pull, with the flag on it counts from the pull.
TEST_F(GettingStuckTest, ALeverDecidesWhenTheWatchCounts) {
    Engine::Construction construction(engine);
    Lever& lever = GameObject::Create("Lever").AddComponent<Lever>();
    watch->lever = &lever;
    struct Case {
        bool searchAfterLeverActive;
        bool pulled;
        bool stuck;
    };
    const Case cases[] = {
        {false, false, true}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        watch->searchAfterLeverActive = c.searchAfterLeverActive;
        lever.activated = c.pulled;
        EXPECT_EQ(StuckWith(1, 4, 0), c.stuck) << c.searchAfterLeverActive << c.pulled;
    }
}

// The arrangement stays the same throughout and only the section's state changes, so the two
// results differ for that reason alone.
TEST_F(GettingStuckTest, OnlyWhileItsSectionIsPlayed) {
    section->checkpointState = Checkpoint::CheckpointStates::complete;
    EXPECT_FALSE(StuckWith(1, 4, 0));
    section->checkpointState = Checkpoint::CheckpointStates::active;
    EXPECT_TRUE(StuckWith(1, 4, 0));
}

TEST_F(GettingStuckTest, BeingStuckForcesAnUndoThroughTheInterfaceUntilItClears) {
    // Set before the party gets stuck, because the hint takes its colour from the watch when it is
    // shown.
    watch->FontColor = Color{1, 0.8f, 0.2f, 1};
    Step();
    // Makes sure play is open beforehand, so the highlight state below is the watch's doing.
    ASSERT_EQ(ui->UIState, UIStates::inGame);
    ASSERT_TRUE(StuckWith(1, 4, 0));
    EXPECT_TRUE(ui->forceUndo);
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo);
    EXPECT_TRUE(ui->undoMessage->gameObject().activeSelf()) << "the undo hint shows";
    EXPECT_EQ(ui->undoMessage->vertexColor.g, 0.8f) << "in the watch's colour";
    // The menu cannot be closed while the undo is owed ("Start" would close it).
    Key(trio::Key::P);
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo);
    // Asks for play directly, without a key, to show that the refusal lies in the state rules and
    // not just in the key handling.
    ui->ChangeUIState(static_cast<int>(UIStates::inGame));
    EXPECT_EQ(ui->UIState, UIStates::pocketMenu_HighlighUndo);

    // Nothing is undone here: moving blue from column 1 to 2 clears the arrangement, and within
    // that frame the watch lifts the forced undo. Play resumes and the achievement unlocks.
    EXPECT_FALSE(StuckWith(2, 4, 0)) << "blue off the spot, as an undo puts it";
    EXPECT_FALSE(ui->forceUndo);
    EXPECT_EQ(ui->UIState, UIStates::inGame);
    EXPECT_TRUE(achievements->AchievementUnlocked(AchievementTypes::TurnBackTime));
}

}  // namespace
}  // namespace trio::test
