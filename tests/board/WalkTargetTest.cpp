// The tap marker's probes, its input and confirmation, and the body's
// animation events and footsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "board/PlayerAnimationEvents.h"
#include "board/WalkTarget.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Collider.h"
#include "mechanisms/Lever.h"
#include "support/SoundBoardTest.h"

namespace trio::test {
namespace {

using States = WalkTarget::States;

// A 5 x 5 floor with character 1 selected in its middle, (2, 0, 2).
class WalkTargetTest : public SoundBoardTest {
  protected:
    // Runs before each test body, so both checkpoints are already on the board when a test calls
    // StartLevel.
    WalkTargetTest() {
        board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }

    // Writes the party's active number directly, matching the character made with number 1. Tests
    // that go on to walk a path or press keys also call Select once the level has started.
    Player& Selected(Waypoint& tile) {
        Player& p = Character(1, tile);
        party->activePlayer = 1;
        return p;
    }
    WalkTarget& Marker(Player& p) { return *p.walkTarget; }
};

TEST_F(WalkTargetTest, AStepGoesToTheNeighbourInTheRoundedDirectionMirroredOntoTheWorld) {
    struct Case {
        glm::vec2 input;
        std::optional<glm::vec3> expected;  // where the marker ends; none when nothing qualifies
    };
    // Both axes are rounded and then negated: from (2, 0, 2), input (1, 0) leads to x = 1 and
    // input (0, 1) to z = 1. An input of 1.5 rounds to 2 and points at (0, 0, 2), which does exist
    // on this floor, so that row fails because of the distance and not for want of a tile.
    const Case cases[] = {
        {{1, 0}, glm::vec3(1, 0, 2)},
        {{-1, 0}, glm::vec3(3, 0, 2)},
        {{0, 1}, glm::vec3(2, 0, 1)},
        {{0, -1}, glm::vec3(2, 0, 3)},
        {{0.4f, 0.6f}, glm::vec3(2, 0, 1)},   // rounded to (0, 1)
        {{0.5f, -0.5f}, glm::vec3(2, 0, 2)},  // halves to even: (0, 0), the marker's own tile
        {{1.5f, 0}, std::nullopt},            // two tiles away is no neighbour
        {{1, 1}, std::nullopt},               // a diagonal is two steps on a plain floor
    };
    Floor(5, 5);
    Player& p = Selected(At(2, 0, 2));
    StartLevel(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.input));
        // Takes the marker off its tile, so each row starts from the character again. Without this
        // the second row would step back from (1, 0, 2) to (2, 0, 2) instead of reaching (3, 0,
        // 2).
        Marker(p).SwitchState(States::inactive);
        Marker(p).MoveTarget(c.input);
        if (!c.expected) {
            EXPECT_FALSE(Marker(p).followWaypoint);
            EXPECT_EQ(Marker(p).State, States::inactive);
            continue;
        }
        ASSERT_TRUE(Marker(p).followWaypoint) << "it starts from the character's tile";
        EXPECT_EQ(Marker(p).followWaypoint->position(), *c.expected);
        EXPECT_EQ(Marker(p).State, States::searchForTarget);
    }
    // The character still stands at (2, 0, 2), from where the same input would give (1, 0, 2).
    // Ending on (0, 0, 2) shows that the step is counted from the marker.
    Marker(p).followWaypoint = &At(1, 0, 2);
    Marker(p).MoveTarget({1, 0});
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(0, 0, 2)) << "later steps go on from the marker's tile";
    // MoveTarget only chooses the tile. The marker's object is placed there during the frame, so
    // its position is checked after a step.
    Step();
    EXPECT_EQ(Marker(p).gameObject().position(), glm::vec3(0, 0, 2))
        << "after all updates it sits on its tile";
}

TEST_F(WalkTargetTest, ADiagonalIsTakenWhenTheSearchReachesItInOneStep) {
    Floor(5, 5);
    Player& p = Selected(At(2, 0, 2));
    // The extra link makes (1, 0, 1) a direct neighbour. The same input finds nothing on a floor
    // without it, so what counts is the number of links and not the geometric distance.
    BoardBuilder::Link(At(2, 0, 2), At(1, 0, 1));
    Marker(p).MoveTarget({1, 1});
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(1, 0, 1));
}

TEST_F(WalkTargetTest, ABlockerOrNoTileLeavesTheMarkerWhereItIs) {
    Floor(3, 1);
    Player& p = Selected(At(1, 0, 0));
    Wall({1, 0, 0}, {0, 0, 0});
    Marker(p).SwitchState(States::inactive);
    Marker(p).MoveTarget({1, 0});
    EXPECT_FALSE(Marker(p).followWaypoint) << "blocked";
    EXPECT_EQ(Marker(p).State, States::inactive);
    Marker(p).MoveTarget({0, 1});
    EXPECT_FALSE(Marker(p).followWaypoint) << "no tile";
    // Input (-1, 0) points at (2, 0, 0), an existing tile with no wall in between. Only the
    // switched-off setting can keep the marker from moving.
    game->useWalkTargets = false;
    Marker(p).MoveTarget({-1, 0});
    EXPECT_FALSE(Marker(p).followWaypoint) << "markers not in use";
}

TEST_F(WalkTargetTest, TheSmallestHeightDifferenceWinsAndTiesGoToTheLowerLevel) {
    struct Case {
        float lower, upper;  // heights of the two candidates one step towards -x
        float expected;
    };
    // The start tile is at height 0. With -2 and 1 the differences are 2 and 1, so the upper tile
    // wins; with -1 and 2 the lower one does. The pairs -1, 1 and -3, 3 are ties, and both go to
    // the lower tile.
    const Case cases[] = {{-1, 1, -1}, {-2, 1, 1}, {-1, 2, -1}, {-3, 3, -3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<float>{c.lower, c.upper}));
        // Removes the previous row's tiles, which would otherwise stand at the same x and z and
        // compete as candidates.
        ClearBoard();
        Waypoint& from = Tile(2, 0, 0);
        // A second option on the start tile carries the link to the upper candidate, so both
        // candidates are one step away and only their heights decide.
        Waypoint& second = board.AddOption(G(from), Waypoint::TileType::Generic);
        BoardBuilder::Link(from, Tile(1, c.lower, 0));
        BoardBuilder::Link(second, Tile(1, c.upper, 0));
        Player& p = Selected(from);
        Marker(p).MoveTarget({1, 0});
        ASSERT_TRUE(Marker(p).followWaypoint);
        EXPECT_EQ(Marker(p).followWaypoint->position().y, c.expected);
    }
}

TEST_F(WalkTargetTest, APortalTakesTheMarkerToThePartnersDoorway) {
    Floor(5, 5);
    // Clears the place next to the doorway, so that the probe meets the portal there and not an
    // ordinary floor tile.
    engine.DestroyImmediate(At(1, 0, 2).gameObject());
    Waypoint& doorway = At(2, 0, 2);
    Waypoint& far = At(4, 0, 4);
    auto [near, partner] = board.Portals(G(doorway), G(far));
    (void)partner;
    {
        // The near portal stands one tile towards -x, where a probe finds it.
        Engine::Construction construction(engine);
        GameObject& portal = near->gameObject();
        portal.SetPosition({1, 0, 2});
        BoxCollider& slab = portal.AddComponent<BoxCollider>();
        slab.size = {1, BoardBuilder::kSlabHeight, 1};
        // Shifting the box down by half its height puts its top face level with the portal's own
        // position.
        slab.center = {0, -BoardBuilder::kSlabHeight / 2, 0};
        portal.SetLayer(board.tileLayer());
    }
    Player& p = Selected(doorway);
    Marker(p).MoveTarget({1, 0});
    // The marker ends on the floor option of the far tile at (4, 0, 4), where a character can be
    // sent, and not on the partner portal itself.
    EXPECT_EQ(Marker(p).followWaypoint.get(), &far);
}

TEST_F(WalkTargetTest, ProbingAlongTheSelectedCharactersOwnPathLeavesItsStepsIntact) {
    Floor(5, 5);
    Player& p = Selected(At(2, 0, 2));
    StartLevel(1);
    Select(p);
    p.PathRequest(&At(2, 0, 4), true);
    ASSERT_EQ(Marker(p).followWaypoint.get(), &At(2, 0, 4));
    // Copied by value before the probe, because (2, 0, 3) is both a step of the requested path and
    // the tile the probe is about to reach. The neighbour search must not leave a different next
    // position in it.
    const glm::vec3 step = At(2, 0, 3).nextTilePosition;
    Marker(p).MoveTarget({0, 1});
    ASSERT_EQ(Marker(p).followWaypoint.get(), &At(2, 0, 3));
    EXPECT_EQ(At(2, 0, 3).nextTilePosition, step);
    // Waits for the walk to begin before waiting for it to end. The second wait alone could be
    // satisfied at once by a moveComplete that is still true from before the walk.
    ASSERT_TRUE(RunUntil([&] { return !p.moveComplete; }));
    ASSERT_TRUE(RunUntil([&] { return p.moveComplete; }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(2, 0, 4)) << "the walk was not taken for a moved tile";
}

TEST_F(WalkTargetTest, ConfirmingSendsTheSelectedCharacterToTheMarkersTile) {
    Floor(3, 3);
    Player& p = Selected(At(1, 0, 1));
    Marker(p).ConfirmTarget();
    EXPECT_TRUE(p.thePath.empty()) << "no tile";
    // The marker is on the character's own tile, so confirming makes no path. The next tile, (0,
    // 0, 1), is one step away and does become the target.
    Marker(p).followWaypoint = &At(1, 0, 1);
    Marker(p).ConfirmTarget();
    EXPECT_TRUE(p.thePath.empty()) << "it stands there";
    Marker(p).followWaypoint = &At(0, 0, 1);
    // Set before confirming, so that the last check can tell whether the request changed the
    // marker's state.
    Marker(p).SwitchState(States::searchForTarget);
    Marker(p).ConfirmTarget();
    EXPECT_EQ(p.TargetWaypoint(), &At(0, 0, 1));
    EXPECT_EQ(Marker(p).State, States::searchForTarget) << "the request leaves the marker as it was";
}

TEST_F(WalkTargetTest, KeysStepTheMarkerOncePerPressAndConfirmWhileTapsMayMoveTheParty) {
    InputSystem& input = engine.System<InputSystem>();
    ASSERT_TRUE(input.LoadBindings(TRIO_CONTENT_DIR "/input/bindings.json"));
    input.SetCategoryEnabled("InGame", true);
    Floor(5, 5);
    Player& p = Selected(At(2, 0, 2));
    StartLevel(1);
    Select(p);
    // Queues one change and runs a frame, so that the input system has handled it by the time the
    // next line looks at the marker. A full press takes two calls, down and up.
    auto key = [&](Key k, bool down) {
        input.Queue(InputEvent::KeyChange(k, down));
        Step();
    };
    key(Key::D, true);
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(1, 0, 2));
    Step(10);
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(1, 0, 2)) << "held: one step";
    key(Key::D, false);
    key(Key::W, true);
    key(Key::W, false);
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(1, 0, 1));

    // In normal mode, A would move the marker back from (1, 0, 1) and F would send the character
    // to it. Both keys are pressed and released here, so that F can count as a new press once the
    // mode is normal again.
    party->inputMode = PlayerManager::InputModes::justBreakables;
    key(Key::A, true);
    key(Key::A, false);
    key(Key::F, true);
    key(Key::F, false);
    EXPECT_EQ(Marker(p).followWaypoint.get(), &At(1, 0, 1)) << "taps may only break pots";
    EXPECT_TRUE(p.thePath.empty());

    party->inputMode = PlayerManager::InputModes::normal;
    key(Key::F, true);
    EXPECT_EQ(p.TargetWaypoint(), &At(1, 0, 1));
}

// The body's animation events.

class AnimationEventsTest : public WalkTargetTest {
  protected:
    // Adds the component to the body object, not to the character's root, and fills in the event
    // paths by hand. No path is set for the laser surface, which the surface test below relies on.
    PlayerAnimationEvents& Events(Player& p) {
        Engine::Construction construction(engine);
        PlayerAnimationEvents& events = p.playerMovement->AddComponent<PlayerAnimationEvents>();
        events.footstepStone = "event:/SFX/InGame/Footstep Stone";
        events.footstepWood = "event:/SFX/InGame/Footstep Wood";
        events.footstepSnow = "event:/SFX/InGame/Footstep Snow";
        events.hop = "event:/SFX/InGame/Hop";
        events.characterHit = "event:/SFX/InGame/Character Hit";
        return events;
    }
};

TEST_F(AnimationEventsTest, EventsFindTheirCharacterAboveTheBody) {
    Floor(1, 1);
    Player& p = Selected(At(0, 0, 0));
    EXPECT_EQ(Events(p).player.get(), &p);
}

TEST_F(AnimationEventsTest, AHopSoundsThreeTimesInFour) {
    Floor(1, 1);
    Player& p = Selected(At(0, 0, 0));
    PlayerAnimationEvents& events = Events(p);
    Random::SetSeed(7);
    int expected = 0;
    // Works out the expected count by making the same draws from the same seed: a hop is silent
    // when the draw from 0 to 3 gives 3. This holds only while PlayHop draws exactly once per call
    // and nothing else draws in between. The loose bounds of 120 and 200 around the likely 150
    // catch a generator that hardly varies.
    for (int i = 0; i < 200; ++i)
        if (Random::Range(0, 4) != 3) ++expected;
    Random::SetSeed(7);
    // Started hands over the sounds begun since its last call and forgets them. Calling it here
    // drops anything left from the setup, so the count below covers the hops alone.
    Started();
    for (int i = 0; i < 200; ++i) events.PlayHop();
    const size_t hops = Started().size();
    EXPECT_EQ(hops, static_cast<size_t>(expected));
    EXPECT_LT(hops, 200u);
    EXPECT_GT(hops, 120u);
}

TEST_F(AnimationEventsTest, TheLeverEventPullsOnlyAnUnpulledLeverThatIsTheNextTile) {
    // Counts the calls and still passes them to the real lever, so that its activated state
    // changes as in play. The second event needs that state to see that the lever has already been
    // pulled.
    struct CountingLever : Lever {
        int pulls = 0;
        void ActivateTile(bool activate) override {
            ++pulls;
            Lever::ActivateTile(activate);
        }
    };
    Tile(0, 0, 0);
    BoardBuilder::TileDesign bare;
    // The tile is built without options, so the counting lever added below is the only one on it.
    bare.options.clear();
    WaypointGlobals& tile = board.Tile({1, 0, 0}, bare);
    CountingLever* lever = nullptr;
    {
        Engine::Construction construction(engine);
        lever = &tile.gameObject().AddComponent<CountingLever>();
        lever->tileOption = Waypoint::TileType::Lever;
    }
    Player& p = Selected(At(0, 0, 0));
    PlayerAnimationEvents& events = Events(p);
    events.TriggerLever();
    EXPECT_EQ(lever->pulls, 0) << "no path";
    p.thePath = {&At(0, 0, 0)};
    events.TriggerLever();
    EXPECT_EQ(lever->pulls, 0) << "the next tile is no lever";
    // The front of the path is the next tile. The path stays the same for both events, so the
    // single pull comes from the lever's state and not from a path that has moved on.
    p.thePath = {lever};
    events.TriggerLever();
    events.TriggerLever();
    EXPECT_EQ(lever->pulls, 1);
    EXPECT_TRUE(lever->activated);
}

TEST_F(AnimationEventsTest, AFootstepSoundsTheSurfaceOfTheMasterTile) {
    using S = WaypointGlobals::SurfaceTypes;
    struct Case {
        S surface;
        // An empty list means that no sound may start at all, not that the surface is left
        // unchecked.
        std::vector<std::string> sounds;
    };
    const Case cases[] = {{S::Stone, {"event:/SFX/InGame/Footstep Stone"}},
                          {S::Wood, {"event:/SFX/InGame/Footstep Wood"}},
                          {S::Snow, {"event:/SFX/InGame/Footstep Snow"}},
                          {S::Laser, {}}};  // its path is not set
    Floor(1, 1);
    Player& p = Selected(At(0, 0, 0));
    PlayerAnimationEvents& events = Events(p);
    for (const Case& c : cases) {
        G(At(0, 0, 0)).SurfaceType = c.surface;
        Started();
        events.PlayFootstep();
        EXPECT_EQ(Started(), c.sounds) << static_cast<int>(c.surface);
    }
    // Stopping the level leaves the character without a master tile. The footstep must then stay
    // silent instead of reading a surface through a missing tile.
    p.StopLevel();
    events.PlayFootstep();
    EXPECT_TRUE(Started().empty()) << "no master tile";
}

TEST_F(AnimationEventsTest, BoostEventsCarryTheBoosterAndLockOffFreesTheTile) {
    Floor(2, 1);
    Player& booster = Character(2, At(1, 0, 0));
    Player& p = Selected(At(0, 0, 0));
    PlayerAnimationEvents& events = Events(p);
    p.myBooster = {&booster};
    Started();
    events.BoostedOn();
    EXPECT_EQ(booster.playerState, PlayerStates::Sitting_Boosting);
    EXPECT_EQ(Started(), std::vector<std::string>{"event:/SFX/InGame/Character Hit"});
    events.BoostedOff();
    EXPECT_EQ(booster.playerState, PlayerStates::Sitting);
    EXPECT_TRUE(p.myBooster.empty());

    // Blocked by hand on the tile where the boosted character stands. The booster is on (1, 0, 0),
    // so this shows whose tile the event frees.
    G(At(0, 0, 0)).walkable = false;
    events.BoosterLockOff();
    EXPECT_TRUE(G(At(0, 0, 0)).walkable);

    p.anim->SetInteger("DoorPress", 2);
    events.DisableButtonPress();
    EXPECT_EQ(p.anim->GetInteger("DoorPress"), 0);
    events.PlaySoundEffect("event:/SFX/InGame/Tap");
    // The list was last emptied after BoostedOn, so an exact match also shows that BoostedOff,
    // BoosterLockOff and DisableButtonPress started no sound.
    EXPECT_EQ(Started(), std::vector<std::string>{"event:/SFX/InGame/Tap"});
}

TEST_F(AnimationEventsTest, FootstepsSoundStoneOnStoneAndWoodOnEverythingElse) {
    using S = WaypointGlobals::SurfaceTypes;
    Floor(1, 1);
    Player& p = Selected(At(0, 0, 0));
    Footsteps* steps = nullptr;
    {
        Engine::Construction construction(engine);
        steps = &p.playerMovement->AddComponent<Footsteps>();
    }
    EXPECT_EQ(steps->myPlayer.get(), &p);
    for (S surface : {S::Stone, S::Wood, S::Snow, S::Laser}) {
        G(At(0, 0, 0)).SurfaceType = surface;
        // The previous surface left a path behind, so it is cleared to test the silent case again.
        // The two surface values are still updated without a path, and only the sound is skipped.
        steps->m_EventPath.clear();
        audio.ClearEventLog();
        steps->PlayFootstepSound();
        EXPECT_TRUE(audio.eventLog().empty()) << "no event path";
        // There are just two outcomes: stone gives Stone 1 and Wood 0, while wood, snow and laser
        // all give Stone 0 and Wood 1.
        const bool stone = surface == S::Stone;
        EXPECT_EQ(steps->m_Stone, stone ? 1.0f : 0.0f);
        EXPECT_EQ(steps->m_Wood, stone ? 0.0f : 1.0f);

        steps->m_EventPath = "event:/SFX/InGame/Footstep";
        steps->PlayFootstepSound();
        ASSERT_FALSE(audio.eventLog().empty());
        const AudioLogEntry& start = audio.eventLog().back();
        EXPECT_EQ(start.kind, AudioLogEntry::Kind::Start);
        EXPECT_TRUE(start.positional);
        std::vector<std::pair<std::string, float>> expected = {{"Stone", stone ? 1.0f : 0.0f},
                                                               {"Wood", stone ? 0.0f : 1.0f}};
        // Sorted in a copy because the log is read-only here and the order in which the parameters
        // were set does not matter. The expected list is already in name order.
        std::vector<std::pair<std::string, float>> got = start.parameters;
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

}  // namespace
}  // namespace trio::test
