// Levers and sinking walls played from a level file: what a lever switches and
// when, undone before and after its effects, a level entered past it, and the
// walls that combined events and moveable buttons sink, and a wall's collider
// that changes in the very frame its animation crosses half way.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "mechanisms/Lever.h"
#include "mechanisms/SinkingWall.h"
#include "support/PlayedLevel.h"

namespace trio::test {
namespace {

// A lever on 3,0 in section 1 that lets a ladder down and shows a stepping
// stone after enableDelay, and sinks a gate after a second; a combined event
// of two pads (1,1 and 2,1) that sinks a barrier; a pad on 3,1 that holds a
// hatch down.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["11111", "0000.", "00000"]},
    "tiles": [{"id": "stone", "at": [4, 0, 1]}],
    "ladders": [{"tiles": ["0,1", "0,2"], "active": false}],
    "blockers": [
        {"id": "gate", "between": ["1,1", "2,1"]},
        {"id": "barrier", "between": ["3,1", "3,2"]},
        {"id": "hatch", "center": [2, 1.5, 2.5], "size": [1, 1, 0.1]}
    ],
    "levers": [{"tile": "3,0", "controls": [
        {"ladders": [0], "objects": ["stone"], "enableDelay": 0.5},
        {"animations": [{"wall": "gate", "delay": 1, "soundEffect": "event:/SFX/InGame/Mechanism Activate"}]}
    ]}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["1,2", "2,2", "3,2"]},
        {"tiles": ["0,2", "4,2", "4,0"]}
    ],
    "events": [{"actions": [{"action": "TriggerAnimator", "wall": "barrier", "waitBeforeAction": 0.5}]}],
    "buttons": [
        {"tile": "1,1", "event": 0},
        {"tile": "2,1", "event": 0},
        {"tile": "3,1", "releaseDelay": 0.5, "controlledByMe": [{"wall": "hatch"}]}
    ]
})";

constexpr const char* kPull = "event:/SFX/InGame/Lever Pull";

class LeverLevelTest : public PlayedLevel {
  protected:
    void Start(int reached = 0) { Play("Levers", kLevel, reached); }
    Lever& TheLever() { return *dynamic_cast<Lever*>(&Tile("3,0")); }
    Waypoint& LadderFoot() { return *Named("0,1").GetComponents<Waypoint>().front(); }
    bool Shown(const std::string& id) { return Named(id).activeInHierarchy(); }
    SinkingWall& Wall(const std::string& id) { return Named<SinkingWall>(id); }
    // Plays frame by frame for that long; the frames after which the wall's
    // collider disagreed with where its animation stands.
    int FramesOutOfStep(const std::string& id, double seconds) {
        SinkingWall& wall = Wall(id);
        const Collider& collider = Named<BoxCollider>(id);
        int out = 0;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            Step();
            if (collider.enabled() != wall.Blocking()) ++out;
        }
        return out;
    }
};

TEST_F(LeverLevelTest, PullingSetsOffEachControlAfterItsDelayAndPullingAgainDoesNothing) {
    Start();
    ASSERT_FALSE(LadderFoot().linkActive);
    ASSERT_FALSE(Shown("stone")) << "what a lever shows starts hidden";
    ASSERT_TRUE(Wall("gate").Blocking());
    Send(1, "3,0");
    Lever& lever = TheLever();
    ASSERT_TRUE(RunUntil([&] { return lever.activated; }));
    EXPECT_FALSE(lever.capCol->enabled());
    EXPECT_EQ(Sounded(kPull), 1);
    Run(0.4);
    EXPECT_FALSE(LadderFoot().linkActive) << "0.5 s after the pull";
    Run(0.2);
    EXPECT_TRUE(LadderFoot().linkActive);
    EXPECT_TRUE(Shown("stone"));
    EXPECT_FLOAT_EQ(Wall("gate").Lowered(), 0) << "the gate waits a second before it sinks";
    Run(1.5);
    EXPECT_FALSE(Wall("gate").Blocking());
    EXPECT_FLOAT_EQ(Wall("gate").Lowered(), 1);
    EXPECT_EQ(Sounded("event:/SFX/InGame/Mechanism Activate"), 1);

    Walk(1, "4,0");
    Walk(1, "3,0");
    EXPECT_TRUE(lever.activated);
    EXPECT_EQ(Sounded(kPull), 1) << "a pulled lever is an ordinary tile";
    EXPECT_EQ(lever.activatedAnimator->GetCurrentStateInfo(0).name, "Pulled");
}

TEST_F(LeverLevelTest, UndoneAfterItsAnimationTheLeverReturnsAndItsEffectsGoAfterAShareOfTheirDelays) {
    Start();
    Walk(1, "3,0");
    Run(3);
    Undo();
    Lever& lever = TheLever();
    EXPECT_FALSE(lever.activated);
    EXPECT_TRUE(lever.capCol->enabled());
    EXPECT_EQ(P(1).currentWaypoint.get(), &Tile("0,0"));
    EXPECT_TRUE(LadderFoot().linkActive) << "0.15 of 0.5 s later";
    Run(0.1);
    EXPECT_FALSE(LadderFoot().linkActive);
    EXPECT_FALSE(Shown("stone"));
    EXPECT_FALSE(Wall("gate").Blocking()) << "0.15 of 1 s later";
    Run(0.1);
    EXPECT_LT(Wall("gate").Lowered(), 1) << "it rises";
    Run(1);
    EXPECT_TRUE(Wall("gate").Blocking());
    EXPECT_FLOAT_EQ(Wall("gate").Lowered(), 0);
    Run(0.5);
    EXPECT_EQ(lever.activatedAnimator->GetCurrentStateInfo(0).name, "Idle");
}

// The gate rests (and sleeps) up until the lever's delay has passed, and down
// until the undo raises it again.
TEST_F(LeverLevelTest, AWallsColliderChangesInTheFrameItsAnimationCrossesHalfWay) {
    Start();
    Send(1, "3,0");
    ASSERT_TRUE(RunUntil([&] { return TheLever().activated; }));
    EXPECT_EQ(FramesOutOfStep("gate", 3), 0) << "sinking";
    ASSERT_FLOAT_EQ(Wall("gate").Lowered(), 1);
    Undo();
    EXPECT_EQ(FramesOutOfStep("gate", 3), 0) << "rising";
    EXPECT_TRUE(Named<BoxCollider>("gate").enabled());
}

TEST_F(LeverLevelTest, UndoneWhileItsEffectsWaitTheyNeverCome) {
    Start();
    Send(1, "3,0");
    ASSERT_TRUE(RunUntil([&] { return TheLever().activated; }));
    // The move ends (and can be undone) before the first effect is due, 0.5 s after the pull.
    ASSERT_TRUE(RunUntil([&] { return PlayerManager::Instance()->playersMoving == 0; }, 0.45));
    ASSERT_FALSE(LadderFoot().linkActive);
    Undo();
    EXPECT_FALSE(RunUntil([&] { return LadderFoot().linkActive || Shown("stone"); }, 3))
        << "what still waited is dropped";
    EXPECT_FALSE(TheLever().activated);
    EXPECT_FALSE(Shown("stone"));
    EXPECT_TRUE(Wall("gate").Blocking());
    EXPECT_FLOAT_EQ(Wall("gate").Lowered(), 0);
    EXPECT_EQ(Sounded("event:/SFX/InGame/Mechanism Activate"), 0);
}

TEST_F(LeverLevelTest, EnteredPastItsSectionTheLeverStandsPulledWithItsEffectsInPlaceAndSilent) {
    Start(2);
    Lever& lever = TheLever();
    EXPECT_TRUE(lever.activated);
    EXPECT_TRUE(LadderFoot().linkActive);
    EXPECT_TRUE(Shown("stone"));
    EXPECT_FLOAT_EQ(Wall("gate").Lowered(), 1);
    EXPECT_EQ(lever.activatedAnimator->GetCurrentStateInfo(0).name, "Pulled");
    EXPECT_FLOAT_EQ(Wall("barrier").Lowered(), 1) << "the section's combined event fired too";
    const auto& log = engine.System<AudioSystem>().eventLog();
    EXPECT_TRUE(std::none_of(log.begin(), log.end(), [](const AudioLogEntry& e) { return e.path == kPull; }));
}

TEST_F(LeverLevelTest, ACombinedEventSinksItsWallAndAButtonHoldsItsWallDown) {
    Start();
    Walk(1, "1,1");
    Walk(2, "2,1");
    Run(0.3);
    EXPECT_TRUE(Wall("barrier").Blocking()) << "half a second after the event fires";
    Run(1.5);
    EXPECT_FALSE(Wall("barrier").Blocking());
    EXPECT_FALSE(Named<BoxCollider>("barrier").enabled());

    Walk(3, "3,1");
    Run(1.2);
    EXPECT_FALSE(Wall("hatch").Blocking());
    Walk(3, "2,0");
    Run(0.4);
    EXPECT_FALSE(Wall("hatch").Blocking()) << "the pad lets go half a second after";
    Run(1);
    EXPECT_TRUE(Wall("hatch").Blocking());
}

}  // namespace
}  // namespace trio::test
