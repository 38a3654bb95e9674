// Character movement: a walk's reservations and occupancy, re-planning, move
// counting, unsafe steps, the end of a walk and its checkpoint test, buttons
// under the feet, stacks at rest, riding the master tile, sitting down.
#include <gtest/gtest.h>

#include <functional>

#include "board/WalkTarget.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Moveable.h"
#include "services/AudioManager.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

using PS = PlayerStates;

// start and next point at checkpoints that belong to the board, so they are good only until
// ClearBoard. Tests that loop over cases end each case with ClearBoard and add both again in the
// same order, which gives the next case the setup the constructor gave the first.
class PlayerTest : public BoardTest {
  protected:
    // A line of tiles along +x, a checkpoint registry with the level start and
    // one checkpoint to play for, and character 1 on the first tile.
    PlayerTest() {
        // The order of the two matters: the tests look for restore points on the first checkpoint
        // and read the counted moves from the second.
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
    // Tiles stand at x = 0 to n - 1 on height 0, so Line(4) ends at At(3, 0, 0). A second call
    // with another z lays a parallel row.
    void Line(int n, float z = 0) {
        for (int x = 0; x < n; ++x) Tile(static_cast<float>(x), 0, z);
    }
    // False before the first step as well as after the last one. Tests that follow a whole walk
    // therefore wait first for Walking and then for !Walking; the second wait alone would be
    // satisfied at once.
    static bool Walking(const Player& p) { return !p.moveComplete; }
    // The body is moved through playerMovement and has a position of its own besides that of the
    // character's game object; the platform test checks both.
    static glm::vec3 Body(const Player& p) { return p.playerMovement->position(); }

    Checkpoint* start = nullptr;
    Checkpoint* next = nullptr;
};

// Two numbers on a tile are followed here: playerPathUsing, the reservation for a planned route,
// and playerUsing, the occupancy. Reservations appear for the whole route at the request,
// occupancy moves along tile by tile, and both must be back to zero behind the walker.
TEST_F(PlayerTest, AWalkReservesItsTilesOccupiesEachNextTileAndFreesThemBehind) {
    Line(4);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    Select(p);
    p.PathRequest(&At(3, 0, 0), true);
    // The reservation holds the character's number and covers the start tile too, before anything
    // has moved.
    for (float x = 0; x < 4; ++x) EXPECT_EQ(G(At(x, 0, 0)).playerPathUsing, 1) << x;
    EXPECT_EQ(p.walkTarget->State, WalkTarget::States::targetLocked);
    EXPECT_EQ(p.walkTarget->followWaypoint.get(), &At(3, 0, 0));

    Run(0.3);  // not before canMoveTime
    EXPECT_TRUE(p.moveComplete);
    EXPECT_EQ(Body(p), glm::vec3(0, 0, 0));

    ASSERT_TRUE(RunUntil([&] { return Walking(p); }));
    // The step towards the next tile has begun: it is already occupied; the start still is.
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 1);
    EXPECT_EQ(G(At(0, 0, 0)).playerUsing, 1);
    EXPECT_EQ(party->playersMoving, 1);
    EXPECT_TRUE(p.anim->GetBool("Walk"));

    // With the current waypoint at x = 2 the step to x = 3 is already under way. So x = 0 and x =
    // 1 are free again, while x = 3 is occupied before the body gets there.
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(2, 0, 0); }));
    EXPECT_EQ(G(At(0, 0, 0)).playerUsing, 0);
    EXPECT_EQ(G(At(0, 0, 0)).playerPathUsing, 0);
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 0);
    EXPECT_EQ(G(At(3, 0, 0)).playerUsing, 1);

    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(3, 0, 0));
    EXPECT_LT(glm::distance(Body(p), glm::vec3(3, 0, 0)), 0.045f) << "arrived within the arrival distance";
    EXPECT_EQ(p.playerState, PS::Idle);
    EXPECT_FALSE(p.anim->GetBool("Walk"));
    EXPECT_EQ(party->playersMoving, 0);
    EXPECT_EQ(p.walkTarget->State, WalkTarget::States::inactive);
    // Nothing stays reserved after the walk, and of the four tiles just the last one keeps the
    // occupant's number.
    for (float x = 0; x < 4; ++x) {
        EXPECT_EQ(G(At(x, 0, 0)).playerPathUsing, 0) << x;
        EXPECT_EQ(G(At(x, 0, 0)).playerUsing, x == 3 ? 1 : 0) << x;
    }
    // The body faced along the way it walked.
    EXPECT_GT(glm::dot(p.playerMovement->forward(), glm::vec3(1, 0, 0)), 0.95f);
    // Moves are counted by request, not by tile: three steps, one move.
    EXPECT_EQ(next->MovesToSolve(), 1);
}

// Between two tiles the body cannot turn back, so a new route has to begin with the step already
// under way, even where another first step would serve the new target as well.
TEST_F(PlayerTest, ARequestDuringAWalkKeepsTheTileBeingApproached) {
    Line(5);
    // The second row offers a way around: from (1, 0, 0) a new search for (2, 0, 1) could also
    // lead over (1, 0, 1), which would skip the tile being approached.
    Line(5, 1);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(4, 0, 0), true);
    // Reaching x = 1 means the step to x = 2 has begun, which is the moment the second request has
    // to cope with.
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(1, 0, 0); }));
    ASSERT_EQ(p.NextWaypoint(), &At(2, 0, 0));

    p.PathRequest(&At(2, 0, 1), true);
    EXPECT_EQ(p.NextWaypoint(), &At(2, 0, 0));
    EXPECT_EQ(p.TargetWaypoint(), &At(2, 0, 1));
    // The old route's tiles beyond the approached one, x = 3 and x = 4, are released, the
    // approached tile keeps its reservation, and the new target gets one.
    EXPECT_EQ(G(At(2, 0, 0)).playerPathUsing, 1);
    EXPECT_EQ(G(At(3, 0, 0)).playerPathUsing, 0);
    EXPECT_EQ(G(At(4, 0, 0)).playerPathUsing, 0);
    EXPECT_EQ(G(At(2, 0, 1)).playerPathUsing, 1);
    // A re-plan that finds a route counts as a move of its own, so the total goes from 1 to 2.
    EXPECT_EQ(next->MovesToSolve(), 2);

    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(2, 0, 1));
    EXPECT_EQ(party->playersMoving, 0);
}

// The counterpart of the refusal at rest: a walker between tiles cannot simply drop its path, so
// the path is cut down to the one tile it is heading for.
TEST_F(PlayerTest, ARePlanWithoutARouteFinishesTheStepUnderWayAndCountsNoMove) {
    Line(4);
    // No tile adjoins x = 9, so no route leads there.
    Tile(9, 0, 0);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(3, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(1, 0, 0); }));

    p.PathRequest(&At(9, 0, 0), true);
    // During a walk thePath starts with the tile ahead, not with the one last reached. Its single
    // element is therefore x = 2, and the reservation of x = 3 is gone.
    ASSERT_EQ(p.thePath.size(), 1u);
    EXPECT_EQ(p.NextWaypoint(), &At(2, 0, 0));
    EXPECT_EQ(G(At(3, 0, 0)).playerPathUsing, 0);
    // Still the 1 from the first request; the failed one adds nothing.
    EXPECT_EQ(next->MovesToSolve(), 1);
    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(2, 0, 0));
}

TEST_F(PlayerTest, ARequestWithoutARouteGivesTheRefusalAndReservesNothing) {
    Line(2);
    Tile(9, 0, 0);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    // Put into another state beforehand, so that finding it inactive below proves the request
    // switched it.
    p.walkTarget->SwitchState(WalkTarget::States::searchForTarget);
    p.PathRequest(&At(9, 0, 0), true);
    EXPECT_TRUE(p.thePath.empty());
    EXPECT_TRUE(p.anim->GetBool("Nope"));
    EXPECT_EQ(p.walkTarget->State, WalkTarget::States::inactive);
    EXPECT_EQ(G(At(9, 0, 0)).playerPathUsing, 0);
    EXPECT_EQ(next->MovesToSolve(), 0);
    // The refusal parameter is a short pulse: raised by the request, lowered again within 0.2 s
    // without any further call.
    Run(0.2);
    EXPECT_FALSE(p.anim->GetBool("Nope"));
}

// A route is checked again step by step while it is walked. The three cases spoil the step from x
// = 1 to x = 2 in different ways; the step to x = 1 stays good, so the walk has to start, end on x
// = 1 and give back the rest of its reservations.
TEST_F(PlayerTest, AStepThatBecameUnsafeStopsTheWalkOnTheTileJustReached) {
    struct Case {
        const char* what;
        std::function<void(Waypoint& nextStep)> spoil;  // after the route was found
    };
    const Case cases[] = {
        {"a wall went up across the next step",
         [this](Waypoint&) {
             Wall({1, 0, 0}, {2, 0, 0});
         }},
        {"the next tile moved",
         [](Waypoint& tile) {
             tile.gameObject().SetPosition({2, 0, 0.5f});
         }},
        {"the next tile is on a moveable in mid-move",
         [](Waypoint& tile) {
             // Held in the middle of a move: not running, so it never lands.
             Moveable& m = GameObject::Create("Slider").AddComponent<Moveable>();
             m.SetEnabled(false);
             m.moveableType = MoveableTypes::Mover;
             m.useLerp = true;
             m.lerpPercent = 0.5f;
             G(tile).myMoveable = &m;
         }},
    };
    for (const Case& c : cases) {
        Line(4);
        Player& p = Character(1, At(0, 0, 0));
        StartLevel(1);
        p.PathRequest(&At(3, 0, 0), true);
        // Taken before the spoiling, because one case moves this tile to z = 0.5 and the checks
        // below still need it.
        Waypoint& nextStep = At(2, 0, 0);
        // The order is essential: the route must be found on the intact board and spoiled
        // afterwards. Spoiled earlier, the search itself would already see the changed board.
        c.spoil(nextStep);
        ASSERT_TRUE(RunUntil([&] { return Walking(p); })) << c.what;
        ASSERT_TRUE(RunUntil([&] { return !Walking(p); })) << c.what;
        EXPECT_EQ(p.currentWaypoint.get(), &At(1, 0, 0)) << c.what;
        EXPECT_EQ(p.playerState, PS::Idle) << c.what;
        // The tiles that were never reached are released too, both the spoiled one and the target
        // behind it.
        EXPECT_EQ(G(nextStep).playerPathUsing, 0) << c.what;
        EXPECT_EQ(G(At(3, 0, 0)).playerPathUsing, 0) << c.what;
        EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 1) << c.what;
        ClearBoard();
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
}

// A stored restore point on the start checkpoint is the visible sign that the test took place.
// Time since the level was loaded and the input mode are varied separately, so each of the two
// conditions is seen to prevent it by itself.
TEST_F(PlayerTest, TheCheckpointIsTestedWhenTheLastWalkerStopsAfterTheFirstSecondOutsideDoorMode) {
    struct Case {
        const char* what;
        double waitBefore;
        PlayerManager::InputModes mode;
        size_t restorePoints;
    };
    const Case cases[] = {
        {"within the first second", 0, PlayerManager::InputModes::normal, 0},
        {"after the first second", 1.2, PlayerManager::InputModes::normal, 1},
        {"in door mode", 1.2, PlayerManager::InputModes::door, 0},
    };
    for (const Case& c : cases) {
        // The first second counts from this call. Repeating it for each case keeps the time used
        // by earlier cases from counting.
        engine.clock().LevelLoaded();
        Line(3);
        Player& p = Character(1, At(0, 0, 0));
        // The second character never moves; it is there to show that a restore point stores the
        // characters at rest as well.
        Player& q = Character(2, At(2, 0, 0));
        StartLevel(2);
        party->inputMode = c.mode;
        Run(c.waitBefore);
        // The null entry is a mere marker: nothing but the emptiness of the list is looked at
        // afterwards, to show that making a restore point clears it.
        p.leversTriggered.push_back(nullptr);
        p.PathRequest(&At(1, 0, 0), true);
        ASSERT_TRUE(RunUntil([&] { return Walking(p); })) << c.what;
        ASSERT_TRUE(RunUntil([&] { return !Walking(p); })) << c.what;
        EXPECT_EQ(start->restorePoints.size(), c.restorePoints) << c.what;
        if (c.restorePoints > 0) {
            const Checkpoint::RestorePoint& point = start->restorePoints.back();
            // Fatal, since the next lines index the stores. They come in the order of the
            // characters: the walker at its new tile first, then the one who stood still.
            ASSERT_EQ(point.playerStores.size(), 2u);
            EXPECT_EQ(point.playerStores[0].currentWaypoint.get(), &At(1, 0, 0));
            EXPECT_EQ(point.playerStores[1].player.get(), &q);
            EXPECT_TRUE(p.leversTriggered.empty());
        }
        ClearBoard();
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
}

// The distances decide who stops first: p has two tiles to go and q one, so q ends its walk while
// p is still on its way.
TEST_F(PlayerTest, OnlyTheLastCharacterToStopTestsTheCheckpoint) {
    Line(5);
    Player& p = Character(1, At(0, 0, 0));
    Player& q = Character(2, At(4, 0, 0));
    StartLevel(2);
    // Gets past the first second, in which no restore point is made whoever stops.
    Run(1.1);
    p.PathRequest(&At(2, 0, 0), true);
    q.PathRequest(&At(3, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return Walking(p) && Walking(q); }));
    EXPECT_EQ(party->playersMoving, 2);
    ASSERT_TRUE(RunUntil([&] { return !Walking(q); }));
    EXPECT_TRUE(Walking(p));
    // q has stopped but one walker remains, so nothing is stored yet. The single restore point
    // appears when playersMoving falls to 0.
    EXPECT_TRUE(start->restorePoints.empty());
    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    EXPECT_EQ(party->playersMoving, 0);
    EXPECT_EQ(start->restorePoints.size(), 1u);
}

// Two conditions hold a pending path back, and they are taken apart here: first the sitting state
// alone, then the time after selection alone. The path requested at the beginning survives both
// and is not requested again.
TEST_F(PlayerTest, APendingPathWaitsForCanMoveTimeAndForTheCharacterToStandUp) {
    Line(2);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.SwitchPlayerState(PS::Sitting, true);
    p.PathRequest(&At(1, 0, 0), true);
    // One second is far more than the 0.35 s wait, so the sitting state must be what holds the
    // character.
    Run(1.0);
    EXPECT_TRUE(p.moveComplete) << "a sitting character does not start";

    // Selecting makes the character stand up and starts the wait afresh. At 0.3 s it stands idle
    // but has not started; at 0.3 + 0.1 = 0.4 s the 0.35 s have passed and it walks.
    Select(p);
    Run(0.3);
    EXPECT_EQ(p.playerState, PS::Idle);
    EXPECT_TRUE(p.moveComplete) << "not before 0.35 s after selection";
    Run(0.1);
    EXPECT_FALSE(p.moveComplete);
}

TEST_F(PlayerTest, TheButtonUnderTheLastTileIsPressedUnlessItIsInactive) {
    using BS = GroundButton::ButtonStates;
    struct Case {
        BS before;
        int owner;
        BS after;
    };
    // The walker is character 1. A button with owner 1 or with owner 0 reacts to it, one with
    // owner 2 stays as it was, and an inactive one is not pressed even by its owner.
    const Case cases[] = {
        {BS::highlighted, 1, BS::active},
        {BS::highlighted, 0, BS::active},
        {BS::inactive, 1, BS::inactive},
        {BS::highlighted, 2, BS::highlighted},
    };
    for (const Case& c : cases) {
        Line(3);
        GroundButton& pad = board.Button<GroundButton>(G(At(2, 0, 0)), c.owner);
        // Highlighted and owned by the walker, so it could be pressed; being passed rather than
        // stopped on is what leaves it alone.
        GroundButton& passed = board.Button<GroundButton>(G(At(1, 0, 0)), 1);
        pad.SwitchButtonState(c.before, false);
        passed.SwitchButtonState(BS::highlighted, false);
        Player& p = Character(1, At(0, 0, 0));
        StartLevel(1);
        p.PathRequest(&At(2, 0, 0), true);
        ASSERT_TRUE(RunUntil([&] { return Walking(p); }));
        ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
        EXPECT_EQ(pad.currentState, c.after) << static_cast<int>(c.before) << " owner " << c.owner;
        // The active flag has to agree with the state, also where the button was not pressed.
        EXPECT_EQ(pad.active, c.after == BS::active);
        EXPECT_EQ(passed.currentState, BS::highlighted) << "a button passed on the way is not pressed";
        ClearBoard();
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
}

// A pressed button goes through three states: active while stood on, activeRelease once the
// character leaves, highlighted after the delay. During the release it still counts as active.
TEST_F(PlayerTest, LeavingAPressedButtonLetsItGoAfterItsDelay) {
    using BS = GroundButton::ButtonStates;
    Line(3);
    GroundButton& pad = board.Button<GroundButton>(G(At(1, 0, 0)), 1);
    pad.releaseDelay = 0.5f;
    pad.SwitchButtonState(BS::highlighted, false);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(1, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return pad.currentState == BS::active; }));
    // The button may be pressed before the walk has ended, so the end is awaited as well. The next
    // request then begins a new walk instead of re-planning the old one.
    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    p.PathRequest(&At(2, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return pad.currentState == BS::activeRelease; }));
    EXPECT_TRUE(pad.active);
    // The limit of 0.6 s leaves 0.1 s beyond the release delay of 0.5 s.
    ASSERT_TRUE(RunUntil([&] { return pad.currentState == BS::highlighted; }, 0.6));
    EXPECT_FALSE(pad.active);
}

// Nobody may stay on top of another character, so the hop is followed by a further walk without a
// second request. Until it ends, the upper character counts as walking and moveComplete stays
// false.
TEST_F(PlayerTest, ACharacterOnTopOfAnotherWalksOnToTheNearestFreeTileByItself) {
    Line(3);
    Player& lower = Character(2, At(1, 0, 0));
    Player& upper = Character(1, At(0, 0, 0));
    StartLevel(2);
    upper.PathRequest(&At(1, 0, 0), true);
    EXPECT_EQ(Methods(upper.thePath), std::vector<PS>{PS::HopUp});
    ASSERT_TRUE(RunUntil([&] { return upper.currentWaypoint.get() == &At(1, 0, 0); }));
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 2) << "the tile keeps the lower character";
    ASSERT_EQ(upper.myBooster.size(), 1u);
    // The upper character records whom it stands on, while the tile's playerUsing goes on naming
    // the lower one.
    EXPECT_EQ(upper.myBooster[0].get(), &lower);

    ASSERT_TRUE(RunUntil([&] { return !Walking(upper); }));
    EXPECT_EQ(upper.currentWaypoint.get(), &At(2, 0, 0));
    EXPECT_EQ(G(At(2, 0, 0)).playerUsing, 1);
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 2);
    // The hop and the walk that follows leave the count balanced at zero.
    EXPECT_EQ(party->playersMoving, 0);
}

// No path is requested here. The mismatch between the character's own number and the one on its
// tile is enough to set it walking to a free tile.
TEST_F(PlayerTest, ACharacterAtRestWhoseTileNamesAnotherWalksOffItInOneStep) {
    Line(3);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    // Lets the character come to rest first, so that the changed tile is met by an idle character
    // and not by one just starting the level.
    Run(0.5);
    // Writes number 2 on the tile although no second character exists; the number alone has to
    // trigger the walk.
    Occupy(At(0, 0, 0), 2);
    ASSERT_TRUE(RunUntil([&] { return Walking(p); }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(0, 0, 0)) << "the first step is under way";
    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(1, 0, 0));
    EXPECT_NEAR(glm::distance(Body(p), At(1, 0, 0).position()), 0, 0.05f) << "its body went along";
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 1);
    EXPECT_EQ(party->playersMoving, 0);
}

TEST_F(PlayerTest, TheCharacterRidesItsMasterTile) {
    GameObject& platform = GameObject::Create("Platform");
    Design design;
    design.parent = &platform;
    Waypoint& tile = Tile(0, 0, 0, design);
    Player& p = Character(1, tile);
    StartLevel(1);
    platform.SetPositionAndRotation({2, 1, 0}, math::Euler({0, 90, 0}));
    // A single frame must bring the character along in both position and rotation, with no walk
    // involved.
    Step();
    EXPECT_NEAR(glm::distance(p.gameObject().position(), glm::vec3(2, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(glm::distance(Body(p), glm::vec3(2, 1, 0)), 0, 1e-4f);
    EXPECT_NEAR(math::Angle(p.gameObject().rotation(), math::Euler({0, 90, 0})), 0, 0.01f);
}

// The kind of the last tile picks the resting state: an ordinary tile leads to Sitting, a laser
// bridge to LaserIdle, which leaves the Sitting parameter false.
TEST_F(PlayerTest, ACharacterThatIsNotSelectedSitsDownWhenItsWalkEnds) {
    struct Case {
        TileType last;
        PS state;
        bool sittingParameter;
    };
    for (const Case& c :
         {Case{TileType::Generic, PS::Sitting, true}, Case{TileType::LaserBridge, PS::LaserIdle, false}}) {
        Tile(0, 0, 0);
        Design design;
        design.options = {c.last};
        design.playerSpecificTile = 1;
        Tile(1, 0, 0, design);
        Tile(2, 0, 0);
        Player& p = Character(1, At(0, 0, 0));
        Character(2, At(2, 0, 0));
        party->activePlayer = 0;
        StartLevel(2);
        // Character 2 becomes the active one before the request, so character 1 walks unselected
        // and goes to its resting state instead of staying in Idle.
        party->activePlayer = 2;
        p.PathRequest(&At(1, 0, 0), true);
        ASSERT_FALSE(p.thePath.empty());
        ASSERT_TRUE(RunUntil([&] { return Walking(p); })) << static_cast<int>(p.playerState);
        ASSERT_TRUE(RunUntil([&] { return !Walking(p); }));
        EXPECT_EQ(p.playerState, c.state);
        EXPECT_FALSE(G(At(1, 0, 0)).walkable) << "closed while sitting down";
        // The tile is closed only for the short time of sitting down; 0.25 s later it must have
        // been opened again.
        Run(0.25);
        EXPECT_TRUE(G(At(1, 0, 0)).walkable) << "open again: its occupant is the sitter";
        EXPECT_EQ(p.anim->GetBool("Sitting"), c.sittingParameter);
        ClearBoard();
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
}

TEST_F(PlayerTest, StoppingAMoveKeepsTheTileBeingApproachedUnlessImmediate) {
    Line(4);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(3, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(1, 0, 0); }));
    // With false as the first argument the step under way is kept: the path shrinks to x = 2,
    // which stays reserved, and x = 3 is released.
    p.StopCurrentMove(false, false);
    ASSERT_EQ(p.thePath.size(), 1u);
    EXPECT_EQ(p.NextWaypoint(), &At(2, 0, 0));
    EXPECT_EQ(G(At(2, 0, 0)).playerPathUsing, 1);
    EXPECT_EQ(G(At(3, 0, 0)).playerPathUsing, 0);
    EXPECT_EQ(p.walkTarget->State, WalkTarget::States::inactive);
    // With true nothing is kept: the path is empty and the last reservation is gone, although the
    // body has not reached a tile.
    p.StopCurrentMove(true, false);
    EXPECT_TRUE(p.thePath.empty());
    EXPECT_EQ(G(At(2, 0, 0)).playerPathUsing, 0);
}

// The entry animation depends on the checkpoint reached: at checkpoint 0 the tile's own clip 2 is
// used with the walk-in, at checkpoint 1 the clip is 0 and there is no walk-in.
TEST_F(PlayerTest, ResetPutsTheCharacterOnItsTileOfTheCurrentCheckpoint) {
    struct Case {
        int reachedCheckpoint;
        int entryClip;
        bool walkIn;
    };
    for (const Case& c : {Case{0, 2, true}, Case{1, 0, false}}) {
        game->CurrentCheckpoint = c.reachedCheckpoint;
        Design design;
        design.yaw = 90;
        // This number ties the tile to character 3 and is how the reset finds it among the
        // checkpoint's waypoints.
        design.playerSpecificTile = 3;
        design.animClip = 2;
        Waypoint& own = Tile(4, 0, 0, design);
        Waypoint& elsewhere = Tile(0, 0, 0);
        // The character's own tile comes second, so simply taking the first waypoint would fail
        // the test.
        start->waypoints = {&elsewhere, &own};
        Player& p = board.Character(3, elsewhere);
        // A leftover path, to show that the reset clears it.
        p.thePath = {&elsewhere};
        p.ResetPlayer();
        EXPECT_EQ(p.currentWaypoint.get(), &own);
        EXPECT_EQ(p.Master(), &own);
        EXPECT_TRUE(p.thePath.empty());
        EXPECT_EQ(G(own).playerUsing, 3);
        EXPECT_EQ(p.playerState, PS::Sitting);
        EXPECT_NEAR(glm::distance(Body(p), glm::vec3(4, 0, 0)), 0, 1e-4f);
        // The tile is turned by 90 degrees, yet the body ends at rotation zero.
        EXPECT_NEAR(math::Angle(p.playerMovement->rotation(), math::Euler({0, 0, 0})), 0, 0.01f);
        EXPECT_EQ(p.anim->GetInteger("EntryClip"), c.entryClip);
        EXPECT_EQ(p.anim->GetBool("UseWalkIn"), c.walkIn);
        EXPECT_EQ(p.anim->GetCurrentStateInfo(0).name, "Wait_For_Parameters");
        ClearBoard();
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
}

TEST_F(PlayerTest, LockBoosterClosesTheTileAndOpensItUnlessAnotherPathHasItAhead) {
    Line(3);
    Player& p = Character(1, At(1, 0, 0));
    Player& q = Character(2, At(2, 0, 0));
    p.LockBooster(true);
    EXPECT_FALSE(G(At(1, 0, 0)).walkable);

    // The path is written by hand to set up the one condition that matters: the tile stands at
    // index 1, still ahead of q.
    q.thePath = {&At(2, 0, 0), &At(1, 0, 0), &At(0, 0, 0)};
    // The reservation names the character whose path is looked through, so it must hold q's
    // number.
    G(At(1, 0, 0)).playerPathUsing = 2;
    p.LockBooster(false);
    EXPECT_FALSE(G(At(1, 0, 0)).walkable) << "ahead on the reserving character's path";
    EXPECT_EQ(G(At(1, 0, 0)).playerPathUsing, 2);

    // Now the tile is at index 0 and no longer counts as ahead. The same call opens it and clears
    // the reservation as well.
    q.thePath = {&At(1, 0, 0), &At(0, 0, 0)};
    p.LockBooster(false);
    EXPECT_TRUE(G(At(1, 0, 0)).walkable) << "only the first element of that path";
    EXPECT_EQ(G(At(1, 0, 0)).playerPathUsing, 0);
}

TEST_F(PlayerTest, RestingStatesSetTheirAnimationAndFacing) {
    using RT = Player::RotationTypes;
    GameObject& cameraObject = GameObject::Create("Main Camera");
    cameraObject.SetPosition({0, 5, -10});
    party->camera = &cameraObject.AddComponent<Camera>();
    Line(2);
    // The door state looks at this button's inner line instead of the camera, so the last case
    // needs the button under the character's feet.
    GroundButtonDoor& pad = board.Button<GroundButtonDoor>(G(At(1, 0, 0)), 0);
    GameObject& line = GameObject::Create("InnerLine");
    line.SetPosition({1, 0, 3});
    pad.innerLine = &line.AddComponent<LineRenderer>();

    struct Case {
        PS state;
        bool onDoorButton;
        bool sitting, laser, doorMode;
        RT facing;
        const char* idleState;  // played with instant
    };
    const Case cases[] = {
        {PS::Sitting, false, true, false, false, RT::lookAtCamera, "Sitting_Idle"},
        {PS::Idle, false, false, false, false, RT::lookAtCamera, "Idle"},
        {PS::LaserIdle, false, false, true, false, RT::lookAtCamera, "LaserIdle"},
        {PS::AtDoor_InGame, true, false, false, true, RT::lookAtTarget, "DoorUnlockIdle"},
    };
    for (const Case& c : cases) {
        Player& p = board.Character(1, c.onDoorButton ? At(1, 0, 0) : At(0, 0, 0));
        p.ResetPlayer();
        // Without this the facing would not change at all, as the next test shows.
        p.hasMoved = true;
        // Starts from the opposite of the expected facing, so that a switch that changes nothing
        // cannot pass.
        p.rotationType = c.facing == RT::lookAtCamera ? RT::lookAtTarget : RT::lookAtCamera;
        p.SwitchPlayerState(c.state, true);
        EXPECT_EQ(p.playerState, c.state);
        EXPECT_EQ(p.anim->GetBool("Sitting"), c.sitting) << static_cast<int>(c.state);
        EXPECT_EQ(p.anim->GetBool("Laser"), c.laser) << static_cast<int>(c.state);
        EXPECT_EQ(p.anim->GetBool("DoorMode"), c.doorMode) << static_cast<int>(c.state);
        EXPECT_EQ(p.anim->GetCurrentStateInfo(0).name, c.idleState);
        EXPECT_EQ(p.rotationType, c.facing) << static_cast<int>(c.state);
        EXPECT_EQ(p.lookTarget.get(), c.onDoorButton ? &line : &cameraObject) << static_cast<int>(c.state);
        if (c.facing == RT::lookAtCamera) {
            // Towards the camera, give or take 50 degrees about the vertical.
            glm::vec3 toCamera = cameraObject.position() - Body(p);
            // The height difference is dropped because the body turns about the vertical only;
            // with it the camera at y = 5 would add a tilt to the angle.
            toCamera.y = 0;
            float angle = math::Angle(p.targetRotation, math::LookRotation(toCamera));
            EXPECT_LE(angle, 50.5f);
        }
        // Removed at once, so that the next case can create character 1 again.
        engine.DestroyImmediate(p.gameObject());
    }
}

TEST_F(PlayerTest, FacingIsLeftAloneUntilTheCharacterHasMoved) {
    Line(2);
    Player& p = Character(1, At(0, 0, 0));
    const Player::RotationTypes before = p.rotationType;
    // The same switch as in the test before, but without hasMoved: neither the rotation type nor
    // the look target may be touched.
    p.SwitchPlayerState(PS::LaserIdle, false);
    EXPECT_EQ(p.rotationType, before);
    EXPECT_FALSE(p.lookTarget);
}

TEST_F(PlayerTest, AStepWhoseMoveMethodTheSearchLeftUnwrittenIsStillTaken) {
    // The foot's floor option comes before its ladder option, so the ladder's
    // far end is reached by a link of a kind without a rule.
    Tile(-1, 0, 0);
    WaypointGlobals& foot = board.Tile({0, 0, 0});
    WaypointGlobals& top = board.Tile({0, 1, 1});
    board.Ladder(foot, top);
    Player& p = Character(1, At(-1, 0, 0));
    StartLevel(1);
    p.PathRequest(top.waypointOptions.back().get(), true);
    ASSERT_EQ(p.thePath.size(), 3u);
    // Makes sure the case is really met: the last step carries the value 0 for its move method.
    // Should the search ever write one there, the test would no longer show anything, so this is
    // fatal.
    ASSERT_EQ(p.thePath[2]->moveMethod, 0);
    ASSERT_TRUE(RunUntil([&] { return Walking(p); }));
    ASSERT_TRUE(RunUntil([&] { return !Walking(p); }, 3));
    // Compared by tile, because the walk ends on the ladder's option of the top tile and not on
    // its first option.
    EXPECT_EQ(p.currentWaypoint->globals.get(), &top);
}

TEST_F(PlayerTest, RequestsSoundTheTapOrTheRefusal) {
    AudioSystem& audio = engine.System<AudioSystem>();
    ASSERT_TRUE(audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json"));
    {
        Engine::Construction construction(engine);
        GameObject::Create("Audio").AddComponent<AudioManager>();
    }
    // Returns the sounds started since the last call and empties the log, so each check sees just
    // what its own request caused.
    auto started = [&] {
        std::vector<std::string> paths;
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind == AudioLogEntry::Kind::Start) paths.push_back(entry.path);
        audio.ClearEventLog();
        return paths;
    };
    Line(2);
    Tile(9, 0, 0);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    // Throws away what was logged while the level was set up.
    started();
    p.PathRequest(&At(9, 0, 0), true);
    // The whole list is compared, so a second sound, such as a tap along with the refusal, would
    // fail as well.
    EXPECT_EQ(started(), std::vector<std::string>{"event:/SFX/InGame/Path Fail"});
    p.PathRequest(&At(1, 0, 0), true);
    EXPECT_EQ(started(), std::vector<std::string>{"event:/SFX/InGame/Tap"});
    p.Reselect();
    EXPECT_EQ(started(), std::vector<std::string>{"event:/SFX/InGame/Character Selected"});
}

TEST_F(PlayerTest, TheBodyHoldsAtItsAimPointPlusTheOffset) {
    using MT = Player::MovementTypes;
    Line(3);
    Player& p = Character(1, At(0, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(2, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(1, 0, 0); }));
    // The offset is added to the aim point: the tile at (1, 0, 0) plus (0, 0, 0.5) gives the place
    // expected below.
    p.SwitchMovementType(MT::stopAtCurrentTile, glm::vec3(0, 0, 0.5f));
    Run(1);
    EXPECT_NEAR(glm::distance(Body(p), glm::vec3(1, 0, 0.5f)), 0, 1e-4f);
    // Aims at the next tile of the path instead: (2, 0, 0) plus (0, 0.5, 0). That is exactly half
    // a unit from the tile, close enough to make it the master.
    p.SwitchMovementType(MT::stopAtNextTile, glm::vec3(0, 0.5f, 0));
    Run(1);
    EXPECT_NEAR(glm::distance(Body(p), glm::vec3(2, 0.5f, 0)), 0, 1e-4f);
    EXPECT_EQ(p.Master(), &At(2, 0, 0)) << "within half a unit of the next tile it becomes the master";
    EXPECT_EQ(p.currentWaypoint.get(), &At(1, 0, 0)) << "no arrival while holding";
    p.SwitchMovementType(MT::noMovement);
    const glm::vec3 held = Body(p);
    Run(0.5);
    // Exact equality on purpose: without movement not even a tiny drift is allowed.
    EXPECT_EQ(Body(p), held);
    // Halves go to the even neighbour: 0.5 to 0, 1.5 to 2 and -2.5 to -2. Rounding halves away
    // from zero would give 1, 2 and -3.
    EXPECT_EQ(Player::Vector3Round({0.5f, 1.5f, -2.5f}), glm::vec3(0, 2, -2));
}

}  // namespace
}  // namespace trio::test
