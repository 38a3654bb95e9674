// Checkpoints: their states at a level's entry, the arrival count, restore
// points and undo (with its achievement), the statistics of a solved section,
// and levers returned by an undo.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "board/PlayerInvariants.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "interface/CameraMaster.h"
#include "mechanisms/Lever.h"
#include "mechanisms/MechanismTest.h"
#include "mechanisms/MultiGroundButtonEvent.h"

namespace trio::test {
namespace {

// Plays a small level of three checkpoints, start, runes and door, and checks what each move, undo
// and solved section leaves behind. Finished moves add restore points to the current checkpoint,
// here mostly the start, and LoadRestorePoint takes the newest one back, while the undo is counted
// on the section being solved. The tests enter the level first, then walk characters or write
// fields directly, and let game time pass with Run or RunUntil. Later fixtures build on the first
// one, adding a lever with a delayed effect and then a combined button event, so that undo and
// entry at a later checkpoint can be checked against effects that normally take time.
constexpr const char* kUndo = "event:/SFX/UI/Undo";

// Gives the suite its name and serves as the base of the lever fixtures below, which add their
// objects in their constructors, before a test calls Enter.
class CheckpointTest : public MechanismTest {};

TEST_F(CheckpointTest, AtTheStartOneRestorePointHoldsAndOneMoveCanBeUndone) {
    Enter();
    ASSERT_EQ(start->restorePoints.size(), 1u) << "the level start's point";
    start->LoadRestorePoint();
    EXPECT_EQ(start->restorePoints.size(), 1u) << "nothing to return to";
    EXPECT_TRUE(Started().empty());
    EXPECT_EQ(runes->undoCounter, 0);

    Walk(2, At(1, 0, 2));
    EXPECT_EQ(start->restorePoints.size(), 2u) << "the move is recorded";
    EXPECT_EQ(G(Home(2)).playerUsing, 0);

    start->LoadRestorePoint();
    EXPECT_EQ(P(2).currentWaypoint.get(), &Home(2));
    // Who stands where is kept twice, in the character's currentWaypoint and in the tile's
    // playerUsing. An undo has to put back both, and free the tile that was left, or the next path
    // would be planned around a character who is not there.
    EXPECT_EQ(G(Home(2)).playerUsing, 2);
    EXPECT_EQ(G(At(1, 0, 2)).playerUsing, 0);
    EXPECT_TRUE(G(At(1, 0, 2)).walkable);
    EXPECT_NEAR(glm::distance(P(2).playerMovement->position(), Home(2).position()), 0, 1e-4f);
    EXPECT_EQ(P(2).playerState, PlayerStates::Idle) << "the selected one stands";
    EXPECT_EQ(P(1).playerState, PlayerStates::Sitting);
    EXPECT_EQ(start->restorePoints.size(), 1u);
    EXPECT_EQ(runes->undoCounter, 1) << "counted on the checkpoint played for";
    EXPECT_EQ(Count(Started(), kUndo), 1);
}

TEST_F(CheckpointTest, AnUndoDuringAWalkOnlyStopsIt) {
    Enter();
    Choose(2);
    P(2).PathRequest(&At(5, 0, 2), true);
    // Waiting until the character has left its home tile makes sure the undo meets a walk under
    // way; one that has not begun is called off instead, as the next test shows.
    ASSERT_TRUE(RunUntil([&] { return P(2).currentWaypoint.get() != &Home(2); }));
    start->LoadRestorePoint();
    EXPECT_EQ(Count(Started(), kUndo), 1);
    EXPECT_LE(P(2).thePath.size(), 1u) << "the walk ends after the step it is on";
    EXPECT_EQ(start->restorePoints.size(), 1u) << "no point is removed";
    EXPECT_EQ(runes->undoCounter, 0);
    ASSERT_TRUE(RunUntil([&] { return party->playersMoving == 0; }));
    EXPECT_NE(P(2).currentWaypoint.get(), &At(5, 0, 2));
    // The point is recorded only when the walk ends, which is why the count was still 1 right
    // after the undo.
    EXPECT_EQ(start->restorePoints.size(), 2u) << "the shortened walk is a move of its own";
}

// No tile keeps a reservation, and the invariants of the board hold.
void ExpectNothingReserved(Engine& engine) {
    // A tile's playerPathUsing marks it as part of a planned path. One left behind by a cancelled
    // walk would keep the tile reserved with nobody coming.
    for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>())
        EXPECT_EQ(tile->playerPathUsing, 0) << tile->gameObject().name();
    EXPECT_EQ(FirstBrokenInvariant(engine), "");
}

TEST_F(CheckpointTest, AnUndoCallsOffAWalkThatHasNotStartedAndFreesItsTiles) {
    Enter();
    Walk(1, At(0, 0, 2));
    Choose(2);
    ASSERT_EQ(start->restorePoints.size(), 2u);
    // Character 1 is selected again and sent before it has stood up.
    party->SwitchPlayer(1, true, true);
    P(1).PathRequest(&At(2, 0, 2), true);
    // Proves that a path was pending at the moment of the undo; without it the empty path checked
    // below would mean nothing.
    ASSERT_FALSE(P(1).thePath.empty());
    start->LoadRestorePoint();
    EXPECT_EQ(P(1).currentWaypoint.get(), &Home(1)) << "the undo returned it";
    EXPECT_TRUE(P(1).thePath.empty()) << "its walk from the tile it left is called off";
    ExpectNothingReserved(engine);
    // Two seconds give a leftover walk or a delayed standing up the time to show itself, so the
    // same checks are made again afterwards.
    Run(2);
    EXPECT_EQ(P(1).currentWaypoint.get(), &Home(1));
    EXPECT_NEAR(glm::distance(P(1).playerMovement->position(), Home(1).position()), 0, 1e-4f);
    EXPECT_EQ(party->playersMoving, 0);
    ExpectNothingReserved(engine);
}

TEST_F(CheckpointTest, AnUndoReturnsCharactersThatTookEachOthersTilesWhateverTheirOrder) {
    Enter();
    Choose(1);
    P(1).PathRequest(&At(5, 0, 2), true);
    ASSERT_TRUE(RunUntil([&] { return P(1).currentWaypoint.get() != &Home(1); }));
    // Character 2, selected by its key so that 1 walks on, takes the tile 1 has left.
    party->SwitchPlayer(2, false, true);
    P(2).PathRequest(&Home(1), true);
    ASSERT_TRUE(RunUntil([&] { return party->playersMoving == 0 && P(2).thePath.empty(); }));
    ASSERT_EQ(P(2).currentWaypoint.get(), &Home(1));
    // The second walk began before the first had ended, so both share one restore point and a
    // single undo has to return both characters.
    ASSERT_EQ(start->restorePoints.size(), 2u) << "one move of two walks";

    start->LoadRestorePoint();
    // Home(1) passed from character 1 to character 2 and has to go back to 1. If 1 is put back
    // first and 2 then clears the tile it leaves, the tile would read as empty with 1 standing on
    // it.
    EXPECT_EQ(G(Home(1)).playerUsing, 1) << "character 2 leaving it does not clear 1's arrival";
    EXPECT_EQ(G(Home(2)).playerUsing, 2);
    EXPECT_EQ(G(At(5, 0, 2)).playerUsing, 0);
    Run(2);
    EXPECT_EQ(P(1).currentWaypoint.get(), &Home(1)) << "it has no reason to walk off";
    EXPECT_EQ(P(2).currentWaypoint.get(), &Home(2));
    ExpectNothingReserved(engine);
}

TEST_F(CheckpointTest, TwelveUndosWithinTheWindowUnlockTryAgain) {
    const int tryAgain = static_cast<int>(AchievementTypes::TryAgain);
    struct Case {
        const char* what;
        float spacing;  // seconds between undos
        int undos;
        float lastAfter;  // seconds before the last undo (the spacing when 0)
        bool unlocked;
        int counted;  // undos counted in the window open at the end
    };
    // The window lasts 5 s from its first undo. At 0.45 s spacing the twelfth comes at 11 * 0.45 =
    // 4.95 s and still counts. At 0.55 s the tenth comes at 4.95 s, the eleventh at 5.5 s opens a
    // new window, and the twelfth makes 2. In the last row the twelfth comes 1 + 5 = 6 s after the
    // first, so it stands alone.
    const Case cases[] = {
        {"twelve in quick succession", 0.1f, 12, 0, true, 12},
        {"the twelfth just inside 5 s of the first", 0.45f, 12, 0, true, 12},
        {"the window is not extended by later undos", 0.55f, 12, 0, false, 2},
        {"eleven are not enough", 0.1f, 11, 0, false, 11},
        {"one after the window starts a new count", 0.1f, 12, 5.0f, false, 1},
    };
    Enter();
    for (const Case& c : cases) {
        achievements->Achievements[static_cast<size_t>(tryAgain)].Unlocked = false;
        start->undoAchievementTimeout = 0;
        start->undoCountAchievement = 0;
        // One extra point for each undo to come: the last remaining point cannot be undone, so
        // without these the later calls would do nothing and not be counted.
        for (int i = 0; i < c.undos; ++i) start->SaveRestorePoint();
        for (int i = 0; i < c.undos; ++i) {
            if (i > 0) Run(i + 1 == c.undos && c.lastAfter > 0 ? c.lastAfter : c.spacing);
            start->LoadRestorePoint();
        }
        EXPECT_EQ(achievements->AchievementUnlocked(tryAgain), c.unlocked) << c.what;
        EXPECT_EQ(start->undoCountAchievement, c.counted) << c.what;
        EXPECT_EQ(start->restorePoints.size(), 1u) << c.what;
        // Longer than the 5 s window, so undos of one row cannot fall into the window of the next.
        Run(6);
    }
}

TEST_F(CheckpointTest, ArrivalCountsEachModeByItsOwnRule) {
    struct Case {
        const char* what;
        CM mode;
        int occupants[3];  // who stands on tiles 1, 2, 3
        bool padOff[3];    // the tile's pad is inactive
        int counted;
    };
    // Occupants are matched with pads by number: {2, 1, 3} counts only character 3 on runes. The
    // door row counts 2 with every pad inactive, so neither the pad's state nor who stands there
    // matters in that mode.
    const Case cases[] = {
        {"runes: each on its own pad", CM::runes, {1, 2, 3}, {false, false, false}, 3},
        {"runes: an inactive pad is not counted", CM::runes, {1, 2, 3}, {false, true, false}, 2},
        {"runes: a character on another's pad", CM::runes, {2, 1, 3}, {false, false, false}, 1},
        {"runes: an empty tile", CM::runes, {1, 0, 3}, {false, false, false}, 2},
        {"door: any occupant", CM::exitDoor, {2, 1, 0}, {true, true, true}, 2},
        {"basic: never", CM::basic, {1, 2, 3}, {false, false, false}, 0},
    };
    Enter();
    for (const Case& c : cases) {
        runes->checkpointMode = c.mode;
        for (int n = 1; n <= 3; ++n) {
            // The occupants are written straight into the tiles instead of walking there, so that
            // pads and characters can be combined freely; the characters themselves do not move.
            G(Pad(n)).playerUsing = c.occupants[n - 1];
            ButtonOf(Pad(n)).currentState = c.padOff[n - 1] ? BS::inactive : BS::highlighted;
        }
        EXPECT_EQ(runes->PlayersOnCheckpoint(), c.counted) << c.what;
    }
}

TEST_F(CheckpointTest, ASolvedSectionStoresItsBestStatistics) {
    const int foresight = static_cast<int>(AchievementTypes::Foresight);
    struct Case {
        const char* what;
        int world;
        float storedTime, time;
        int storedMoves, moves;
        int storedUndos, undos;
        float bestTime;
        int bestMoves, bestUndos;
        bool foresight;
    };
    // A stored time or move count of 0 or -1 means no record yet, but for undos only -1 does,
    // since 0 is the best result possible. Each count is judged by itself: in the second row 12.5
    // s and 9 moves lose to 10 s and 7, while 0 undos replace 2. That last change is what unlocks
    // the achievement, and only in world 3.
    const Case cases[] = {
        {"first solved in world 3, no undo", 3, 0, 12.5f, 0, 9, -1, 0, 12.5f, 9, 0, true},
        {"an improvement to no undo in world 3", 3, 10, 12.5f, 7, 9, 2, 0, 10, 7, 0, true},
        {"no undo again: not an improvement", 3, 10, 8, 7, 5, 0, 0, 8, 5, 0, false},
        {"a first record with undos", 3, -1, 8, -1, 5, -1, 3, 8, 5, 3, false},
        {"no undo outside world 3", 1, 0, 8, 0, 5, -1, 0, 8, 5, 0, false},
        {"worse on every count keeps the records", 3, 5, 8, 4, 5, 1, 2, 5, 4, 1, false},
    };
    Enter();
    game->CurrentCheckpoint = 2;
    for (const Case& c : cases) {
        // The unlock outlasts a row, so it is cleared here; otherwise the rows that expect no
        // achievement would still see the one earned before.
        achievements->Achievements[static_cast<size_t>(foresight)].Unlocked = false;
        game->loadedWorld = c.world;
        LevelManager::Level& level = *progress->CurrentLevel();
        level.bestTime = {c.storedTime};
        level.bestMoveCount = {c.storedMoves};
        level.undoCount = {c.storedUndos};
        // Set back so that the 2 checked below must have been written by this row's call.
        level.checkpointReached = 0;
        runes->timeToSolve = c.time;
        runes->movesToSolve = c.moves;
        runes->undoCounter = c.undos;
        runes->CheckpointSolved_SaveStats();
        EXPECT_FLOAT_EQ(level.bestTime[0], c.bestTime) << c.what;
        EXPECT_EQ(level.bestMoveCount[0], c.bestMoves) << c.what;
        EXPECT_EQ(level.undoCount[0], c.bestUndos) << c.what;
        EXPECT_EQ(achievements->AchievementUnlocked(foresight), c.foresight) << c.what;
        EXPECT_EQ(level.CheckpointReached(), 2) << c.what;
    }
    EXPECT_TRUE(std::filesystem::exists(data.path() / "SavedProgress.dat")) << "progress is saved";
}

TEST_F(CheckpointTest, NoStatisticIsStoredInTheFirstSecond) {
    // Only half a second of the level has passed when the section is reported solved, which is
    // inside the span where records are refused.
    Enter(2, 0.5);
    LevelManager::Level& level = *progress->CurrentLevel();
    level.bestTime = {7};
    level.bestMoveCount = {4};
    level.undoCount = {-1};
    runes->timeToSolve = 1;
    runes->movesToSolve = 1;
    runes->CheckpointSolved_SaveStats();
    // A time of 1 and a single move would beat the stored 7 and 4, so unchanged lists show that
    // the whole store was skipped and not merely judged worse.
    EXPECT_EQ(level.bestTime, std::vector<float>{7});
    EXPECT_EQ(level.bestMoveCount, std::vector<int>{4});
    EXPECT_EQ(level.undoCount, std::vector<int>{-1});
    EXPECT_EQ(level.CheckpointReached(), 2) << "the checkpoint reached still counts";
    // Nor for the level start, and a short list grows to the stage.
    Run(1);
    level.bestTime.clear();
    start->CheckpointSolved_SaveStats();
    EXPECT_TRUE(level.bestTime.empty());
    door->timeToSolve = 3;
    door->CheckpointSolved_SaveStats();
    // The lists leave out the level start: runes use index 0 and the door index 1. Storing 3 for
    // the door in an empty list therefore fills index 0 with 0, which reads as no record.
    EXPECT_EQ(level.bestTime, (std::vector<float>{0, 3}));
}

TEST_F(CheckpointTest, TheSolvingTimeRunsOnlyWhileActiveAndMovesAreAllowed) {
    Enter();
    ASSERT_EQ(runes->checkpointState, CS::active);
    // Entering the level already lets some time pass, so the checks compare with this value
    // instead of 0.
    const float begun = runes->timeToSolve;
    Run(1);
    EXPECT_NEAR(runes->timeToSolve - begun, 1, 0.02f);
    party->popup_canMovePlayers = false;
    Run(1);
    EXPECT_NEAR(runes->timeToSolve - begun, 1, 0.02f) << "a message holds the party";
    party->popup_canMovePlayers = true;
    // The party was allowed to move again one line earlier, so from here only StopTimer can be
    // holding the clock.
    runes->StopTimer = true;
    Run(1);
    EXPECT_NEAR(runes->timeToSolve - begun, 1, 0.02f);
    EXPECT_EQ(door->timeToSolve, 0) << "not active";
}

TEST_F(CheckpointTest, TheCameraOpeningActivatesTheFirstSectionAndHoldsUndoWhileItMoves) {
    CameraMaster* rig = nullptr;
    {
        // The whole camera rig is put together and wired inside this scope, which closes before
        // the level is entered.
        Engine::Construction construction(engine);
        CameraPositionsManager& positions =
            GameObject::Create("Positions").AddComponent<CameraPositionsManager>();
        for (int i = 0; i < 3; ++i) {
            GameObject& point = GameObject::Create("Position " + std::to_string(i), &positions.gameObject());
            point.SetPosition({static_cast<float>(i), 0, 0});
            GameObject::Create("Portrait", &point).SetLocalPosition({0, 5, -5});
            GameObject::Create("Landscape", &point).SetLocalPosition({0, 4, -6});
            CameraPosition& stage = point.AddComponent<CameraPosition>();
            stage.timeToNext = 1.5f;
            positions.cameraPositions.emplace_back(&stage);
        }
        rig = &CreateCameraRig();
        rig->cameraPositions = &positions;
    }
    // The close-up ends between 1.9 s and 2.1 s after entry. The first check falls just before
    // that, the second just after, when the camera has begun its 1.5 s move to the next position.
    Enter(0, 1.9);
    EXPECT_EQ(runes->checkpointState, CS::incomplete) << "still on the opening close-up";
    EXPECT_EQ(ButtonOf(Pad(1)).currentState, BS::inactive);
    Run(0.2);
    EXPECT_EQ(game->CurrentCheckpoint, 1) << "the opening reaches the level start";
    ASSERT_TRUE(rig->CamInTransition());
    // A second point gives the undo something to take back, so an unchanged count of 2 shows that
    // it was refused because of the moving camera and not for lack of points.
    start->SaveRestorePoint();
    start->LoadRestorePoint();
    EXPECT_EQ(start->restorePoints.size(), 2u) << "no undo while the camera moves";
    EXPECT_TRUE(Started().empty());
    Run(1.5);
    EXPECT_FALSE(rig->CamInTransition());
    EXPECT_EQ(rig->currentPosition, 1);
    EXPECT_EQ(runes->checkpointState, CS::active) << "the move's end opens the section";
    EXPECT_EQ(ButtonOf(Pad(1)).currentState, BS::highlighted);
    // Position 1 stands at x = 1 and its two views are children of it, so their offsets add up:
    // (1, 5, -5) for portrait and (1, 4, -6) for landscape. The rig chooses between them by the
    // shape of the screen.
    const glm::vec3 view = rig->vertical ? glm::vec3(1, 5, -5) : glm::vec3(1, 4, -6);
    EXPECT_NEAR(glm::distance(rig->defaultCamPosition->position(), view), 0, 1e-3f) << "at the next view";
    // The same call that was refused during the move now goes through, since the camera has come
    // to rest.
    start->LoadRestorePoint();
    EXPECT_EQ(start->restorePoints.size(), 1u);
}

// A lever of the rune section that shows an object one second after it is pulled.
class LeverUndoTest : public CheckpointTest {
  protected:
    LeverUndoTest() {
        Engine::Construction construction(engine);
        Design design;
        design.options = {TileType::Lever};
        GameObject& tile = board.Tile({5, 0, 1}, design).gameObject();
        lever = tile.GetComponent<Lever>();
        lever->myCheckpoint = runes;
        lever->activatedAnimator = &tile.AddComponent<Animator>();
        lever->activatedAnimator->controller = "SampleLever";
        bridge = &GameObject::Create("Bridge");
        bridge->SetActive(false);
        LeverControlled& controlled = GameObject::Create("Controlled").AddComponent<LeverControlled>();
        controlled.enableDelay = 1;
        controlled.enableObjects.emplace_back(bridge);
        lever->leverControlled.emplace_back(&controlled);
    }
    // Character 2 pulls the lever on a move that ends at (1, 0, 1).
    void PullOnAMove() {
        Choose(2);
        // The lever is activated directly here, so its entry in the character's list is made by
        // hand. It has to be there before the walk, whose restore point takes the list over.
        P(2).leversTriggered.emplace_back(lever);
        lever->ActivateTile(true);
        Walk(2, At(1, 0, 1));
    }
    Lever* lever = nullptr;
    GameObject* bridge = nullptr;
};

TEST_F(LeverUndoTest, UndoingTheMoveReturnsTheLeverAndDropsEffectsStillWaiting) {
    Enter();
    PullOnAMove();
    ASSERT_TRUE(lever->activated);
    ASSERT_EQ(start->restorePoints.size(), 2u);
    ASSERT_EQ(start->restorePoints.back().leverStores.size(), 1u);
    EXPECT_TRUE(P(2).leversTriggered.empty()) << "handed to the restore point";
    ASSERT_FALSE(bridge->activeSelf()) << "the bridge still waits for its delay";
    start->LoadRestorePoint();
    EXPECT_FALSE(lever->activated);
    EXPECT_FALSE(lever->activatedAnimator->GetBool("Activate"));
    // Runs past the lever's delay of 1 s, when a switch-on that was still waiting would have shown
    // the bridge.
    Run(1.5);
    EXPECT_FALSE(bridge->activeSelf()) << "the pending switch-on was dropped";
}

TEST_F(LeverUndoTest, UndoingTheMoveTakesEffectsBackAfterAShortDelay) {
    Enter();
    PullOnAMove();
    Run(1.2);
    ASSERT_TRUE(bridge->activeSelf());
    start->LoadRestorePoint();
    // The delay is 1 s, so switching off waits 0.15 s: the bridge is still there after 0.1 s and
    // gone after 0.2 s.
    Run(0.1);
    EXPECT_TRUE(bridge->activeSelf()) << "switching off waits 0.15 of the delay";
    Run(0.1);
    EXPECT_FALSE(bridge->activeSelf());
}

// The level entered at a checkpoint: the states of all three, and what the
// passed sections show within the first half second.
class ResumeTest : public LeverUndoTest, public testing::WithParamInterface<int> {
  protected:
    ResumeTest() {
        Engine::Construction construction(engine);
        gate = &GameObject::Create("Gate");
        gate->SetActive(false);
        LeverControlled& opener = GameObject::Create("Opener").AddComponent<LeverControlled>();
        // Together with the action's wait of 1 s, the gate would take 3 s to appear in play. The
        // test looks after 0.4 s, so a gate seen there must have skipped both waits.
        opener.enableDelay = 2;
        opener.enableObjects.emplace_back(gate);
        event = &GameObject::Create("Event").AddComponent<MultiGroundButtonEvent>();
        event->myCheckpoint = runes;
        GroundButtonEvent action;
        action.action = GroundButtonEvent::AvailableActions::LeverControlledAction;
        action.waitBeforeAction = 1;
        action.leverControlled = &opener;
        event->Actions.push_back(action);
        GroundButton& button = board.Button<GroundButton>(G(At(4, 0, 1)), 0);
        button.multiGroundButtonEvent = event;
    }
    GameObject* gate = nullptr;
    MultiGroundButtonEvent* event = nullptr;
};

TEST_P(ResumeTest, PassedSectionsAreCompleteTheNextActiveTheRestIncomplete) {
    const int reached = GetParam();
    LevelManager::Level& level = *progress->CurrentLevel();
    // Two made-up records act as a guard: rebuilding solved sections must not report them as
    // solved again and overwrite the 9s.
    level.bestTime = {9, 9};
    Enter(reached, 0.4);
    const Checkpoint* all[] = {start, runes, door};
    for (int i = 0; i < 3; ++i) {
        // The start is complete at each entry, even at 0. Entry at 2 gives complete, complete,
        // active; entry at 0 gives complete, incomplete, incomplete; entry at 3 leaves all of them
        // complete.
        const CS expected = i == 0 || i < reached ? CS::complete : i == reached ? CS::active : CS::incomplete;
        EXPECT_EQ(all[i]->checkpointState, expected) << "checkpoint " << i;
        for (const Ref<Waypoint>& tile : all[i]->waypoints)
            EXPECT_EQ(G(*tile).myButton->currentState,
                      expected == CS::active ? BS::highlighted : BS::inactive)
                << "a pad of checkpoint " << i;
    }
    // The lever, the gate and the runes belong to the section at index 1, which counts as passed
    // from entry 2 on.
    const bool passed = reached >= 2;
    EXPECT_EQ(lever->activated, passed);
    EXPECT_EQ(bridge->activeSelf(), passed) << "at once, without its delay";
    EXPECT_EQ(gate->activeSelf(), passed) << "the combined event performed at once";
    EXPECT_EQ(event->complete, passed);
    if (passed) {
        EXPECT_TRUE(lever->activatedAnimator->GetCurrentStateInfo(0).IsName("Pulled")) << "jumped to its end";
        for (int n = 1; n <= 3; ++n)
            EXPECT_LT(glm::distance(RuneOf(n).gameObject().position(), RuneOf(n).runeTarget->position()),
                      1e-4f)
                << "rune " << n << " placed";
    } else {
        EXPECT_GT(glm::distance(RuneOf(1).gameObject().position(), RuneOf(1).runeTarget->position()), 1);
    }
    EXPECT_EQ(Count(Started(), lever->soundEffect), 0);
    EXPECT_EQ(level.bestTime, (std::vector<float>{9, 9})) << "no statistic while setting up";
    Checkpoint* current = CheckpointManager::Instance()->CurrentCheckpoint();
    EXPECT_EQ(current->restorePoints.size(), 1u) << "a fresh restore point on the current checkpoint";
}

INSTANTIATE_TEST_SUITE_P(Entries, ResumeTest, testing::Values(0, 1, 2, 3));

}  // namespace
}  // namespace trio::test
