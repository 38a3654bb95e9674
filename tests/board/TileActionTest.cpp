// Tile actions: the steps that are not plain walks, with the body's own
// animation controller and events — their order, their timing, the tiles and
// characters they hand over, levers, collapsing bridges and laser platforms.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board/PlayerAnimationEvents.h"
#include "board/PlayerInvariants.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Math.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "services/AudioManager.h"
#include "support/BoardTest.h"

namespace trio::test {
namespace {

using PS = PlayerStates;

// Fixture for the tile action tests. A test lays its tiles, adds characters with Animated() or
// Character(), calls StartLevel() with their number, then asks for paths and steps frames until a
// condition holds. The constructor and Reset() both go through Sections(), so after either one
// start and next point at checkpoints of the present board.
class TileActionTest : public BoardTest {
  protected:
    TileActionTest() { Sections(); }

    // The level start and one checkpoint to play for.
    void Sections() {
        start = &board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        next = &board.AddCheckpoint(Checkpoint::CheckpointModes::runes, {});
    }
    // Lets one test play several cases at the same coordinates. Sections() has to come after
    // ClearBoard(), as it points start and next at newly added checkpoints; other pointers and
    // references into the old board must not be used after this call.
    void Reset() {
        ClearBoard();
        Sections();
    }
    // A character whose body animations call the game's event operations.
    Player& Animated(int number, Waypoint& tile) {
        // Character() alone gives a body without PlayerAnimationEvents; the component is added
        // here, to the playerMovement object. The Construction object stays in scope until the
        // return, so it is in force while the component is added.
        Player& p = Character(number, tile);
        Engine::Construction construction(engine);
        p.playerMovement->AddComponent<PlayerAnimationEvents>();
        return p;
    }
    // Walks p to target and records, for each tile reached, how long the step
    // to it took (from the start of the walk for the first).
    struct Arrival {
        Waypoint* tile;
        PS method;
        double seconds;
    };
    // Asks for the path, then compares the character's current tile with the planned ones after
    // each frame. The first planned tile counts as the one it stands on, so a full walk gives one
    // arrival fewer than the path has tiles. An empty path gives no arrivals, and running out of
    // time gives only those reached so far.
    std::vector<Arrival> Walk(Player& p, Waypoint& target, double limit = 15) {
        p.PathRequest(&target, true);
        std::vector<Arrival> arrivals;
        // A copy, so the indexes below keep their meaning whatever happens to the character's own
        // path during the walk.
        const WaypointList planned = p.thePath;
        if (planned.empty()) return arrivals;
        size_t reached = 0;
        bool started = false;
        double since = 0;
        // The limit is turned into frames at 60 a second, so the default 15 s is 900 frames. The
        // loop ends as soon as the last planned tile is the current one, which may be before the
        // walk itself has finished.
        for (int frame = 0; frame < static_cast<int>(limit * 60) && reached + 1 < planned.size(); ++frame) {
            Step();
            // Timing begins in the first frame after which moveComplete is false, so a delay
            // between the request and the start of the walk is not charged to the first step.
            if (!started && !p.moveComplete) {
                started = true;
                since = Time::time();
            }
            if (!started) continue;
            // Several steps may end in one frame (a teleport takes none).
            for (size_t i = reached + 1; i < planned.size(); ++i) {
                if (p.currentWaypoint.get() != planned[i].get()) continue;
                // When several tiles were passed in one frame, the first takes all the time since
                // the last arrival and the rest take zero. With reached at 1 and the character
                // found on tile 3, tile 2 gets the elapsed time and tile 3 gets 0, which is how a
                // teleport shows up.
                for (size_t k = reached + 1; k <= i; ++k) {
                    arrivals.push_back(
                        {planned[k].get(), static_cast<PS>(planned[k]->moveMethod), Time::time() - since});
                    since = Time::time();
                }
                reached = i;
                break;
            }
        }
        return arrivals;
    }
    static std::string Name(PS state) { return std::string(EnumName(state)); }
    int Characters() const {
        int count = 0;
        for (const Ref<Player>& slot : party->player) count += slot ? 1 : 0;
        return count;
    }

    Checkpoint* start = nullptr;
    Checkpoint* next = nullptr;
};

// Each case lays out a board on which the path must consist of the listed moves. The walk is then
// checked step by step for method and length, and at the end for a character left in a clean
// resting state: on the target, no action id, not boosted.
TEST_F(TileActionTest, EachMoveMethodTakesItsTimeAndEndsOnItsTile) {
    struct Step {
        PS method;
        double seconds;  // the step's length, give or take a few frames
    };
    struct Case {
        const char* what;
        // Run inside the loop, not while the table is made, so each case builds on a board that
        // Reset() has just cleared.
        std::function<std::pair<Waypoint*, Waypoint*>()> build;  // walker's tile, target
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"hop onto a character, jump to the next, hop down",
         [&] {
             // Characters 2 and 3 stand on the two middle tiles of four, so the only way along the
             // row is over them: up onto x=1, across to x=2, down to x=3.
             for (float x = 0; x < 4; ++x) Tile(x, 0, 0);
             Animated(2, At(1, 0, 0));
             Animated(3, At(2, 0, 0));
             return std::pair{&At(0, 0, 0), &At(3, 0, 0)};
         },
         {{PS::HopUp, 1.1}, {PS::JumpToNext, 0.85}, {PS::HopDown, 0.4}}},
        {"a ladder one level up",
         [&] {
             // A tile before the foot, so the climb is the second step and is timed from the
             // arrival at the foot, not from the start of the walk.
             Tile(0, 0, -1);
             auto [foot, top] = board.Ladder({0, 0, 0}, {0, 1, 1});
             (void)foot;
             return std::pair{&At(0, 0, -1), top};
         },
         {{PS::Walking, 0.3}, {PS::LadderUp1, 1.65}}},
        {"a ladder two levels up",
         [&] {
             Tile(0, 0, -1);
             auto [foot, top] = board.Ladder({0, 0, 0}, {0, 2, 1});
             (void)foot;
             return std::pair{&At(0, 0, -1), top};
         },
         {{PS::Walking, 0.3}, {PS::LadderUp2, 2.65}}},
        {"a ladder one level down",
         [&] {
             // The walker starts on the ladder top itself, so the climb down is the first and only
             // step.
             auto [foot, top] = board.Ladder({0, 0, 0}, {0, 1, 1});
             return std::pair{top, foot};
         },
         {{PS::LadderDown1, 1.65}}},
        {"a ladder two levels down",
         [&] {
             auto [foot, top] = board.Ladder({0, 0, 0}, {0, 2, 1});
             return std::pair{top, foot};
         },
         {{PS::LadderDown2, 2.65}}},
        {"onto a character and on up a level",
         [&] {
             Tile(0, 0, 0);
             Tile(1, 0, 0);
             // The target is one level above the occupied tile, so the character at x=1 serves as
             // the step up to it.
             Tile(2, 1, 0);
             Animated(2, At(1, 0, 0));
             return std::pair{&At(0, 0, 0), &At(2, 1, 0)};
         },
         {{PS::HopUp, 1.1}, {PS::BoostUp, 1.55}}},
        {"down a level onto a character and off it",
         [&] {
             Tile(0, 1, 0);
             Tile(1, 0, 0);
             Tile(2, 0, 0);
             Animated(2, At(1, 0, 0));
             return std::pair{&At(0, 1, 0), &At(2, 0, 0)};
         },
         {{PS::BoostDown, 1.65}, {PS::HopDown, 0.4}}},
        {"onto a weighted platform",
         [&] {
             Moveable& m = GameObject::Create("Platform").AddComponent<Moveable>();
             // This type on the tile's moveable is what the case is about: the step onto the tile
             // is then expected as HopOver and not as Walking, though both tiles are at the same
             // height.
             m.moveableType = MoveableTypes::WeightedPlatform;
             Tile(0, 0, 0);
             Design design;
             design.moveable = &m;
             Tile(1, 0, 0, design);
             return std::pair{&At(0, 0, 0), &At(1, 0, 0)};
         },
         {{PS::HopOver, 0.8}}},
        {"through a portal pair",
         [&] {
             Tile(-1, 0, 0);
             Design doorway;
             // The doorway tiles start without options of their own; Portals() then joins the two.
             doorway.options = {};
             WaypointGlobals& a = board.Tile({0, 0, 0}, doorway);
             WaypointGlobals& b = board.Tile({5, 0, 0}, doorway);
             board.Portals(a, b);
             Tile(6, 0, 0);
             return std::pair{&At(-1, 0, 0), &At(6, 0, 0)};
         },
         {{PS::Walking, 0.3}, {PS::Walking, 0.02}, {PS::Teleport, 0}, {PS::Walking, 0.3}}},
    };
    for (const Case& c : cases) {
        auto [from, to] = c.build();
        // Number 1 is left free by the builders, which use 2 and 3 for the characters in the way.
        // The walker is added before StartLevel(), so Characters() counts it too.
        Player& p = Animated(1, *from);
        StartLevel(Characters());
        Run(0.5);
        std::vector<Arrival> arrivals = Walk(p, *to);
        // Has to stop the test on a mismatch, since the loop below indexes c.steps by the number
        // of arrivals.
        ASSERT_EQ(arrivals.size(), c.steps.size()) << c.what;
        for (size_t i = 0; i < arrivals.size(); ++i) {
            EXPECT_EQ(Name(arrivals[i].method), Name(c.steps[i].method)) << c.what << " step " << i;
            EXPECT_NEAR(arrivals[i].seconds, c.steps[i].seconds, 0.1)
                << c.what << " step " << i << " " << Name(arrivals[i].method);
        }
        // Walk() returns on the last change of tile, when the body may still be moving, so the
        // resting state is checked only after the walk has ended for the character and for the
        // party.
        ASSERT_TRUE(RunUntil([&] { return p.moveComplete && party->playersMoving == 0; })) << c.what;
        EXPECT_EQ(p.currentWaypoint.get(), to) << c.what;
        EXPECT_LT(glm::distance(p.playerMovement->position(), to->position()), 0.05f) << c.what;
        // The id goes back to zero when the step's sequence is over.
        EXPECT_EQ(p.tileActionSequence, 0u) << c.what;
        EXPECT_FALSE(p.boostedMode) << c.what;
        Reset();
    }
}

// Character 1 crosses the row over 2 and 3. Its myBooster list is followed through the whole walk:
// one entry from the hop, two at the start of the jump, one again once the jump has left the first
// booster, none after the hop down.
TEST_F(TileActionTest, AStackIsRecordedOnTheBoosterWhileTheClimberStandsOnIt) {
    for (float x = 0; x < 4; ++x) Tile(x, 0, 0);
    Player& lower = Animated(2, At(1, 0, 0));
    Player& middle = Animated(3, At(2, 0, 0));
    Player& p = Animated(1, At(0, 0, 0));
    StartLevel(3);
    Run(0.5);
    // Both boosters sit before the walk begins, so the change to Sitting_Boosting and back to
    // Sitting can be told apart from their own idling.
    lower.SwitchPlayerState(PS::Sitting, false);
    middle.SwitchPlayerState(PS::Sitting, false);
    p.PathRequest(&At(3, 0, 0), true);

    ASSERT_TRUE(RunUntil([&] { return p.playerState == PS::HopUp; }));
    EXPECT_TRUE(p.boostedMode);
    ASSERT_EQ(p.myBooster.size(), 1u);
    EXPECT_EQ(p.myBooster[0].get(), &lower);
    // The booster takes the weight in the middle of the step: its state changes while the
    // climber's current tile is still the one it hopped from.
    ASSERT_TRUE(RunUntil([&] { return lower.playerState == PS::Sitting_Boosting; }));
    EXPECT_TRUE(lower.anim->GetBool("Boosting"));
    EXPECT_EQ(p.currentWaypoint.get(), &At(0, 0, 0)) << "the climber lands before it arrives";

    ASSERT_TRUE(RunUntil([&] { return p.playerState == PS::JumpToNext; }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(1, 0, 0));
    ASSERT_EQ(p.myBooster.size(), 2u) << "the next booster joins the list at the start of the jump";
    ASSERT_TRUE(RunUntil([&] { return middle.playerState == PS::Sitting_Boosting; }));
    EXPECT_EQ(lower.playerState, PS::Sitting) << "let go when the jump left it";
    EXPECT_FALSE(lower.anim->GetBool("Boosting"));
    ASSERT_EQ(p.myBooster.size(), 1u);
    EXPECT_EQ(p.myBooster[0].get(), &middle);
    // playerUsing holds a character's number. It stays 2, the booster's, though character 1 has
    // stood on the tile and gone on.
    EXPECT_EQ(G(At(1, 0, 0)).playerUsing, 2) << "the tile keeps the booster";

    ASSERT_TRUE(RunUntil([&] { return p.playerState == PS::HopDown; }));
    ASSERT_TRUE(RunUntil([&] { return middle.playerState == PS::Sitting; }));
    EXPECT_TRUE(p.myBooster.empty());
    EXPECT_FALSE(p.boostedMode);
    ASSERT_TRUE(RunUntil([&] { return p.moveComplete; }));
    EXPECT_EQ(p.currentWaypoint.get(), &At(3, 0, 0));
    // The climber's path must leave no trace on the boosters' tiles: they are still walkable and
    // reserved by nobody.
    for (float x = 1; x < 3; ++x) {
        EXPECT_TRUE(G(At(x, 0, 0)).walkable) << x;
        EXPECT_EQ(G(At(x, 0, 0)).playerPathUsing, 0) << x;
    }
}

// The hop covers only the first part of the step. The action runs for about 0.3 s and then ends
// without changing the current tile; ordinary movement carries the body the rest of the way, and
// its arrival is what takes the step.
TEST_F(TileActionTest, HopDownHandsTheStepBackToTheWalk) {
    Tile(0, 0, 0);
    Tile(1, 0, 0);
    Tile(2, 0, 0);
    Animated(2, At(1, 0, 0));
    Player& p = Animated(1, At(0, 0, 0));
    StartLevel(2);
    Run(0.5);
    p.PathRequest(&At(2, 0, 0), true);
    ASSERT_TRUE(RunUntil([&] { return p.playerState == PS::HopDown; }));
    const double hopStart = Time::time();
    EXPECT_TRUE(p.TileActionRunning());
    // Normal movement is already on during the hop, so the body keeps going towards the tile when
    // the action ends.
    EXPECT_EQ(p.movementType, Player::MovementTypes::normalMovement);
    ASSERT_TRUE(RunUntil([&] { return !p.TileActionRunning(); }));
    EXPECT_NEAR(Time::time() - hopStart, 0.3, 0.02);
    EXPECT_EQ(p.tileActionSequence, 0u);
    EXPECT_EQ(p.currentWaypoint.get(), &At(1, 0, 0)) << "no arrival of its own";
    EXPECT_TRUE(p.anim->GetBool("Walk"));
    EXPECT_FALSE(p.anim->GetBool("UseBoost"));
    EXPECT_FLOAT_EQ(p.speed, party->playerSpeed);
    // The body must be more than 0.045 from the tile here; were it already there, the test could
    // not tell the hop's end from the arrival.
    const float left = glm::distance(p.playerMovement->position(), At(2, 0, 0).position());
    EXPECT_GT(left, 0.045f) << "still on its way when the hop ends";
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == &At(2, 0, 0); }, 1));
    EXPECT_LT(glm::distance(p.playerMovement->position(), At(2, 0, 0).position()), 0.05f)
        << "the body's arrival takes the step";
}

// The IntoBoosted climb is chosen both for a character and for a raised lever on the ladder top,
// but only the character may leave the climber in boostedMode, since a lever is no booster to hop
// off from.
TEST_F(TileActionTest, ALadderStepEndsBoostedOnlyOnACharacter) {
    struct Case {
        const char* what;
        int occupant;  // on the ladder top
        bool lever;    // the ladder top is a raised lever
        PS method;
        bool boosted;
    };
    const Case cases[] = {
        {"a plain ladder", 0, false, PS::LadderUp1, false},
        {"onto a character", 2, false, PS::LadderUp1_IntoBoosted, true},
        {"onto a raised lever", 0, true, PS::LadderUp1_IntoBoosted, false},
    };
    for (const Case& c : cases) {
        // The climb's far end is the lever option itself when the top is a lever.
        Design footDesign;
        // The tiles are designed by hand and not with board.Ladder(), because the top has to be
        // able to be a lever. The first option, the ladder foot, is the one the climb starts from.
        footDesign.options = {TileType::LadderBottom, TileType::Generic};
        Design topDesign;
        topDesign.options = {c.lever ? TileType::Lever : TileType::LadderTop};
        WaypointGlobals& foot = board.Tile({0, 0, 0}, footDesign);
        WaypointGlobals& top = board.Tile({0, 1, 1}, topDesign);
        Waypoint& climb = *foot.waypointOptions.front();
        Waypoint& topEnd = *top.waypointOptions.front();
        BoardBuilder::Link(climb, topEnd);
        if (c.occupant) Animated(c.occupant, topEnd);
        Player& p = Animated(1, climb);
        StartLevel(c.occupant ? 2 : 1);
        Run(0.5);
        p.PathRequest(&topEnd, true);
        ASSERT_EQ(Methods(p.thePath).back(), c.method) << c.what;
        // Compares the tile's globals and not the option, so the check runs in the frame when the
        // climber's tile becomes the top, whichever option it stands on.
        ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint->globals.get() == &top; })) << c.what;
        EXPECT_EQ(p.boostedMode, c.boosted) << c.what;
        // By the time the climber belongs to the top tile the pull has already happened.
        if (c.lever) {
            EXPECT_TRUE(topEnd.activated) << c.what;
        }
        Reset();
    }
}

// Plays the same hop onto a lever twice. With the event component the pull reaches the lever;
// without it the step must still run to its end and leave the lever as it was.
TEST_F(TileActionTest, ALeverIsHeldForTheStepAndPulledOnlyByTheBodysEvent) {
    for (bool events : {true, false}) {
        Tile(0, 0, 0);
        Tile(1, 0, 0, TileType::Lever);
        Tile(2, 0, 0);
        // At() gives a plain Waypoint, so the cast also checks that the tile was really built as a
        // Lever.
        auto* lever = dynamic_cast<Lever*>(&At(1, 0, 0));
        ASSERT_NE(lever, nullptr);
        Player& p = events ? Animated(1, At(0, 0, 0)) : Character(1, At(0, 0, 0));
        StartLevel(1);
        Run(0.5);
        p.PathRequest(&At(1, 0, 0), true);
        // A raised lever is hopped onto with HopUp, as a character is, though nobody stands on the
        // tile.
        ASSERT_EQ(Methods(p.thePath), std::vector<PS>{PS::HopUp});
        ASSERT_TRUE(RunUntil([&] { return p.playerState == PS::HopUp; }));
        EXPECT_EQ(G(*lever).playerUsing, 1) << "taken at the start of the step";
        ASSERT_EQ(p.leversTriggered.size(), 1u);
        EXPECT_EQ(p.leversTriggered[0].get(), lever);
        EXPECT_FALSE(lever->activated);
        EXPECT_TRUE(p.anim->GetBool("IntoBoosted"));

        // The landing swaps one animator flag for the other: IntoBoosted is set for the hop and
        // goes off once Lever is on. The lever is still not activated at this point.
        ASSERT_TRUE(RunUntil([&] { return p.anim->GetBool("Lever"); })) << events;
        EXPECT_FALSE(p.anim->GetBool("IntoBoosted"));
        EXPECT_FALSE(lever->activated) << "not before the pull";
        ASSERT_TRUE(RunUntil([&] { return p.moveComplete; })) << events;
        EXPECT_EQ(lever->activated, events) << "only the animation event pulls it";
        EXPECT_FALSE(p.boostedMode);
        EXPECT_FALSE(p.anim->GetBool("Lever"));
        Reset();
    }
}

// The deck collapses while the character is on it, and stopTarget becomes the end it has not come
// from. Crossing from a gives "CollapseR" with b as stopTarget; crossing from b gives "CollapseL"
// with a.
TEST_F(TileActionTest, ACollapsingBridgeGivesWayTowardsTheEndTheCharacterCameFrom) {
    struct Case {
        const char* what;
        bool fromStart;  // else from the end
        bool stopOnIt;   // the walk ends on the bridge
        const char* trigger;
    };
    const Case cases[] = {
        {"crossed from its start", true, false, "CollapseR"},
        {"crossed from its end", false, false, "CollapseL"},
        {"left on it, from its start", true, true, "CollapseR"},
        {"left on it, from its end", false, true, "CollapseL"},
    };
    for (const Case& c : cases) {
        Waypoint& a = Tile(0, 0, 0);
        Waypoint& b = Tile(2, 0, 0);
        CollapseBridge& bridge = board.Bridge({1, 0, 0}, a, b);
        Waypoint& deck = At(1, 0, 0);
        Waypoint& from = c.fromStart ? a : b;
        Waypoint& far = c.fromStart ? b : a;
        // Preset to the wrong end so the later check can pass only if the crossing itself sets
        // stopTarget.
        bridge.stopTarget = c.fromStart ? &a : &b;  // the opposite of what the crossing makes it
        Player& p = Animated(1, from);
        StartLevel(1);
        p.PathRequest(c.stopOnIt ? &deck : &far, true);
        ASSERT_TRUE(RunUntil([&] { return deck.activated; })) << c.what;
        EXPECT_EQ(bridge.stopTarget.get(), &far) << c.what;
        EXPECT_FALSE(G(deck).walkable) << c.what;
        // Gives the animator two frames to take up the trigger before its state is read.
        Step(2);
        EXPECT_EQ(deck.activatedAnimator->GetCurrentStateInfo(0).name, c.trigger) << c.what;
        // The wait is for the far end in all four cases. With stopOnIt the path ends on the deck,
        // yet the character may not stay there and is taken on to stopTarget; the deck is then
        // free of it but stays unwalkable.
        ASSERT_TRUE(RunUntil([&] { return p.moveComplete && p.currentWaypoint.get() == &far; })) << c.what;
        EXPECT_EQ(G(deck).playerUsing, 0) << c.what;
        EXPECT_FALSE(G(deck).walkable) << c.what;
        Reset();
    }
}

// Opens and closes the platforms of character 1 through OpenLaserPlatforms() and reads the result
// from three places: the activated flags, the audio event log and the animator flags. The platform
// of character 2 in the same checkpoint shows which ones are passed over.
TEST_F(TileActionTest, LaserPlatformsOpenOneByOneAndSoundOnlyAfterTheFirstTwoSeconds) {
    AudioSystem& audio = engine.System<AudioSystem>();
    ASSERT_TRUE(audio.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json"));
    {
        Engine::Construction construction(engine);
        GameObject::Create("Audio").AddComponent<AudioManager>();
    }
    // Each laser sound started, with its pitch.
    auto laserSounds = [&] {
        std::vector<std::string> out;
        for (const AudioLogEntry& entry : audio.eventLog()) {
            if (entry.kind != AudioLogEntry::Kind::Start || entry.path.find("Laser") == std::string::npos)
                continue;
            std::string text = entry.path;
            // Values are written as whole tenths, so a float such as 0.4 becomes 4 and the strings
            // can be compared exactly.
            for (const auto& [name, value] : entry.parameters)
                text += " " + name + "=" + std::to_string(math::RoundHalfToEven(value * 10));
            out.push_back(text);
        }
        // Clearing here makes each call report only what was started since the call before it.
        audio.ClearEventLog();
        return out;
    };
    // The order of these three calls sets the places in the checkpoint's list: first is 0, others
    // 1, second 2. The pitch goes by that place, so second sounds at 2 * 0.2 = 0.4 even though
    // others is skipped.
    LaserPlatform& first = board.LaserPlatformTile({1, 0, 0}, 1, *next);
    LaserPlatform& others = board.LaserPlatformTile({1, 0, 1}, 2, *next);
    LaserPlatform& second = board.LaserPlatformTile({2, 0, 0}, 1, *next);
    // The character stands on second, which is what lets the closing of that platform set its
    // "Laser" flag at the end.
    Player& p = Animated(1, second);
    p.LaserOpenSound = "event:/SFX/InGame/Laser Open";
    p.LaserCloseSound = "event:/SFX/InGame/Laser Close";
    // Restarts the level's clock: the opening below falls within the first two seconds, the
    // closing after a further Run(2) falls past them.
    engine.clock().LevelLoaded();
    StartLevel(1);
    ASSERT_EQ(next->laserPlatforms.size(), 3u) << "each platform joins its checkpoint when it starts";

    // Within the first two seconds: silent.
    p.StartSequence(p.OpenLaserPlatforms(true));
    Run(0.25);
    EXPECT_TRUE(first.activated);
    EXPECT_TRUE(second.activated);
    EXPECT_FALSE(others.activated) << "another character's platform";
    EXPECT_TRUE(laserSounds().empty());

    Run(2);
    p.StartSequence(p.OpenLaserPlatforms(false));
    // Samples between the closings: after 0.05 s both are open, after 0.12 s only first is closed,
    // after 0.22 s both are. The platform of character 2 costs no extra 0.1 s.
    Run(0.05);
    EXPECT_TRUE(first.activated);
    Run(0.07);
    EXPECT_FALSE(first.activated);
    EXPECT_TRUE(second.activated) << "0.1 s apart";
    Run(0.1);
    EXPECT_FALSE(second.activated);
    // Pitch in tenths: 0.2 per position in the checkpoint's list.
    EXPECT_EQ(laserSounds(), (std::vector<std::string>{"event:/SFX/InGame/Laser Close Pitch=0",
                                                       "event:/SFX/InGame/Laser Close Pitch=4"}));
    EXPECT_EQ(first.activatedAnimator->GetBool("Open"), false);

    // Closing what is closed plays nothing; the platform stood on sets "Laser".
    p.StartSequence(p.OpenLaserPlatforms(false));
    Run(0.3);
    EXPECT_TRUE(laserSounds().empty());
    // "Laser" is false after the opening and true after the closing, so the flag comes from the
    // platform under the character closing, not from it opening.
    p.StartSequence(p.OpenLaserPlatforms(true));
    Run(0.3);
    EXPECT_FALSE(p.anim->GetBool("Laser"));
    p.StartSequence(p.OpenLaserPlatforms(false));
    Run(0.3);
    EXPECT_TRUE(p.anim->GetBool("Laser"));
}

// Opens a platform of character 1, selects character 2, and then lets character 1 finish a walk.
// Its platform has to close without any direct call.
TEST_F(TileActionTest, ANotSelectedCharacterClosesItsPlatformsWhenItsWalkEnds) {
    Tile(0, 0, 0);
    Tile(1, 0, 0);
    LaserPlatform& platform = board.LaserPlatformTile({5, 0, 5}, 1, *next);
    Player& p = Animated(1, At(0, 0, 0));
    Animated(2, At(1, 0, 0));
    StartLevel(2);
    platform.ActivateTile(true);
    party->activePlayer = 2;
    // The target is the tile the character already stands on, so the walk ends without a step and
    // only the end of the walk can close the platform.
    p.PathRequest(&At(0, 0, 0), true);
    Run(0.5);
    EXPECT_FALSE(platform.activated);
}

TEST_F(TileActionTest, TheStepAfterATeleportIsTakenOnlyOnceTheTeleportStepIsDone) {
    // The teleport ends at once and starts the next step; the step that
    // started it must still finish first, or the pad past the portal would be
    // pressed while the character stands in the portal.
    using BS = GroundButton::ButtonStates;
    Tile(-1, 0, 0);
    Design doorway;
    doorway.options = {};
    WaypointGlobals& a = board.Tile({0, 0, 0}, doorway);
    WaypointGlobals& b = board.Tile({5, 0, 0}, doorway);
    auto [near, far] = board.Portals(a, b);
    (void)near;
    Tile(6, 0, 0);
    GroundButton& pad = board.Button<GroundButton>(G(At(6, 0, 0)), 0);
    // The pad is set to a state that differs from active, so a press that comes too early can be
    // seen.
    pad.SwitchButtonState(BS::highlighted, false);
    Player& p = Animated(1, At(-1, 0, 0));
    StartLevel(1);
    p.PathRequest(&At(6, 0, 0), true);
    // Stops in the very frame the character becomes the far portal's. The checks below depend on
    // that, as a few frames later the walk to the pad would have moved the body.
    ASSERT_TRUE(RunUntil([&] { return p.currentWaypoint.get() == far; }));
    EXPECT_NEAR(glm::distance(p.playerMovement->position(), far->position()), 0, 1e-4f)
        << "put at the far portal";
    // The pad is still ahead on the path: the teleport has chosen the next step but not taken it.
    EXPECT_EQ(p.NextWaypoint(), &At(6, 0, 0));
    EXPECT_EQ(pad.currentState, BS::highlighted) << "not pressed from inside the portal";
    EXPECT_FALSE(p.TileActionRunning());
    ASSERT_TRUE(RunUntil([&] { return p.moveComplete; }));
    EXPECT_EQ(pad.currentState, BS::active);
}

// Steps until every character's walk has ended, checking the board's invariants
// after each frame; false (with the broken invariant) when one breaks.
::testing::AssertionResult PlayKeepingInvariants(Engine& engine, PlayerManager& party, double seconds = 10) {
    for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
        engine.Step(1.0 / 60.0);
        if (std::string broken = FirstBrokenInvariant(engine); !broken.empty())
            return ::testing::AssertionFailure() << "frame " << frame << ": " << broken;
        bool still = party.playersMoving == 0;
        for (const Ref<Player>& slot : party.player) still = still && (!slot || slot->thePath.empty());
        // In the first frames a requested walk may not have begun and would look finished, so
        // success needs at least 32 frames. An empty path is asked for as well as no moving
        // character, so a pause between two steps does not count as the end.
        if (still && frame > 30) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "still walking after " << seconds << " s";
}

// playerPathUsing holds the number of the character whose path runs over a tile. Two walks are
// arranged so that a climb ends after the reservations have changed, and the invariants are
// checked after each frame until everybody stands still.
TEST_F(TileActionTest, ReservationsFollowThePathsWhileCharactersClimbPastEachOther) {
    struct Case {
        const char* what;
        // An ASSERT that fails in here leaves only this lambda; the rest of the loop body still
        // runs.
        std::function<void()> play;  // after the board is built and the level started
        std::function<void()> expect;
    };
    // A ladder from (0,0,0) up to (0,1,1), a tile behind its foot, one beside its
    // top and a row of five on the other side.
    auto build = [&] {
        Tile(0, 0, -1);
        board.Ladder({0, 0, 0}, {0, 1, 1});
        Tile(-1, 1, 1);
        for (float x = 1; x <= 5; ++x) Tile(x, 1, 1);
    };
    auto climbing = [&](Player& p) { return RunUntil([&] { return p.TileActionRunning(); }); };
    const Case cases[] = {
        {"a walk re-planned during the climb back over the foot",
         [&] {
             Player& p = Animated(1, At(0, 0, 0));
             StartLevel(1);
             Run(0.5);
             p.PathRequest(&At(0, 1, 1), true);
             ASSERT_TRUE(climbing(p));
             // Asked for in the middle of the climb, so the new path leads back over the foot the
             // character has just left. The foot must be reserved again at once, not wait for the
             // climb to end.
             p.PathRequest(&At(0, 0, -1), true);
             EXPECT_EQ(G(At(0, 0, 0)).playerPathUsing, 1) << "the foot lies on the new path";
         },
         [&] { EXPECT_EQ(party->GetPlayer(1)->currentWaypoint.get(), &At(0, 0, -1)); }},
        {"another walk, still on its way to the top the climber has left",
         [&] {
             Player& down = Animated(1, At(0, 1, 1));
             Player& across = Animated(2, At(5, 1, 1));
             StartLevel(2);
             Run(0.5);
             down.PathRequest(&At(0, 0, -1), true);
             // The climb frees the top as the character goes down the ladder.
             ASSERT_TRUE(RunUntil([&] { return G(At(0, 1, 1)).playerUsing == 0; }));
             ASSERT_TRUE(down.TileActionRunning());
             // The path of character 2 crosses the top while character 1 is still on the ladder.
             // The end of that climb must not wipe the 2 now reserved there.
             across.PathRequest(&At(-1, 1, 1), true);
             ASSERT_EQ(G(At(0, 1, 1)).playerPathUsing, 2);
         },
         [&] {
             EXPECT_EQ(party->GetPlayer(1)->currentWaypoint.get(), &At(0, 0, -1));
             EXPECT_EQ(party->GetPlayer(2)->currentWaypoint.get(), &At(-1, 1, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        build();
        c.play();
        EXPECT_TRUE(PlayKeepingInvariants(engine, *party));
        c.expect();
        // Once nobody walks, no tile of the whole board may still carry a reservation, including
        // those of the path that was given up.
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>())
            EXPECT_EQ(tile->playerPathUsing, 0) << tile->gameObject().name();
    }
}

// A portal can be the target of a path but not a place to stay. The character must end on a tile
// that is no portal, with its body there as well and not left at the doorway.
TEST_F(TileActionTest, ACharacterSentOntoAPortalWalksOffInOneStepBodyAndAll) {
    Tile(-1, 0, 0);
    Design doorway;
    doorway.options = {};
    WaypointGlobals& a = board.Tile({0, 0, 0}, doorway);
    WaypointGlobals& b = board.Tile({5, 0, 0}, doorway);
    auto [portal, other] = board.Portals(a, b);
    (void)other;
    Tile(6, 0, 0);
    Player& p = Animated(1, At(-1, 0, 0));
    StartLevel(1);
    Run(0.5);
    p.PathRequest(portal, true);
    ASSERT_EQ(p.TargetWaypoint(), portal);
    EXPECT_TRUE(PlayKeepingInvariants(engine, *party));
    EXPECT_FALSE(p.currentWaypoint->Is(TileType::Portal)) << "it does not stay on the portal";
    EXPECT_NEAR(glm::distance(p.playerMovement->position(), p.currentWaypoint->position()), 0, 0.05f);
}

// Calls UseBooster() directly. True puts the booster at the front of myBooster to work; false lets
// that one go and takes it off the list. Later entries must not be touched by either.
TEST_F(TileActionTest, UseBoosterTakesOnlyTheCurrentBooster) {
    Floor(3, 1);
    Player& p = Animated(1, At(0, 0, 0));
    Player& a = Animated(2, At(1, 0, 0));
    Player& b = Animated(3, At(2, 0, 0));
    StartLevel(3);
    a.SwitchPlayerState(PS::Sitting, false);
    b.SwitchPlayerState(PS::Sitting, false);

    // With an empty list both calls must do nothing.
    p.UseBooster(false);
    p.UseBooster(true);
    EXPECT_EQ(a.playerState, PS::Sitting) << "no booster: nothing";
    EXPECT_EQ(b.playerState, PS::Sitting);

    p.myBooster = {&a, &b};
    p.UseBooster(true);
    EXPECT_EQ(a.playerState, PS::Sitting_Boosting);
    EXPECT_TRUE(a.anim->GetBool("Boosting"));
    EXPECT_EQ(b.playerState, PS::Sitting);
    p.UseBooster(false);
    EXPECT_EQ(a.playerState, PS::Sitting);
    EXPECT_FALSE(a.anim->GetBool("Boosting"));
    ASSERT_EQ(p.myBooster.size(), 1u);
    EXPECT_EQ(p.myBooster[0].get(), &b);
    EXPECT_EQ(b.playerState, PS::Sitting) << "the second booster is left alone";

    // A booster that is the selected character stands when let go, so it can still be sent.
    party->activePlayer = 3;
    p.UseBooster(true);
    p.UseBooster(false);
    EXPECT_EQ(b.playerState, PS::Idle);
    EXPECT_TRUE(p.myBooster.empty());

    // A booster still on the list though the stack was left without a hop may
    // be walking by now: letting it go takes it off the list and nothing else.
    party->activePlayer = 1;
    p.myBooster = {&a};
    Tile(1, 0, 1);
    // Stands the former booster up so it can walk, which leaves an entry on the list that no
    // longer describes a stack.
    a.SwitchPlayerState(PS::Idle, false);
    a.PathRequest(&At(1, 0, 1), true);
    ASSERT_TRUE(RunUntil([&] { return !a.moveComplete; }));
    p.UseBooster(true);
    p.UseBooster(false);
    EXPECT_TRUE(p.myBooster.empty());
    EXPECT_EQ(a.playerState, PS::Walking);
}

// Each case is searched twice on the same layout. With canBoostIn set, the last move must be the
// expected one; without it there must be no path at all, so every way onto an occupied tile has to
// respect the flag.
TEST_F(TileActionTest, ATileWithoutBoostInNeverTakesAStackByAnyMove) {
    struct Case {
        const char* what;
        // Builds the board with the target's canBoostIn; returns the walker's tile and the target.
        std::function<std::pair<Waypoint*, Waypoint*>(bool)> build;
        PS method;  // the move when canBoostIn is set
    };
    auto design = [](bool boostIn, TileType kind) {
        Design s;
        s.options = {kind};
        s.canBoostIn = boostIn;
        return s;
    };
    const Case cases[] = {
        {"hop onto a character",
         [&](bool in) {
             Tile(0, 0, 0);
             Waypoint& t = Tile(1, 0, 0, design(in, TileType::Generic));
             // Only the path search is tested here, so the tile is just marked as occupied and no
             // level is started.
             Occupy(t, 2);
             return std::pair{&At(0, 0, 0), &t};
         },
         PS::HopUp},
        {"jump from a stack onto a character",
         [&](bool in) {
             Tile(0, 0, 0);
             Waypoint& t = Tile(1, 0, 0, design(in, TileType::Generic));
             // The walker's own tile is occupied too, which makes it start on top of a stack: the
             // move is then a jump and not a hop up.
             Occupy(At(0, 0, 0), 2);
             Occupy(t, 3);
             return std::pair{&At(0, 0, 0), &t};
         },
         PS::JumpToNext},
        {"drop onto a character",
         [&](bool in) {
             Tile(0, 1, 0);
             Waypoint& t = Tile(1, 0, 0, design(in, TileType::Generic));
             Occupy(t, 2);
             return std::pair{&At(0, 1, 0), &t};
         },
         PS::BoostDown},
        {"climb off a stack onto a character",
         [&](bool in) {
             Tile(0, 0, 0);
             // One level above the start, so leaving the stack means climbing; the occupant of the
             // target makes it the IntoBoosted kind.
             Waypoint& t = Tile(1, 1, 0, design(in, TileType::Generic));
             Occupy(At(0, 0, 0), 2);
             Occupy(t, 3);
             return std::pair{&At(0, 0, 0), &t};
         },
         PS::BoostUp_IntoBoosted},
        {"a ladder onto a character",
         [&](bool in) {
             Waypoint& foot = Tile(0, 0, 0, TileType::LadderBottom);
             Waypoint& top = Tile(0, 1, 1, design(in, TileType::LadderTop));
             BoardBuilder::Link(foot, top);
             Occupy(top, 2);
             return std::pair{&foot, &top};
         },
         PS::LadderUp1_IntoBoosted},
        {"two levels down a ladder onto a character",
         [&](bool in) {
             // Going down, the foot is the target and so the tile that carries the flag; the two
             // levels between foot and top select LadderDown2.
             Waypoint& foot = Tile(0, 0, 0, design(in, TileType::LadderBottom));
             Waypoint& top = Tile(0, 2, 1, TileType::LadderTop);
             BoardBuilder::Link(foot, top);
             Occupy(foot, 2);
             return std::pair{&top, &foot};
         },
         PS::LadderDown2_IntoBoosted},
        {"out of a portal onto a character",
         [&](bool in) {
             Design doorway = design(in, TileType::Generic);
             doorway.options = {};
             WaypointGlobals& a = board.Tile({0, 0, 0}, doorway);
             WaypointGlobals& b = board.Tile({5, 0, 0}, doorway);
             auto [near, far] = board.Portals(a, b);
             Waypoint& t = Tile(6, 0, 0, design(in, TileType::Generic));
             Occupy(t, 2);
             (void)far;
             return std::pair{near, &t};
         },
         PS::HopUp},
    };
    for (const Case& c : cases) {
        for (bool boostIn : {true, false}) {
            auto [from, to] = c.build(boostIn);
            WaypointList path = pathfinder->FindPath(from, to, 1);
            if (boostIn) {
                // Must stop the test when it fails, as path.back() may not be called on an empty
                // path.
                ASSERT_FALSE(path.empty()) << c.what;
                EXPECT_EQ(Name(static_cast<PS>(path.back()->moveMethod)), Name(c.method)) << c.what;
            } else {
                // The message is only evaluated when the check fails, so path.size() - 1 is never
                // worked out for an empty path.
                EXPECT_TRUE(path.empty()) << c.what << ": reached by " << path.size() - 1 << " steps";
            }
            Reset();
        }
    }
}

// Starts TileAction() with numbers that belong to no tile action. The sequence must be over as
// soon as StartSequence() returns, with no frame stepped, and neither the current tile nor the
// path may change.
TEST_F(TileActionTest, AMoveMethodOutsideTheTileActionsEndsAtOnceWithoutAStep) {
    Tile(0, 0, 0);
    Tile(1, 0, 0);
    Player& p = Animated(1, At(0, 0, 0));
    StartLevel(1);
    for (int option : {-1, 3, 21, 40}) {
        // Set anew for each number, so the size check below shows that this very call took nothing
        // off the path.
        p.thePath = {&At(1, 0, 0)};
        const SequenceId id = p.StartSequence(p.TileAction(option));
        EXPECT_FALSE(p.IsRunning(id)) << option;
        EXPECT_EQ(p.currentWaypoint.get(), &At(0, 0, 0)) << option;
        EXPECT_EQ(p.thePath.size(), 1u) << option;
    }
}

TEST_F(TileActionTest, PauseCanControlHoldsTapsOffForItsTime) {
    Tile(0, 0, 0);
    Player& p = Character(1, At(0, 0, 0));
    p.StartSequence(p.PauseCanControl(0.5f));
    EXPECT_FALSE(p.canControl);
    // The two checks lie 0.05 s, or three frames, on either side of the 0.5 s end: still off at
    // 0.45 s, on again at 0.55 s.
    Run(0.45);
    EXPECT_FALSE(p.canControl);
    Run(0.1);
    EXPECT_TRUE(p.canControl);
}

}  // namespace
}  // namespace trio::test
