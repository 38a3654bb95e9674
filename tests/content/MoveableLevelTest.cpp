// Moveables played from level files: a slider that carries a character,
// sounds its moves, turns round in mid-move, stays within its stops and goes
// back quickly when undone; a shuttle that goes back and forth by itself; a turntable that turns by itself
// and a wheel that starts turned and turns back quickly when undone; a weighted pair that follows its loads
// and its gear; a sled ridden once and undone after and during its ride; and a water wheel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/LineRenderer.h"
#include "interface/CameraMaster.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/WaterSpinner.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "support/PlayedLevel.h"
#include "support/VectorExpect.h"

namespace trio::test {
namespace {

// A gap between two banks that a raft on z = 1 crosses in two stops; the pad
// on 1,0 sends it both stops (its second entry half a second later), the one
// on 1,2 one stop. A guard stands at the far bank while the raft moves, and
// the camera shakes. The middle stop is open water: a move that ends there
// hits nothing.
constexpr const char* kFerry = R"({
    "floor": {"rows": ["00...00", "00...00", "00...00"]},
    "tiles": [{"id": "raft", "at": [2, 0, 1]}],
    "blockers": [{"id": "guard", "center": [4.5, 0.5, 2], "size": [0.1, 1, 1]}],
    "moveables": [{"id": "ferry", "kind": "Slider", "tiles": ["raft"], "curve": "Linear",
                   "stops": [[0, 0, 0], {"at": [1, 0, 0], "hitsWall": false}, [2, 0, 0]], "blockers": ["guard"],
                   "triggersCamShake": 1, "triggersCamImpact": true, "audioUsesButtonSwitch": true}],
    "checkpoints": [{"tiles": ["0,0", "0,1", "0,2"]}, {"tiles": ["6,0", "6,1", "6,2"]}],
    "buttons": [
        {"tile": "1,0", "player": 1, "controlledByMe": [{"moveable": "ferry"}, {"moveable": "ferry", "onDelay": 0.5}]},
        {"tile": "1,2", "player": 3, "controlledByMe": [{"moveable": "ferry"}]}
    ]
})";

// Stops are offsets from where the raft is placed, 2,0,1, so stop 1 puts it at 3,0,1 and stop 2 at
// 4,0,1. The checkpoint's three tiles are the characters' starts in order: 1 on 0,0, 2 on 0,1 and
// 3 on 0,2.
class FerryTest : public PlayedLevel {
  protected:
    void SetUp() override { Play("Ferry", kFerry); }
    MoveableSlider& Ferry() { return Named<MoveableSlider>("ferry"); }
    glm::vec3 Raft() { return Ferry().platform->position(); }
    // What the raft's motion sound has done since the last call: "start
    // Button=N", "stop fade" or "stop immediate", and "set NAME=VALUE" once it
    // plays; its own endings are left out.
    std::vector<std::string> MotionSound() {
        AudioSystem& audio = engine.System<AudioSystem>();
        std::vector<std::string> out;
        // Instances whose start was seen in this call. A parameter set on a sound that started
        // before the last call is therefore dropped, so call this only between moves, when no
        // motion sound is still playing.
        std::vector<uint32_t> started;
        for (const AudioLogEntry& entry : audio.eventLog()) {
            if (entry.path != Ferry().audioClip) continue;
            // Values are cut to whole numbers to keep the expected strings short; a parameter of
            // 0.9 would read as 0.
            const auto value = [](float v) { return std::to_string(static_cast<int>(v)); };
            if (entry.kind == AudioLogEntry::Kind::Start) {
                started.push_back(entry.instance);
                std::string start = "start";
                // Of the parameters a sound starts with, only Button is reported; later changes
                // are reported whatever their name.
                for (const auto& [name, v] : entry.parameters)
                    if (name == "Button") start += " Button=" + value(v);
                out.push_back(start);
            } else if (entry.kind == AudioLogEntry::Kind::Stop) {
                out.push_back(entry.fade ? "stop fade" : "stop immediate");
            } else if (entry.kind == AudioLogEntry::Kind::Parameter &&
                       std::find(started.begin(), started.end(), entry.instance) != started.end()) {
                for (const auto& [name, v] : entry.parameters) out.push_back("set " + name + "=" + value(v));
            }
        }
        // Emptying the log is what makes the next call report only newer events. It drops the
        // entries of other sounds too, so count those before calling this.
        audio.ClearEventLog();
        return out;
    }
};

// Both entries of pad 1,0 name the ferry, and each one held adds a stop to its target: 0 to 1 at
// once, then 1 to 2 after the delay.
TEST_F(FerryTest, ACharacterOnTheRaftRidesItStopByStopAsThePadAsks) {
    Walk(2, "raft");
    Walk(1, "1,0");
    MoveableSlider& ferry = Ferry();
    // Three stops are told apart here: targetMoveablePosition is the one asked for,
    // currentTargetMoveablePosition the one the present step heads to, and currentMoveablePosition
    // the last one reached.
    EXPECT_EQ(ferry.targetMoveablePosition, 1) << "the pad's first entry";
    ASSERT_TRUE(RunUntil([&] { return ferry.targetMoveablePosition == 2; }, 0.6))
        << "its second, 0.5 s later";
    // A request made in mid-step raises only the final target; stops are taken one at a time, so
    // the raft still lands on stop 1 first.
    EXPECT_EQ(ferry.currentTargetMoveablePosition, 1) << "the first step goes on";
    ASSERT_TRUE(RunUntil([&] { return ferry.currentMoveablePosition == 1; }));
    // There must be no still frame between the two steps, or the wait for useLerp to clear further
    // down would end here, with the raft at 3,0,1 instead of 4,0,1.
    EXPECT_TRUE(ferry.useLerp) << "the second step starts as the first lands";
    EXPECT_EQ(ferry.currentTargetMoveablePosition, 2);
    ExpectNear(Raft(), {3, 0, 1});
    ExpectNear(P(2).gameObject().position(), Raft());  // the rider goes with the raft
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    ExpectNear(Raft(), {4, 0, 1});
    ExpectNear(P(2).gameObject().position(), {4, 0, 1});
    // At 4,0,1 the raft lies beside 5,1, so the far bank can be reached only once the second step
    // has landed.
    Walk(2, "5,1");
    EXPECT_EQ(P(2).currentWaypoint.get(), &Tile("5,1"));
}

TEST_F(FerryTest, InTheMiddleOfAMoveNobodyStepsOnOrOffItsGuardStandsAndTheCameraShakes) {
    MoveableSlider& ferry = Ferry();
    Animator& shake = *CameraMaster::Instance()->shakeAnim;
    // This pad has a single entry, so the raft makes one step and stops over open water.
    Walk(3, "1,2");
    Run(0.3);
    EXPECT_FALSE(ferry.SafeToMove()) << "a linear move of a second is in its middle from 0.1 s to 0.8 s";
    EXPECT_TRUE(Named("guard").activeInHierarchy());
    EXPECT_EQ(shake.GetInteger("Shake"), 1);
    EXPECT_FALSE(shake.GetBool("Impact"));
    ASSERT_TRUE(RunUntil([&] { return ferry.lerpPercent > 0.8f; }));
    // The wait ends on the first frame past 0.8. One more frame is run so that the check does not
    // hang on whether the jolt is set within that same frame.
    Step();
    EXPECT_TRUE(shake.GetBool("Impact")) << "the jolt comes as the blockers go down";
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    EXPECT_EQ(shake.GetInteger("Shake"), 0);
    EXPECT_TRUE(ferry.SafeToMove());
    EXPECT_FALSE(Named("guard").activeInHierarchy());
    // The raft stands at its middle stop, beside no tile: no one can board it there.
    Send(2, "raft");
    // Two seconds would be ample to board if a way were open. The raft is at 3,0,1 while the banks
    // end at columns 1 and 5, two tiles off on either side, so character 2 stays where it began.
    Run(2);
    EXPECT_EQ(P(2).currentWaypoint.get(), &Tile("0,1"));
}

TEST_F(FerryTest, TheMiddleOfAMoveIsStrictlyBetweenItsBlockersTimes) {
    MoveableSlider& ferry = Ferry();
    Walk(3, "1,2");
    ASSERT_TRUE(ferry.useLerp);
    // The limits themselves count as safe: 0.1 and 0.8 pass, while 0.1001 and 0.7999 do not.
    const std::pair<float, bool> cases[] = {{0, true},        {0.1f, true}, {0.1001f, false}, {0.5f, false},
                                            {0.7999f, false}, {0.8f, true}, {1, true}};
    for (const auto& [progress, safe] : cases) {
        // The progress is written by hand and no frame is run before the question, so SafeToMove
        // judges exactly this value while useLerp is still set.
        ferry.lerpPercent = progress;
        EXPECT_EQ(ferry.SafeToMove(), safe) << "at " << progress;
    }
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    // The same 0.5 that was refused during the move is accepted now, because useLerp is clear.
    ferry.lerpPercent = 0.5f;
    EXPECT_TRUE(ferry.SafeToMove()) << "standing still, whatever its last progress";
}

TEST_F(FerryTest, LetGoInMidMoveItTurnsRoundHalfASecondSlowerThanItsWayBack) {
    MoveableSlider& ferry = Ferry();
    Walk(3, "1,2");
    const float timeThere = ferry.lerpTime;
    EXPECT_FLOAT_EQ(timeThere, 1) << "one unit at one second a unit";
    // Stepping off the pad takes its request back, which lowers the target from 1 to 0 while the
    // raft is still on its way out.
    Walk(3, "0,2");
    ASSERT_TRUE(RunUntil([&] { return ferry.targetMoveablePosition == 0; }));
    const glm::vec3 turnedAt = Raft();
    EXPECT_EQ(ferry.currentTargetMoveablePosition, 0);
    // The way back is timed from where the raft turned, at a second a unit plus the half second:
    // turned at x = 2.4 it takes 0.4 + 0.5 = 0.9 s. The tolerance leaves room for the raft's
    // travel within a frame.
    EXPECT_NEAR(ferry.lerpTime, glm::distance(turnedAt, glm::vec3(2, 0, 1)) + 0.5f, 0.02f);
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    EXPECT_EQ(ferry.currentMoveablePosition, 0);
    ExpectNear(Raft(), {2, 0, 1});
}

TEST_F(FerryTest, AskedPastItsLastStopItStaysAndComesBackIntoRangeWithTheRequestsBack) {
    MoveableSlider& ferry = Ferry();
    Walk(1, "1,0");
    ASSERT_TRUE(RunUntil([&] { return ferry.currentMoveablePosition == 2 && !ferry.useLerp; }));
    Walk(3, "1,2");
    // The target is a running sum of requests and is not held to the last stop: 2 + 1 = 3. Were it
    // cut to 2 here, letting this pad go would bring it to 1 and pull the raft back although pad
    // 1,0 is still held.
    EXPECT_EQ(ferry.targetMoveablePosition, 3);
    EXPECT_FALSE(ferry.canTriggerLerp);
    EXPECT_FALSE(ferry.useLerp);
    Walk(3, "0,2");
    // Time for a wrongly started move to show; one step takes a second.
    Run(1);
    EXPECT_EQ(ferry.targetMoveablePosition, 2);
    EXPECT_FALSE(ferry.useLerp) << "back in range at the stop it stands on: nothing to do";
    ExpectNear(Raft(), {4, 0, 1});
}

TEST_F(FerryTest, ItsMotionSoundRunsWithEachMoveAndEndsAgainstAWallOrFadesShortOfOne) {
    MoveableSlider& ferry = Ferry();
    ASSERT_FALSE(ferry.audioClip.empty()) << "a slider has its kind's motion sound";
    // Waits for the start before the landing, since a pad's release may reach the ferry some
    // frames after the character has left it. A failed ASSERT in here returns from the lambda
    // only, and the test goes on to its next check.
    const auto moveEnds = [&] {
        ASSERT_TRUE(RunUntil([&] { return ferry.useLerp; }, 2));
        ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    };
    Walk(3, "1,2");
    moveEnds();
    // Button tells the direction, 0 forwards and 1 backwards. The middle stop has hitsWall false,
    // so the sound is faded out instead of being given its End.
    EXPECT_EQ(MotionSound(), (std::vector<std::string>{"start Button=0", "stop fade"}))
        << "forwards, to the open-water stop";
    Walk(3, "0,2");
    moveEnds();
    // Against a bank no stop is logged: End=1 is set on the playing sound, which then finishes by
    // itself.
    EXPECT_EQ(MotionSound(), (std::vector<std::string>{"start Button=1", "set End=1"}))
        << "backwards, against the home bank";
    Walk(3, "1,2");
    Walk(3, "0,2");
    // The turn is awaited first, so that the landing awaited next is the one on the home bank. A
    // single start in the expected list shows that the same instance carries on through the turn.
    ASSERT_TRUE(RunUntil([&] { return ferry.targetMoveablePosition == 0; }));
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    EXPECT_EQ(MotionSound(), (std::vector<std::string>{"start Button=0", "set Button=1", "set End=1"}))
        << "turned round, the sound plays on backwards and ends against the bank";
}

TEST_F(FerryTest, UndoneTheRaftGoesBackInAFifthOfItsTime) {
    MoveableSlider& ferry = Ferry();
    Walk(3, "1,2");
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }));
    ExpectNear(Raft(), {3, 0, 1});
    Undo();
    EXPECT_EQ(P(3).currentWaypoint.get(), &Tile("0,2"));
    ASSERT_TRUE(RunUntil([&] { return ferry.useLerp; }, 1)) << "its pad let go";
    // A fifth of the one second a unit takes, with no half second added as there is when a pad is
    // let go in mid-move.
    EXPECT_NEAR(ferry.lerpTime, 0.2f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return !ferry.useLerp; }, 1));
    EXPECT_EQ(ferry.currentMoveablePosition, 0);
    ExpectNear(Raft(), {2, 0, 1});
}

using ShuttleTest = PlayedLevel;

TEST_F(ShuttleTest, ASliderMovingByItselfGoesBackAndForthBetweenItsStops) {
    Play("Shuttle", R"({
        "floor": {"rows": ["000...000"]},
        "tiles": [{"id": "boat", "at": [3, 0, 0]}],
        "moveables": [{"id": "shuttle", "kind": "Slider", "tiles": ["boat"], "stops": [[0, 0, 0], [2, 0, 0]],
                       "autoMove": true, "pingPong": true, "autoMoveInterval": 0.5, "moveSpeed": 0.5}],
        "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"tiles": ["6,0", "7,0", "8,0"]}]
    })");
    MoveableSlider& shuttle = Named<MoveableSlider>("shuttle");
    std::vector<int> reached;
    for (int move = 0; move < 4; ++move) {
        // The limit of a second covers the half-second rest between moves.
        ASSERT_TRUE(RunUntil([&] { return shuttle.useLerp; }, 1)) << "move " << move;
        ASSERT_TRUE(RunUntil([&] { return !shuttle.useLerp; }, 2)) << "move " << move;
        reached.push_back(shuttle.currentMoveablePosition);
        // Each automatic move must leave the target on the stop just reached; a target that kept
        // growing would soon lie outside the two stops.
        EXPECT_EQ(shuttle.targetMoveablePosition, shuttle.currentMoveablePosition) << "no request piles up";
    }
    // Only the alternation is checked, 1 after 0 and 0 after 1, so it does not matter which stop
    // the first observed move reached.
    for (size_t i = 1; i < reached.size(); ++i) EXPECT_EQ(reached[i], 1 - reached[i - 1]) << "move " << i;
    ExpectNear(Named("boat").position(), reached.back() == 1 ? glm::vec3(5, 0, 0) : glm::vec3(3, 0, 0));
}

// A turntable about 1,0,1 turning its arm (1,0,2) a quarter turn a second
// after each landing, forwards only; a wheel about z whose pad starts it
// turned by one stop.
constexpr const char* kSpinners = R"({
    "floor": {"rows": ["0...0", "0.000", "00000"]},
    "tiles": [{"id": "arm", "at": [1, 0, 2]}, {"id": "seat", "at": [4, 3, 1]}],
    "moveables": [
        {"id": "table", "kind": "Spinner", "tiles": ["arm"], "center": [1, 0, 1], "autoMove": true,
         "autoMoveInterval": 1, "moveSpeed": 0.5},
        {"id": "wheel", "kind": "Spinner", "tiles": ["seat"], "center": [4, 2, 1], "axis": "z",
         "rotationIncrement": 60}
    ],
    "checkpoints": [{"tiles": ["0,0", "2,0", "3,0"]}, {"tiles": ["0,2", "2,1", "3,1"]}],
    "buttons": [{"tile": "4,0", "controlledByMe": [{"moveable": "wheel", "offsetOnStart": 1}]}]
})";

// Both spinners live in this one level, so the table keeps turning by itself during the wheel's
// tests; those must look only at the wheel and its seat.
class SpinnersTest : public PlayedLevel {
  protected:
    void SetUp() override { Play("Spinners", kSpinners); }
};

TEST_F(SpinnersTest, ATurntableWithoutPingPongKeepsTurningOnwardsAfterEachLanding) {
    MoveableSpinner& table = Named<MoveableSpinner>("table");
    float previous = table.currentRotation;
    for (int turn = 0; turn < 3; ++turn) {
        ASSERT_TRUE(RunUntil([&] { return table.useLerp; }, 2));
        // A turn takes 0.02 s a degree, scaled by moveSpeed: 90 * 0.02 * 0.5 = 0.9 s. A larger
        // moveSpeed therefore makes a slower turn.
        EXPECT_NEAR(table.lerpTime, 90 * 0.02f * 0.5f, 1e-4f);
        ASSERT_TRUE(RunUntil([&] { return !table.useLerp; }, 2));
        // Rotation is compared as a running total: from 0 the three landings are at 90, 180 and
        // 270. A table that went back and forth would fail on the second turn.
        EXPECT_NEAR(table.currentRotation, previous + 90, 1e-3f) << "turn " << turn;
        previous = table.currentRotation;
        // This must stay below autoMoveInterval, which is 1; the next turn is then due about 0.1 s
        // later, well within the wait at the top of the loop.
        Run(0.9);
        EXPECT_FALSE(table.useLerp) << "it rests a second between turns";
    }
    // Its arm rides round the centre, a quarter turn at a time.
    const glm::vec3 arm = Named("arm").position();
    // The arm is placed at 1,0,2, one unit from the centre, and keeps that distance on whichever
    // quarter it rests.
    EXPECT_NEAR(glm::distance(arm, glm::vec3(1, 0, 1)), 1, 1e-3f);
}

TEST_F(SpinnersTest, AWheelStartsTurnedByItsPadsOffsetAndItsSeatStaysLevel) {
    MoveableSpinner& wheel = Named<MoveableSpinner>("wheel");
    // An offsetOnStart of 1 times the increment of 60, applied with nobody on the pad.
    EXPECT_FLOAT_EQ(wheel.currentRotation, 60);
    EXPECT_EQ(wheel.currentMoveablePosition, 1);
    EXPECT_EQ(wheel.startMoveablePosition, 1) << "its home is shifted with it";
    GameObject& seat = Named("seat");
    const glm::vec3 centre{4, 2, 1};
    // The seat is placed one unit above the centre, so its arm is 0,1,0. Turned 60 degrees about z
    // this becomes about -0.866,0.5,0, which puts the seat near 3.134,2.5,1.
    const glm::vec3 expected =
        centre + glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 0, 1)) * glm::vec3(0, 1, 0);
    ExpectNear(seat.position(), expected);
    // The position goes round with the wheel but the orientation does not: the seat's up stays the
    // world's up, so a character on it would stand upright.
    ExpectNear(seat.up(), {0, 1, 0});
}

TEST_F(SpinnersTest, AWheelTurnedByItsPadTurnsBackQuicklyWhenThatIsUndone) {
    MoveableSpinner& wheel = Named<MoveableSpinner>("wheel");
    Walk(3, "4,0");
    // The pad adds one increment to the 60 the wheel starts with, and only that increment is
    // timed: 60 * 0.02 = 1.2 s.
    EXPECT_NEAR(wheel.lerpTime, 60 * 0.02f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return !wheel.useLerp; }, 2));
    EXPECT_FLOAT_EQ(wheel.currentRotation, 120);
    Undo();
    ASSERT_TRUE(RunUntil([&] { return wheel.useLerp; }, 1)) << "its pad let go";
    // An undo uses a rate of its own, 0.003 s a degree, which gives 0.18 s here; it is not the
    // fifth of the time that a slider takes.
    EXPECT_NEAR(wheel.lerpTime, 60 * 0.003f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return !wheel.useLerp; }, 1));
    // Undo removes the pad's request but not its starting offset, so the wheel comes to rest at 60
    // and not at 0.
    EXPECT_FLOAT_EQ(wheel.currentRotation, 60);
    EXPECT_EQ(wheel.currentMoveablePosition, 1);
}

// A weighted pair in the middle of a floor, each platform starting on its
// middle stop (drop 2); a terrace east of the east platform's top, reached
// by a ladder; a gear that the west platform turns. Their moves set the
// song's ambient layer.
constexpr const char* kScales = R"({
    "floor": {"rows": ["....", "0..1", "0000"]},
    "tiles": [{"id": "west", "at": [1, 0, 1]}, {"id": "east", "at": [2, 0, 1]}],
    "ladders": [["3,0", "3,1"]],
    "moveables": [
        {"id": "scaleWest", "kind": "WeightedPlatform", "tiles": ["west"], "startingPosition": 1,
         "partner": "scaleEast", "gears": [{"at": [1.5, 3, 1]}], "triggersEnvAudio": true},
        {"id": "scaleEast", "kind": "WeightedPlatform", "tiles": ["east"], "startingPosition": 1,
         "triggersEnvAudio": true}
    ],
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"mode": "basic", "tiles": ["0,1", "3,0", "3,1"]}]
})";

// Stop 0 is the top and stop 2 the bottom, so a platform's height is 1 minus its stop: 1, 0 or -1.
// The two always settle on stops that add up to 2.
class ScalesTest : public PlayedLevel {
  protected:
    void SetUp() override { Play("Scales", kScales); }
    MoveableWeightedPlatform& West() { return Named<MoveableWeightedPlatform>("scaleWest"); }
    MoveableWeightedPlatform& East() { return Named<MoveableWeightedPlatform>("scaleEast"); }
    // Each platform has its own useLerp, so the pair is at rest only when both are clear.
    bool Still() { return !West().useLerp && !East().useLerp; }
    float Height(MoveableWeightedPlatform& platform) { return platform.platform->position().y; }
    int Ambience() { return AudioManager::Instance()->envLayer; }
};

TEST_F(ScalesTest, ThePairFollowsTheCountsOfCharactersOnIt) {
    struct Case {
        std::vector<int> onWest, onEast;
        int west, east;
    };
    // Loads arriving one by one: (west, east) counts and the stops they send the pair to.
    const Case cases[] = {
        {{1}, {}, 2, 0},      // one to none: the loaded one sinks, its partner rises
        {{1}, {2}, 1, 1},     // one each: both settle in the middle
        {{1, 3}, {2}, 2, 0},  // two to one
        {{}, {2}, 0, 2},      // none to one
        {{}, {}, 1, 1},       // nobody: both back to their starting stops
    };
    MoveableWeightedPlatform& west = West();
    MoveableWeightedPlatform& east = East();
    // The cases run in order on one level, each setting out from the stops the last one left, so
    // reordering them changes which moves are tested.
    for (const Case& c : cases) {
        west.playersOnPlatform.clear();
        east.playersOnPlatform.clear();
        // The qualified call goes past the weighted platform's own AddPlayer, so east's load is in
        // place before anything sets the pair moving.
        for (int n : c.onEast) east.Moveable::AddPlayer(n, true);
        // With {1, 3}, character 1 is added quietly and 3 through the platform's own method, so
        // the pair is weighed with both aboard.
        for (size_t i = 0; i < c.onWest.size(); ++i) {
            // The last arrival sets the pair off, as a character's step does.
            if (i + 1 < c.onWest.size())
                west.Moveable::AddPlayer(c.onWest[i], true);
            else
                west.AddPlayer(c.onWest[i], true);
        }
        // With west empty there is no arrival to set the pair off, so the last two cases ask for
        // the move directly.
        if (c.onWest.empty()) west.TriggerPlatformMove(true);
        ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
        EXPECT_EQ(west.currentMoveablePosition, c.west) << c.onWest.size() << " to " << c.onEast.size();
        EXPECT_EQ(east.currentMoveablePosition, c.east) << c.onWest.size() << " to " << c.onEast.size();
        EXPECT_FLOAT_EQ(Height(west), 1.0f - static_cast<float>(c.west));
    }
}

TEST_F(ScalesTest, ACharacterSinksOneAndRaisesTheOtherAndUndoingThatRebalancesQuicklyAndQuietly) {
    AchievementManager& achievements = *AchievementManager::Instance();
    // Counted as a difference, since the manager may already hold rides from before this point.
    const int ridesBefore = achievements.weightedPlatformsUsed;
    Walk(1, "west");
    EXPECT_FLOAT_EQ(West().lerpTime, 1 + 0.5f)
        << "a unit at a second a unit, and every weighted move's half second";
    ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
    EXPECT_FLOAT_EQ(Height(West()), -1);
    EXPECT_FLOAT_EQ(Height(East()), 1);
    ExpectNear(P(1).gameObject().position(), {1, -1, 1});
    // Both platforms moved, yet the count goes up by one: a ride belongs to the pair.
    EXPECT_EQ(achievements.weightedPlatformsUsed, ridesBefore + 1) << "a ride with someone aboard counts";
    const int ambience = Ambience();
    EXPECT_TRUE(ambience >= 4 && ambience < 7) << ambience << ": one of the sinking side's layers";
    // The gear turned by its increment for the one stop.
    Gear& gear = Named<Gear>("Gear 0");
    // The gear turns 35 degrees a stop, and west has gone one stop down; the undo below must bring
    // it back to 0.
    EXPECT_FLOAT_EQ(gear.currentRot, 35);

    Undo();
    // Only the travel is shortened: 1 * 0.2 + 0.5 = 0.7 s.
    EXPECT_NEAR(West().lerpTime, 0.2f + 0.5f, 1e-4f) << "a fifth of the time, and the half second";
    EXPECT_EQ(Ambience(), ambience) << "an undo leaves the ambience alone";
    ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
    EXPECT_FLOAT_EQ(Height(West()), 0);
    EXPECT_FLOAT_EQ(Height(East()), 0);
    EXPECT_EQ(P(1).currentWaypoint.get(), &Tile("0,0"));
    EXPECT_FLOAT_EQ(gear.currentRot, 0);
    EXPECT_EQ(achievements.weightedPlatformsUsed, ridesBefore + 1)
        << "the return with nobody aboard is no ride";
}

TEST_F(ScalesTest, OneOnEachPlatformSettlesThePairAndTheLastToLeaveLiftsItsOwn) {
    Walk(1, "west");
    // East must have risen to height 1 before character 2 sets out, as only then is it level with
    // the terrace at 3,1.
    ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
    Walk(2, "east");  // up the ladder and across to the risen platform
    ASSERT_EQ(P(2).currentWaypoint.get(), &Tile("east"));
    ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
    EXPECT_FLOAT_EQ(Height(West()), 0);
    EXPECT_FLOAT_EQ(Height(East()), 0);
    // West is level with the floor again, so character 1 can step off. That leaves none to one,
    // which sends west to its top and east, with character 2, to its bottom.
    Walk(1, "1,0");
    const int ambience = Ambience();
    EXPECT_TRUE(ambience >= 1 && ambience < 4) << ambience << ": one of the rising side's layers";
    ASSERT_TRUE(RunUntil([&] { return Still(); }, 5));
    EXPECT_FLOAT_EQ(Height(West()), 1);
    EXPECT_FLOAT_EQ(Height(East()), -1);
    ExpectNear(P(2).gameObject().position(), {2, -1, 1});
}

// A sled at the top of a hill (1,1,1) that runs down to 3,0,1; the hill's
// top goes on past it to 2,1,1.
constexpr const char* kHill = R"({
    "floor": {"rows": ["1.....", "1.1.00", "000000"]},
    "tiles": [{"id": "sled", "at": [1, 1, 1]}],
    "ladders": [["0,0", "0,1"]],
    "moveables": [{"id": "hillSled", "kind": "Sled", "tiles": ["sled"], "track": [[1, -0.5, 0], [2, -1, 0]],
                   "moveSpeed": 2}],
    "checkpoints": [{"tiles": ["1,0", "2,0", "3,0"]}, {"tiles": ["4,0", "5,0", "5,1"]}]
})";

class HillTest : public PlayedLevel {
  protected:
    void SetUp() override { Play("Hill", kHill); }
    MoveableSled& Sled() { return Named<MoveableSled>("hillSled"); }
    // The object looked up is "Sled"; the level's own ids are "hillSled" for the moveable and
    // "sled" for its tile. Track points are offsets from 1,1,1, so the last, 2,-1,0, ends at
    // 3,0,1.
    glm::vec3 SledAt() { return Named("Sled").position(); }
};

TEST_F(HillTest, OnlyACharacterThatStopsOnTheSledRidesItAndOnlyOnce) {
    MoveableSled& sled = Sled();
    Walk(1, "2,1");  // up the ladder and over the sled
    Run(1);
    EXPECT_FALSE(sled.useLerp);
    // Passing over must not even leave a request behind, as one would move the target off 0.
    EXPECT_EQ(sled.targetMoveablePosition, 0) << "walked over, not ridden";
    Walk(1, "sled");
    EXPECT_TRUE(sled.useLerp);
    EXPECT_FALSE(sled.canTriggerLerp) << "it rides once";
    EXPECT_EQ(Sounded("event:/SFX/Voices/Sled"), 1);
    ASSERT_TRUE(RunUntil([&] { return !sled.useLerp; }, 3));
    ExpectNear(SledAt(), {3, 0, 1});
    ExpectNear(P(1).gameObject().position(), {3, 0, 1});
    EXPECT_FALSE(P(1).anim->GetBool("Sled")) << "the rider stands up near the end";
    // Character 1 gets off first, so the boarding that follows is a fresh arrival on an empty
    // sled; canTriggerLerp, cleared by the first ride, is what must keep it still.
    Walk(1, "4,1");
    Walk(2, "sled");  // onto the sled at the foot of the hill
    Run(2);
    EXPECT_FALSE(sled.useLerp);
    ExpectNear(SledAt(), {3, 0, 1});
}

TEST_F(HillTest, UndoingTheRideSlidesTheSledBackQuicklyAndReadyAgain) {
    MoveableSled& sled = Sled();
    Walk(1, "sled");
    ASSERT_TRUE(RunUntil([&] { return !sled.useLerp; }, 3));
    Undo();
    EXPECT_EQ(P(1).currentWaypoint.get(), &Tile("1,0")) << "where the move began";
    // No frame is run between the undo and this check: the undo itself starts the return, where a
    // pad's slider may take some frames to be let go.
    EXPECT_TRUE(sled.useLerp);
    // The sled has a moveSpeed of 2, and an undo takes a fifth of that, 0.4 s.
    EXPECT_FLOAT_EQ(sled.lerpTime, 0.2f * 2);
    ASSERT_TRUE(RunUntil([&] { return !sled.useLerp; }, 1));
    ExpectNear(SledAt(), {1, 1, 1});
    EXPECT_TRUE(sled.canTriggerLerp);
    Walk(1, "sled");
    EXPECT_TRUE(sled.useLerp) << "ready for a ride again";
}

TEST_F(HillTest, UndoneDuringTheRideTheSledIsBackAtTheTopAndTheRiderWhereItStarted) {
    MoveableSled& sled = Sled();
    Walk(1, "sled");
    Run(0.8);
    // Makes sure the ride is still under way; otherwise this would only repeat the undo of a
    // finished ride.
    ASSERT_TRUE(sled.useLerp);
    Undo();
    ASSERT_TRUE(RunUntil([&] { return !sled.useLerp; }, 2));
    ExpectNear(SledAt(), {1, 1, 1});
    EXPECT_EQ(sled.currentMoveablePosition, 0);
    EXPECT_TRUE(sled.canTriggerLerp);
    EXPECT_EQ(P(1).currentWaypoint.get(), &Tile("1,0"));
    // A further second lets anything left over from the broken-off ride show itself, such as the
    // rider still being carried or its pose coming back.
    Run(1);
    ExpectNear(P(1).gameObject().position(), {1, 0, 0});
    EXPECT_FALSE(P(1).anim->GetBool("Sled"));
}

using WaterWheelTest = PlayedLevel;

TEST_F(WaterWheelTest, TheWheelTurnsAtItsRateUnderItsStream) {
    Play("Wheel", R"({
        "floor": {"rows": ["000", "000"]},
        "waterWheels": [{"at": [1, 0, 3], "spinMultiplier": 30, "transparency1_Alpha": 0.5}],
        "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"tiles": ["0,1", "1,1", "2,1"]}]
    })");
    WaterSpinner& wheel = Named<WaterSpinner>("WaterWheel0");
    const float before = wheel.spinTransform->localEulerAngles().z;
    Run(2);
    // At 30 degrees a second, two seconds give 60. Adding 360 before the remainder handles the
    // wrap: from 330 to 30 is -300, and -300 + 360 = 60. A wheel turning the other way would give
    // 300.
    EXPECT_NEAR(std::fmod(wheel.spinTransform->localEulerAngles().z - before + 360, 360), 60, 0.1f);
    const Gradient& stream = wheel.lineRenderer->colorGradient();
    // Asserted, not just expected, because keys 1 and 3 are indexed below. Key 1 carries the
    // level's transparency1_Alpha.
    ASSERT_EQ(stream.alphaKeys().size(), 4u);
    EXPECT_FLOAT_EQ(stream.alphaKeys()[1].alpha, 0.5f);
    EXPECT_FLOAT_EQ(stream.alphaKeys()[3].alpha, 0) << "clear at its foot";
}

}  // namespace
}  // namespace trio::test
