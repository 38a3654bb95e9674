// Tap targeting through the programmatic input source: what a press on a
// character, a tile, a pot or a door piece does, and switching characters by
// their place on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "interface/InterfaceTest.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/Rune.h"

namespace trio::test {
namespace {

using InputModes = PlayerManager::InputModes;

// The tests lay out a board, either the ready-made Party or one put together from Floor, Tile,
// Body and Begin. They turn a world point into a screen point with ScreenOf and press there with
// Tap or with separate touch events. The outcome is read from the party's active player and from
// the path of the active character, usually green. The helpers here add pots and door pieces,
// whose colliders and layers let a press find them.
class TapTargetingTest : public InterfaceTest {
  protected:
    // A pot standing on a tile, on the pot layer.
    Breakable& Pot(const glm::vec3& at) {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Pot");
        object.SetPosition(at);
        object.SetLayer(Layers::NameToLayer("Pots"));
        // With a height of 0.6 the box reaches down to the floor when the pot is placed at y 0.3,
        // as the tests do.
        object.AddComponent<BoxCollider>().size = {0.5f, 0.6f, 0.5f};
        Breakable& pot = object.AddComponent<Breakable>();
        pot.normalObject = &GameObject::Create("Whole", &object);
        GameObject& shards = GameObject::Create("Shards", &object);
        // The whole and the smashed form are both children; the smashed one starts hidden.
        shards.SetActive(false);
        pot.smashedObject = &shards;
        return pot;
    }
    // A door piece (its turning part its first child) under a door, on the door-piece layer.
    DoorPiece& Piece(const glm::vec3& at) {
        Engine::Construction construction(engine);
        GameObject& door = GameObject::Create("Door");
        // The piece hangs under this door, whose move count the tests read through the piece's
        // myDoor.
        door.AddComponent<Door>();
        GameObject& object = GameObject::Create("Piece", &door);
        object.SetPosition(at);
        object.SetLayer(Layers::NameToLayer("DoorPieces"));
        object.AddComponent<BoxCollider>().size = {0.9f, 0.9f, 0.2f};
        GameObject::Create("Turning", &object);
        // Added last, when the collider and the turning child are already there.
        return object.AddComponent<DoorPiece>();
    }
    // Returns a separate list, so a route saved before a tap can be compared with the path after
    // it.
    static std::vector<glm::vec3> Route(const Player& player) { return Positions(player.thePath); }
};

// Selecting.

// With no character selectable the press is no press on a character: the
// tile behind it is tapped instead.
struct SwitchCase {
    const char* name;
    // A set of flags, so that several characters can be allowed at once.
    Players allowed;
    int tapped;
    // The active character after the tap; it stays 1, the one active at the start, when the tap is
    // refused.
    int selected;
    // Whether green, the active character, was given a path by the tap.
    bool walks;
};

class TapSelectTest : public TapTargetingTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(TapSelectTest, TapOnACharacterSelectsItWhenThePopUpAllowsIt) {
    Party();
    party->popup_canSwitchPlayers = GetParam().allowed;
    Tap(ScreenOf(*party->GetPlayer(GetParam().tapped)));
    EXPECT_EQ(party->activePlayer, GetParam().selected);
    EXPECT_EQ(!green->thePath.empty(), GetParam().walks);
}

// A character left out of a non-empty set still takes the press: tapping 2 with 1 and 3 allowed
// neither switches nor walks. With an empty set the press on 3 goes through to the tile, so 1
// stays active and walks.
INSTANTIATE_TEST_SUITE_P(
    Filters, TapSelectTest,
    ::testing::Values(
        SwitchCase{"all_blue", Players::All, 2, 2, false},
        SwitchCase{"all_orange", Players::All, 3, 3, false},
        SwitchCase{"green_orange_blue", Players::Player1_Green | Players::Player3_Orange, 2, 1, false},
        SwitchCase{"green_orange_orange", Players::Player1_Green | Players::Player3_Orange, 3, 3, false},
        SwitchCase{"none", Players::None, 3, 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapTargetingTest, AHeldPressOnACharacterStillSelectsItOnRelease) {
    Party();
    const glm::vec2 at = ScreenOf(*blue);
    script.TouchDown(0, at);
    // Half a second with no movement. A hold this long is not lost on a character, whereas a hold
    // on a tile starts no walk.
    Run(0.5);
    script.TouchUp(0, at);
    Step();
    EXPECT_EQ(party->activePlayer, 2);
}

TEST_F(TapTargetingTest, ACharacterOnATileAnotherPathHoldsRefusesInsteadOfSwitching) {
    Party();
    WaypointGlobals& tile = *blue->currentWaypoint->globals;
    // Marks blue's own tile as held by character 1's path, without any walk having to take place.
    tile.playerPathUsing = 1;
    Tap(ScreenOf(*blue));
    EXPECT_EQ(party->activePlayer, 1);
    EXPECT_TRUE(blue->anim->GetBool("Nope"));
}

// Low on the body the tile search behind the press meets the character's own
// tile, so no walk starts and the character gives its reselect feedback.
TEST_F(TapTargetingTest, TapOnTheActiveCharacterAtRestReselectsIt) {
    Party();
    Tap(ScreenOf(green->playerMovement->position() + glm::vec3(0, 0.1f, 0)));
    EXPECT_EQ(party->activePlayer, 1);
    EXPECT_TRUE(green->anim->GetBool("Reselect"));
    EXPECT_TRUE(green->thePath.empty());
}

// A press just beside characters (over empty background) takes the one nearest
// on screen among those that the eight rays around it meet, not the first met.
TEST_F(TapTargetingTest, NearMissSelectsTheCharacterNearestOnScreen) {
    Floor(5, 4);
    // Floor ends at z 3, so this single tile lies behind its last row and gives blue a place with
    // empty background around it.
    Tile(1, 0, 4);
    green = &Body(1, At(0, 0, 0));
    blue = &Body(2, At(1, 0, 4));
    orange = &Body(3, At(2, 0, 3));
    Begin(3, *green);
    const glm::vec2 adjust = dispatcher->tapAdjustments;
    // The search below builds its own rays from these offsets, so it is valid only as long as the
    // dispatcher uses the same ones.
    ASSERT_EQ(adjust, glm::vec2(kWidth / 20, kHeight / 25));
    // Collects the hits along the whole ray, so a character counts even when another stands in
    // front.
    auto meets = [&](glm::vec2 at, Player& p) {
        for (const RaycastHit& hit : Physics::RaycastAll(RayAt(at), 300, Layers::GetMask({"Characters"})))
            if (hit.gameObject().GetComponentInParent<Player>() == &p) return true;
        return false;
    };
    // Measured to the object's own position, not to the body position used for aiming elsewhere in
    // this test.
    auto distance = [&](glm::vec2 at, Player& p) {
        return glm::distance(at, ScreenOf(p.gameObject().position()));
    };

    // Just above orange's head, over nothing: the ray straight down (the first
    // of the eight) meets orange, a ray to the left meets blue, who stands
    // further back and is nearer on screen.
    const glm::vec2 top = ScreenOf(orange->playerMovement->position() + glm::vec3(0, 1.0f, 0));
    // A negative x stands for "not found yet" and keeps both loops going; the first point that
    // fits ends them.
    glm::vec2 found(-1);
    for (float y = top.y + 2; y <= top.y + adjust.y && found.x < 0; y += 1)
        for (float x = top.x - 20; x <= top.x + 20 && found.x < 0; x += 1) {
            const glm::vec2 at(x, y);
            // The three rays on the left side: level, lower left and upper left. Screen y grows
            // upwards, so subtracting adjust.y looks lower.
            const bool blueMet = meets(at + glm::vec2(-adjust.x, 0), *blue) || meets(at - adjust, *blue) ||
                                 meets(at + glm::vec2(-adjust.x, adjust.y), *blue);
            // The point itself must meet neither a character nor a tile, or the near-miss search
            // would not decide the tap. Blue has to be nearer by more than 2 pixels, which keeps
            // rounding from settling the outcome.
            if (!Meets(at, "Characters") && !Meets(at, "Tiles") &&
                meets(at - glm::vec2(0, adjust.y), *orange) && blueMet &&
                distance(at, *blue) + 2 < distance(at, *orange))
                found = at;
        }
    // Stops here if the camera or the board no longer offers such a point; otherwise the tap would
    // land at (-1, -1) and prove nothing.
    ASSERT_GE(found.x, 0) << "no such point on this board";
    Tap(found);
    EXPECT_EQ(party->activePlayer, 2);

    // Over nothing and beyond the eight rays: nobody.
    party->SwitchPlayer(1, false, true);
    Run(0.3);
    // Four offsets above the head: even the rays that look one offset lower pass three offsets
    // above it.
    Tap(top + glm::vec2(0, 4 * adjust.y));
    EXPECT_EQ(party->activePlayer, 1);
}

TEST_F(TapTargetingTest, APressOverATileNextToACharacterIsForTheTile) {
    Party();
    // Beside blue's body but on the floor: the tile wins, and the walk goes there.
    const glm::vec2 beside = ScreenOf(At(3, 0, 2));
    // Makes sure that the press itself meets a tile, so the search around it for characters has no
    // part in the result.
    ASSERT_TRUE(Meets(beside, "Tiles"));
    Tap(beside);
    EXPECT_EQ(party->activePlayer, 1);
    EXPECT_EQ(green->TargetWaypoint(), &At(3, 0, 2));
}

// A character standing in front of the active character's own free checkpoint
// pad does not take the press: the active character walks onto the pad.
TEST_F(TapTargetingTest, APressThroughAnotherCharacterOntoTheActivesFreePadIsForThePad) {
    Floor(5, 5);
    GroundButtonCheckpoint* pad = nullptr;
    {
        Engine::Construction construction(engine);
        pad = &board.Button<GroundButtonCheckpoint>(*At(1, 0, 3).globals, 1);
        // Makes the pad's tile green's own, matching the number 1 that green's body gets below.
        At(1, 0, 3).globals->playerSpecificTile = 1;
        pad->rune = &GameObject::Create("Rune").AddComponent<Rune>();
    }
    green = &Body(1, At(3, 0, 1));
    blue = &Body(2, At(1, 0, 2));
    Begin(2, *green);
    // High on blue's body, where the line of sight goes on to the pad tile one row behind.
    const glm::vec2 through = ScreenOf(blue->playerMovement->position() + glm::vec3(0, 0.8f, 0));
    RaycastHit hit;
    // Cast against tiles alone, so blue's body is ignored. It proves that the pad lies behind the
    // pressed point; without that, the highlighted case could not tell the pad from some other
    // tile.
    ASSERT_TRUE(Physics::Raycast(RayAt(through), hit, 300, Layers::GetMask({"Tiles"})));
    ASSERT_EQ(hit.gameObject().GetComponent<Waypoint>(), &At(1, 0, 3));
    // The same press is made in both states, so the pad's state alone accounts for the different
    // outcome.
    for (const auto state : {GroundButton::ButtonStates::inactive, GroundButton::ButtonStates::highlighted}) {
        SCOPED_TRACE(EnumName(state));
        pad->currentState = state;
        // The inactive round leaves blue active, so green has to be made active again before the
        // pad can count as the active character's own.
        party->SwitchPlayer(1, false, true);
        Run(0.5);
        Tap(through);
        if (state == GroundButton::ButtonStates::inactive) {
            EXPECT_EQ(party->activePlayer, 2) << "an inactive pad leaves the press to the character";
        } else {
            EXPECT_EQ(party->activePlayer, 1);
            EXPECT_EQ(green->TargetWaypoint(), &At(1, 0, 3));
        }
    }
}

// Walking.

// The second ray goes through the point a 25th of the screen's height lower:
// a press just past a tile's far edge, over empty background, finds that tile.
TEST_F(TapTargetingTest, APressJustPastATilesEdgeStillFindsItByTheRayBelow) {
    Floor(3, 3);
    green = &Body(1, At(2, 0, 0));
    Begin(1, *green);
    // Tiles reach half a unit around their centre, so the far edge of the row at z 2 lies at z
    // 2.5.
    const glm::vec2 edge = ScreenOf(glm::vec3(0, 0, 2.5f));
    // Ten pixels up is already off the floor but less than kHeight / 25, so the lower ray still
    // lands on the tile at (0, 0, 2). The two assertions check both halves of this.
    const glm::vec2 tap = edge + glm::vec2(0, 10);
    ASSERT_FALSE(Meets(tap, "Tiles"));
    ASSERT_TRUE(Meets(tap - glm::vec2(0, kHeight / 25), "Tiles"));
    Tap(tap);
    EXPECT_EQ(green->TargetWaypoint(), &At(0, 0, 2));
}

TEST_F(TapTargetingTest, TappingTheTileBeingWalkedToChangesNothing) {
    board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    // The moves are counted on this second checkpoint, which is why a first one is added ahead of
    // it.
    Checkpoint& next = board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
    Party();
    Tap(ScreenOf(At(0, 0, 4)));
    // Far enough for the walk to be counted, yet with part of the route still ahead.
    Step(5);
    ASSERT_EQ(next.movesToSolve, 1);
    const std::vector<glm::vec3> before = Route(*green);
    ASSERT_FALSE(before.empty());
    Tap(ScreenOf(At(0, 0, 4)));
    // A route rebuilt to the same tile could compare equal, so the move count is checked as well.
    EXPECT_EQ(Route(*green), before);
    EXPECT_EQ(next.movesToSolve, 1) << "no second walk request";
}

TEST_F(TapTargetingTest, TappingTheTileBeingLeftTurnsTheCharacterBack) {
    Party();
    Tap(ScreenOf(At(0, 0, 4)));
    // After three frames green has a path but still counts as being on its starting tile, which
    // makes that tile the one being left.
    Step(3);
    ASSERT_FALSE(green->thePath.empty());
    ASSERT_EQ(green->currentWaypoint.get(), &At(0, 0, 2));
    Tap(ScreenOf(At(0, 0, 2)));
    EXPECT_EQ(green->TargetWaypoint(), &At(0, 0, 2));
    EXPECT_TRUE(dispatcher->notHeld);
}

TEST_F(TapTargetingTest, TappingAStandingCharactersOwnTileDoesNothing) {
    Party();
    // Aimed 20 pixels below the tile's centre, towards its near edge, to press the floor in front
    // of the character instead of the body.
    Tap(ScreenOf(At(0, 0, 2)) + glm::vec2(0, -20));
    EXPECT_TRUE(green->thePath.empty());
}

TEST_F(TapTargetingTest, ATileAnotherPathHoldsIsLeftAloneWithALogLine) {
    Party();
    // Nobody stands on this tile; it is merely marked as held by character 2's path.
    At(1, 0, 4).globals->playerPathUsing = 2;
    LogCapture log;
    Tap(ScreenOf(At(1, 0, 4)));
    EXPECT_TRUE(green->thePath.empty());
    EXPECT_TRUE(log.Contains("Someone is using this in a path"));
}

TEST_F(TapTargetingTest, ATileAnotherCharacterStandsOnIsLeftAloneWithoutALogLine) {
    Party();
    LogCapture log;
    Tap(ScreenOf(At(2, 0, 2)) + glm::vec2(0, -20));
    EXPECT_TRUE(green->thePath.empty());
    // The two refusals differ: a tile held by a path writes the log line, while one that a
    // character stands on is passed over silently.
    EXPECT_FALSE(log.Contains("Someone is using this in a path"));
}

TEST_F(TapTargetingTest, ADragOrAHoldOnATileDoesNotWalk) {
    Party();
    // First a drag of 80 pixels, then no movement at all, which leaves a plain hold of 0.4
    // seconds. Either one alone must keep the press from counting as a tap.
    for (const glm::vec2 move : {glm::vec2(80, 0), glm::vec2(0, 0)}) {
        const glm::vec2 at = ScreenOf(At(1, 0, 4));
        script.TouchDown(0, at);
        Step();
        script.TouchMove(0, at + move);
        Run(0.4);
        script.TouchUp(0, at + move);
        Step();
        EXPECT_TRUE(green->thePath.empty()) << move.x;
    }
}

TEST_F(TapTargetingTest, NoWalkWhileAMessageOrACheckpointHoldsTheParty) {
    Party();
    for (int held = 0; held < 2; ++held) {
        // One flag is off in each round: the pop-up's when held is 0, the checkpoint's when it is
        // 1. Each therefore has to block the walk by itself.
        party->popup_canMovePlayers = held != 0;
        party->checkpoint_canMovePlayers = held == 0;
        Tap(ScreenOf(At(1, 0, 4)));
        EXPECT_TRUE(green->thePath.empty()) << held;
    }
}

// Portals: the doorway tiles at (0,0,0) and (4,0,4); the portal's own option
// carries an arch that taps hit.
struct PortalCase {
    const char* name;
    glm::vec3 standing;
    int tappedEnd;  // 0 the doorway at (0,0,0), 1 the one at (4,0,4)
    // The doorway the walk must end on, which need not be the one tapped.
    glm::vec3 walksTo;
};

class PortalTapTest : public TapTargetingTest, public ::testing::WithParamInterface<PortalCase> {};

TEST_P(PortalTapTest, TappingAPortalWalksToTheRightEnd) {
    Floor(2, 2);
    // A second patch covering x and z from 3 to 4. It does not touch the first, which ends at 1,
    // so the portals are the link between them.
    Floor(2, 2, 0, 3, 3);
    auto [a, b] = board.Portals(*At(0, 0, 0).globals, *At(4, 0, 4).globals);
    const int archLayer = 9;
    // Without this bit the dispatcher's rays for waypoints would pass through the arches.
    dispatcher->waypointMask |= Layers::MaskOf(archLayer);
    for (Waypoint* portal : {a, b}) {
        Engine::Construction construction(engine);
        portal->gameObject().SetLayer(archLayer);
        BoxCollider& arch = portal->gameObject().AddComponent<BoxCollider>();
        arch.size = {0.8f, 1.2f, 0.1f};
        // With a height of 1.2 around 0.9, the arch spans y 0.3 to 1.5 at the tile's far edge. The
        // tap aims at y 1.2 and z 0.45, inside that box and well above the floor.
        arch.center = {0, 0.9f, 0.45f};
    }
    green = &Body(1, At(GetParam().standing.x, 0, GetParam().standing.z));
    Begin(1, *green);
    const glm::vec3 doorway = GetParam().tappedEnd == 0 ? glm::vec3(0, 0, 0) : glm::vec3(4, 0, 4);
    const glm::vec2 arch = ScreenOf(doorway + glm::vec3(0, 1.2f, 0.45f));
    Tap(arch);
    ASSERT_NE(dispatcher->targetWaypoint.get(), nullptr);
    EXPECT_TRUE(dispatcher->targetWaypoint->Is(Waypoint::TileType::Portal));
    const glm::vec3 to = GetParam().walksTo;
    ASSERT_NE(green->TargetWaypoint(), nullptr);
    // The tile is compared through its globals, because the portal is an option of its own on that
    // tile and the walk may end on a different waypoint than At returns.
    EXPECT_EQ(green->TargetWaypoint()->globals.get(), At(to.x, to.y, to.z).globals.get());
}

// From a doorway, a tap on either end leads to the other one. From elsewhere the tapped doorway is
// the near one and the walk goes to the farther: (1,0,1) is about 1.4 from the first and 4.2 from
// the second, while (3,0,4) is 5 from the first and 1 from the second.
INSTANTIATE_TEST_SUITE_P(Ends, PortalTapTest,
                         ::testing::Values(PortalCase{"at_near_end_tap_near", {0, 0, 0}, 0, {4, 0, 4}},
                                           PortalCase{"at_near_end_tap_far", {0, 0, 0}, 1, {4, 0, 4}},
                                           PortalCase{"elsewhere_far_end_farther", {1, 0, 1}, 0, {4, 0, 4}},
                                           PortalCase{"elsewhere_near_end_farther", {3, 0, 4}, 1, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapTargetingTest, ADoorPadSendsTheCharacterToTheNearestFreeExitTile) {
    Floor(5, 3);
    BoardBuilder::TileDesign pad;
    pad.options = {Waypoint::TileType::DoorButton};
    // Pads at x 0, 2 and 4 of the back row; the next loop fills the gaps at 1 and 3 with plain
    // tiles.
    for (int x = 0; x < 5; x += 2) board.Tile({static_cast<float>(x), 0, 3}, pad);
    for (int x = 1; x < 5; x += 2) Tile(static_cast<float>(x), 0, 3);
    board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {&At(0, 0, 0), &At(1, 0, 0), &At(2, 0, 0)});
    // The exit door comes second, after a first checkpoint, and its three tiles are exactly the
    // pads.
    board.AddCheckpoint(Checkpoint::CheckpointModes::exitDoor, {&At(0, 0, 3), &At(2, 0, 3), &At(4, 0, 3)});
    // From (4,0,0) the pads lie 3, about 3.6 and 5 away, going from right to left. Blue stands on
    // the nearest, so the middle one is left as the best choice, although the tap goes to the
    // farthest.
    green = &Body(1, At(4, 0, 0));
    blue = &Body(2, At(4, 0, 3));
    Begin(2, *green);
    // The pad on the left is tapped; the nearest free one is the middle pad (the right one is taken).
    Tap(ScreenOf(At(0, 0, 3)));
    ASSERT_NE(green->TargetWaypoint(), nullptr);
    EXPECT_EQ(green->TargetWaypoint(), &At(2, 0, 3));
    // Lets the walk get under way, so the second tap meets a character already heading for a pad.
    Step(2);
    Tap(ScreenOf(At(0, 0, 3)));
    EXPECT_EQ(green->TargetWaypoint(), &At(2, 0, 3)) << "heading for a pad, a second pad tap does nothing";
}

TEST_F(TapTargetingTest, ALadderMiddleSendsTheCharacterUpOrDown) {
    Floor(3, 3);
    Tile(1, 2, 3);
    // The rungs hang at height 1, between the foot tile at 0 and the top tile at 2.
    Waypoint& middle = Tile(1, 1, 2.5f, Waypoint::TileType::LadderMiddle);
    LadderMiddle& rungs = middle.gameObject().AddComponent<LadderMiddle>();
    rungs.lowerWaypoint = &At(1, 0, 2);
    rungs.upperWaypoint = &At(1, 2, 3);
    // Asked directly, without a tap. The argument is the character's height: up to 0.5 it stands
    // at the foot and is sent up, above that it is sent down, as from the top at 2.
    EXPECT_EQ(rungs.GetTargetWaypoint(0.5f), &At(1, 2, 3)) << "exactly 0.5 above the foot climbs";
    EXPECT_EQ(rungs.GetTargetWaypoint(0.51f), &At(1, 0, 2));
    EXPECT_EQ(rungs.GetTargetWaypoint(2), &At(1, 0, 2));
}

// Pots.

TEST_F(TapTargetingTest, ATapOrAHoldBreaksAPotButADragDoesNot) {
    Party();
    struct Case {
        const char* name;
        // How far the finger moves, in pixels, between press and release.
        glm::vec2 move;
        double hold;
        bool broken;
    };
    const Case cases[] = {
        {"tap", {0, 0}, 0, true}, {"hold", {0, 0}, 0.5, true}, {"drag", {60, 0}, 0.2, false}};
    float x = 0;
    for (const Case& c : cases) {
        Breakable& pot = Pot({x, 0.3f, 4});
        // Gives the new pot a frame in the scene before it is pressed.
        Step();
        const glm::vec2 at = ScreenOf(glm::vec3(x, 0.3f, 4));
        script.TouchDown(0, at);
        Step();
        script.TouchMove(0, at + c.move);
        Run(c.hold);
        script.TouchUp(0, at + c.move);
        Step();
        EXPECT_EQ(pot.Broken(), c.broken) << c.name;
        // Whether it breaks the pot or not, the press must not carry on to the floor as a walk.
        EXPECT_TRUE(green->thePath.empty()) << c.name;
        // The next pot goes to a fresh place, x 0, 2 and 4, clear of the one before it.
        x += 2;
    }
}

TEST_F(TapTargetingTest, PotsBreakInEveryModeButNoInput) {
    Party();
    const InputModes modes[] = {InputModes::normal, InputModes::door, InputModes::justBreakables,
                                InputModes::noInput};
    float x = 0;
    for (InputModes mode : modes) {
        // Set before the tap, with a new pot for each mode, because a broken one could not show
        // the next result.
        party->inputMode = mode;
        Breakable& pot = Pot({x, 0.3f, 4});
        Step();
        Tap(ScreenOf(glm::vec3(x, 0.3f, 4)));
        EXPECT_EQ(pot.Broken(), mode != InputModes::noInput) << EnumName(mode);
        x += 1;
    }
}

struct PotRun {
    const char* name;
    int pots;
    // Seconds to wait before the last tap; the earlier pots are broken without a pause.
    double pauseBeforeLast;
    bool unlocked;
};

class PotAchievementTest : public TapTargetingTest, public ::testing::WithParamInterface<PotRun> {};

TEST_P(PotAchievementTest, SevenPotsWithinTheWindowOfTheFirstUnlockTheAchievement) {
    Party();
    std::vector<Breakable*> pots;
    // The row starts at x -1, so seven pots reach from -1 to 5.
    for (int i = 0; i < GetParam().pots; ++i) pots.push_back(&Pot({static_cast<float>(i) - 1, 0.3f, 4}));
    Step();
    for (int i = 0; i < GetParam().pots; ++i) {
        if (i == GetParam().pots - 1) Run(GetParam().pauseBeforeLast);
        Tap(ScreenOf(glm::vec3(static_cast<float>(i) - 1, 0.3f, 4)));
        // Each tap has to break its own pot, or a miss would look like a run that was too short or
        // too slow.
        ASSERT_TRUE(pots[static_cast<size_t>(i)]->Broken()) << i;
    }
    EXPECT_EQ(achievements->AchievementUnlocked(static_cast<int>(AchievementTypes::RelicSmasher)),
              GetParam().unlocked);
}

// Six without a pause are too few and seven are enough. In the last run all seven still break, but
// 3 seconds before the final one put it outside the window that began with the first.
INSTANTIATE_TEST_SUITE_P(Runs, PotAchievementTest,
                         ::testing::Values(PotRun{"six", 6, 0, false}, PotRun{"seven", 7, 0, true},
                                           PotRun{"seventh_after_the_window", 7, 3.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The door's puzzle.

TEST_F(TapTargetingTest, InDoorModeATapTurnsAPieceForwardAndTheCancelButtonsBackward) {
    Party();
    DoorPiece& piece = Piece({2, 1.5f, 5});
    party->inputMode = InputModes::door;
    Step();
    const glm::vec2 at = ScreenOf(glm::vec3(2, 1.5f, 5));
    ASSERT_TRUE(Meets(at, "DoorPieces"));

    Tap(at);
    // The target angle is compared, so the turn need not have finished. Forward lowers y by 90:
    // starting from 0, the targets in this test run -90, 0 and 90.
    EXPECT_FLOAT_EQ(piece.lerpTargetRotation.y, piece.lerpStartRotation.y - 90);
    const float forward = piece.lerpTargetRotation.y;
    // The right button has to act on the piece under the cursor, so the mouse is moved onto it
    // first.
    UseMouse(at);
    script.PressMouseButton(MouseButton::Right);
    Step();
    script.ReleaseMouseButton(MouseButton::Right);
    Step();
    EXPECT_FLOAT_EQ(piece.lerpTargetRotation.y, forward + 90) << "right button";
    Key(trio::Key::Backspace);
    EXPECT_FLOAT_EQ(piece.lerpTargetRotation.y, forward + 180) << "UICancel";
    // One forward turn and two backward ones: turning back costs a move as well.
    EXPECT_EQ(piece.myDoor->movesToSolve, 3);
    EXPECT_TRUE(green->thePath.empty());
}

TEST_F(TapTargetingTest, FourQuickTurnsMakeAFullCircleWithinTheLongestTurn) {
    Party();
    DoorPiece& piece = Piece({2, 1.5f, 5});
    Step();
    const float start = piece.currentLerpRotation.y;
    for (int i = 0; i < 4; ++i) {
        // Called again after a single frame, while the last turn is still running. The new quarter
        // has to be added to the pending target; starting from the half-turned angle would end
        // short of a full circle.
        piece.RotatePiece(true);
        // Stacked turns may lengthen the movement, but not beyond 1.5 seconds.
        EXPECT_LE(piece.rotateLerp.lerpTime, 1.5f);
        Step();
    }
    // Longer than the 1.5 second limit, so the last turn has come to rest.
    Run(2);
    EXPECT_FALSE(piece.Rotating());
    // The angle is not wrapped: four quarters forward end at start - 360, not back at start.
    EXPECT_NEAR(piece.currentLerpRotation.y, start - 360, 1e-3);
}

// Switching by screen position.

struct ScreenSwitch {
    const char* name;
    int active;
    // True switches to the next character, which is to the right on screen, false to the previous
    // one.
    bool next;
    int selected;
};

class ScreenSwitchTest : public TapTargetingTest, public ::testing::WithParamInterface<ScreenSwitch> {};

TEST_P(ScreenSwitchTest, CharactersAreSwitchedInTheirOrderOnScreen) {
    // Left to right on screen: orange, green, blue.
    Floor(5, 5);
    orange = &Body(3, At(0, 0, 2));
    green = &Body(1, At(2, 0, 2));
    blue = &Body(2, At(4, 0, 2));
    // Begins with the case's own character active, since the switch is counted from there.
    Begin(3, *party->GetPlayer(GetParam().active));
    if (GetParam().next)
        dispatcher->SwitchToNextCharacter();
    else
        dispatcher->SwitchToPreviousCharacter();
    EXPECT_EQ(party->activePlayer, GetParam().selected);
}

// On screen the order is 3, 1, 2. Going next from 2, at the right end, comes round to 3, and going
// previous from 3, at the left end, comes round to 2.
INSTANTIATE_TEST_SUITE_P(Order, ScreenSwitchTest,
                         ::testing::Values(ScreenSwitch{"next_from_middle", 1, true, 2},
                                           ScreenSwitch{"previous_from_middle", 1, false, 3},
                                           ScreenSwitch{"next_wraps_to_leftmost", 2, true, 3},
                                           ScreenSwitch{"previous_wraps_to_rightmost", 3, false, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TapTargetingTest, SwitchingSkipsACharacterWhoseTileAnotherPathHolds) {
    Floor(5, 5);
    green = &Body(1, At(0, 0, 2));
    blue = &Body(2, At(2, 0, 2));
    orange = &Body(3, At(4, 0, 2));
    Begin(3, *green);
    // Blue, in the middle, would be next after green; its tile is now held by character 1's path.
    blue->currentWaypoint->globals->playerPathUsing = 1;
    // The E key asks for the next character; the switch must pass over 2 and land on 3 instead of
    // being refused.
    Key(trio::Key::E);
    EXPECT_EQ(party->activePlayer, 3);
}

}  // namespace
}  // namespace trio::test
