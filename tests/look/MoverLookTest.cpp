// The Mechanisms level dressed as it loads: every moving mechanism's meshes
// on the parts that move, kept in step with them, and the trim a button
// paints in its character's colours.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/MeshRenderer.h"
#include "look/DioramaShapes.h"
#include "look/LookSummary.h"
#include "look/MoverShapes.h"
#include "look/ShapePose.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Moveable.h"
#include "services/ColorManager.h"
#include "support/PlayedLevel.h"
#include "support/VectorExpect.h"

namespace trio::test {
namespace {

// Every test enters the level afresh, so a platform sunk or a lever pulled in one test leaves no
// trace in the next.
class MoverLookTest : public PlayedLevel {
  protected:
    void SetUp() override { Enter("Mechanisms"); }
    // The shape drawn on an object, or on its "Look" child; "" for none.
    static std::string ShapeOn(const GameObject& object) {
        // The object's own renderer wins; the "Look" child is consulted only when there is none. A
        // "Look" without a renderer counts as undrawn.
        const GameObject* drawn = object.GetComponent<MeshRenderer>() ? &object : object.Find("Look");
        const MeshRenderer* renderer = drawn ? drawn->GetComponent<MeshRenderer>() : nullptr;
        return renderer ? renderer->shape().name : "";
    }
};

TEST_F(MoverLookTest, EveryMovingMechanismIsDrawnOnItsMovingParts) {
    // The summary is const, and nlohmann's operator[] on a const object needs the key to be
    // present, so the names looked up below must be ones the summary writes.
    const nlohmann::json look = SummarizeLook(engine);
    for (const char* shape :
         {shapes::kRail, shapes::kTrim, shapes::kHub, shapes::kSpoke, shapes::kCradle, shapes::kRope,
          shapes::kPulley, shapes::kGear, shapes::kSled, shapes::kSledChute, shapes::kWaterWheel,
          shapes::kWheelStand, shapes::kWall, shapes::kHubRing})
        EXPECT_TRUE(look["meshes"].contains(shape)) << shape;
    EXPECT_EQ(look["meshes"]["Rail"][""], 1) << "one run between the ferry's two stops";
    // Two ropes on each platform make four, so the count also says that the level has two weighted
    // platforms.
    EXPECT_EQ(look["meshes"]["Rope"][""], 4) << "two ropes on each weighted platform";
    EXPECT_EQ(look["meshes"]["SledChute"][""], 3) << "one run per leg of the track";

    MoveableSled& sled = Named<MoveableSled>("hillSled");
    // The sled's mesh belongs to its track's body. The tile that stands for it must stay bare, or
    // a block would be drawn in the same place.
    EXPECT_EQ(ShapeOn(*sled.gameObject().GetComponent<SledTrack>()->body), shapes::kSled);
    EXPECT_EQ(ShapeOn(Named("sled")), "") << "the sled's tile is drawn as its sled";
    MoveableWeightedPlatform& west = Named<MoveableWeightedPlatform>("scaleWest");
    EXPECT_EQ(ShapeOn(*west.gears.front()->gameObject().GetChild(0)), shapes::kGear)
        << "on the part that turns";
    EXPECT_EQ(ShapeOn(*west.ropeGeo.front()), shapes::kRope);
    EXPECT_EQ(ShapeOn(Named("gate")), shapes::kWall);
    EXPECT_EQ(ShapeOn(Named("raftGuard")), shapes::kTile) << "a moveable's blocker is a plain wall";
}

TEST_F(MoverLookTest, ARopeStretchesAsItsPlatformSinksAndAWallsPoseFollowsItsAnimation) {
    MoveableWeightedPlatform& west = Named<MoveableWeightedPlatform>("scaleWest");
    GameObject& rope = *west.ropeGeo.front();
    // The rope's mesh runs from z 0 to 1, so the object's z scale is the rope's length. It grows
    // from 2 to 3 as the platform sinks by 1.
    EXPECT_FLOAT_EQ(rope.localScale().z, 2) << "from the top of its frame to the pulley 3 above the platform";
    west.AddPlayer(2, false);
    // While the platform is still easing into place the rope has some length in between, so it is
    // measured only once the easing has ended, with 5 as the limit on the wait.
    ASSERT_TRUE(RunUntil([&] { return !west.useLerp; }, 5));
    EXPECT_FLOAT_EQ(rope.localScale().z, 3);

    const ShapePose* gate = Named("gate").Find("Look")->GetComponent<ShapePose>();
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->poseName(), "Raised");
    Walk(1, "4,0");  // the lever, which sinks the gate a second after the pull
    // Long enough for both the second's delay after the pull and the sinking itself; read sooner,
    // the pose could still be on its way.
    Run(2.5);
    EXPECT_EQ(gate->poseName(), "Sunk");
}

TEST_F(MoverLookTest, TheTrimOfAMoveableTakesTheColoursOfItsButtonsCharacter) {
    MoveableSlider& ferry = Named<MoveableSlider>("ferry");
    // The count is asserted before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(ferry.changeVertexColors.size(), 1u);
    ChangeVertexColors& trim = *ferry.changeVertexColors.front();
    // The trim and the button each hold a player number, and they must agree for the platform to
    // show whose button moves it.
    EXPECT_EQ(trim.Player, Named<GroundButton>("raft").player);
    EXPECT_TRUE(trim.gameObject().IsChildOf(*ferry.platform)) << "it rides with the platform";
    EXPECT_EQ(ShapeOn(trim.gameObject()), shapes::kTrim);
    EXPECT_TRUE(Named<MoveableSled>("hillSled").changeVertexColors.empty()) << "no button drives the sled";
}

}  // namespace
}  // namespace trio::test
