// A rune section solved end to end: the pads open their runes, the party's
// rune sequence, the flight, the landing that completes the section and opens
// the next, and the statistics it stores.
#include <gtest/gtest.h>

#include "mechanisms/MechanismTest.h"

namespace trio::test {
namespace {

constexpr const char* kPadOpen = "event:/SFX/InGame/Pad Open";

class RuneTest : public MechanismTest {};

// The order of the waits matters: each stage is checked before the next one can change it, from
// the pads through take-off and the first landing to the last.
TEST_F(RuneTest, ThreeCharactersOnTheirPadsSendTheRunesAndOpenTheNextSection) {
    Enter();
    ASSERT_EQ(runes->checkpointState, CS::active);
    Walk(1, Pad(1));
    Walk(3, Pad(3));
    EXPECT_EQ(ButtonOf(Pad(1)).currentState, BS::active);
    // Enter empties the event log as its last step, so the two openings counted here come from
    // these two walks alone.
    EXPECT_EQ(Count(Started(), kPadOpen), 2);
    // The party's reset in Enter stores the first point and each walk adds one: 1 + 2 = 3.
    EXPECT_EQ(start->restorePoints.size(), 3u) << "two moves so far";
    EXPECT_EQ(game->CurrentCheckpoint, 1);

    Walk(2, Pad(2));
    EXPECT_EQ(runes->PlayersOnCheckpoint(), 3);
    EXPECT_FALSE(party->checkpoint_canMovePlayers) << "moves are held while the runes fly";
    EXPECT_EQ(start->restorePoints.size(), 3u) << "the solving move is no restore point";
    // The current checkpoint moves on at take-off, while the section only becomes complete at a
    // landing, so this wait must stop at the first movement.
    ASSERT_TRUE(RunUntil([&] { return RuneOf(1).moving; }, 1));
    EXPECT_EQ(game->CurrentCheckpoint, 2);
    EXPECT_TRUE(runes->StopTimer);
    EXPECT_FALSE(P(1).canControl);
    EXPECT_FALSE(G(Pad(1)).walkable);

    // One landing is enough to complete the section; the other runes may still be in flight, so
    // control and walkable pads are checked only after all three.
    ASSERT_TRUE(RunUntil([&] { return runes->moveFinished > 0; }, 10));
    EXPECT_EQ(runes->checkpointState, CS::complete);
    EXPECT_EQ(door->checkpointState, CS::active) << "the first landing opens the next section";
    EXPECT_TRUE(party->checkpoint_canMovePlayers);
    EXPECT_EQ(runes->restorePoints.size(), 1u) << "the new section's first point";
    ASSERT_TRUE(RunUntil([&] { return runes->moveFinished == 3; }, 10));
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(P(n).canControl);
        EXPECT_TRUE(G(Pad(n)).walkable);
        EXPECT_EQ(ButtonOf(Pad(n)).currentState, BS::inactive) << "the pad went dark on the way";
        EXPECT_LT(glm::distance(RuneOf(n).gameObject().position(), RuneOf(n).runeTarget->position()), 0.36f);
    }
    for (const Ref<Waypoint>& tile : door->waypoints)
        EXPECT_EQ(G(*tile).myButton->currentState, BS::highlighted);

    const LevelManager::Level& level = *progress->CurrentLevel();
    ASSERT_EQ(level.bestMoveCount.size(), 1u);
    // The solving walk counts as a move although it left no restore point, hence 3 here.
    EXPECT_EQ(level.bestMoveCount[0], 3);
    EXPECT_EQ(level.undoCount[0], 0);
    EXPECT_GT(level.bestTime[0], 1);
    EXPECT_EQ(level.CheckpointReached(), 2);
}

TEST_F(RuneTest, AnOpenRuneGlowsAndTurns) {
    Enter();
    Rune& rune = RuneOf(2);
    EXPECT_EQ(rune.glow, 0);
    Walk(2, Pad(2));
    EXPECT_TRUE(ButtonOf(Pad(2)).active);
    // The glow builds up over time, so it is read a second after the pad is taken.
    Run(1);
    EXPECT_GT(rune.glow, 0.9f) << "the pad opened it";
    EXPECT_GT(rune.spinSpeed, 0);
    const float angle = rune.eulerRotations.y;
    Run(0.5);
    EXPECT_GT(rune.eulerRotations.y, angle) << "it turns while open";
    EXPECT_EQ(RuneOf(1).glow, 0) << "the others stay closed";
}

}  // namespace
}  // namespace trio::test
