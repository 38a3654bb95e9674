// Poses from animation states: which state shows which pose, and where the
// parts of a character, a lever and the tap marker end up.
#include <gtest/gtest.h>

#include "look/DioramaShapes.h"
#include "look/ShapePose.h"

namespace trio::test {
namespace {

// Checks the route from animator states to what is drawn: a state's name and normalized time give
// pose values, and those values give one matrix for each part of a shape. The states are built by
// hand, so no engine or animator has to run. Some tests read the pose values directly; others
// carry a point of the model through a part's matrix and compare where it lands. States are handed
// over as a span of layers, and an empty span stands for an object without an animator.
AnimatorStateInfo State(std::string name, float normalizedTime = 0, float length = 1, bool loop = true) {
    AnimatorStateInfo info;
    info.name = std::move(name);
    info.normalizedTime = normalizedTime;
    info.length = length;
    info.loop = loop;
    return info;
}

// The 1 in w lets the matrix's translation act on the point; with 0 only its rotation and scale
// would show.
glm::vec3 Carry(const glm::mat4& m, const glm::vec3& p) {
    return glm::vec3(m * glm::vec4(p, 1));
}

TEST(ShapePoses, StateNamesPickThePose) {
    // Several names hold the word of more than one pose, and these rows settle which wins:
    // Sitting_Boosting is Stacked, LadderDown2_IntoBoosted is Climbing and BoostDown_FromBoosted
    // is Hopping. A change to the name matching has to keep them.
    const std::pair<const char*, BodyPose> cases[] = {
        {"Sitting_Idle", BodyPose::Sitting},
        {"Sitting_Boosting", BodyPose::Stacked},
        {"BoostUp", BodyPose::Hopping},
        {"Idle", BodyPose::Idle},
        {"LaserIdle", BodyPose::Idle},
        {"Wait_For_Parameters", BodyPose::Idle},
        {"Walk", BodyPose::Walking},
        {"LadderUp1", BodyPose::Climbing},
        {"LadderDown2_IntoBoosted", BodyPose::Climbing},
        {"HopDown", BodyPose::Hopping},
        {"Boosting", BodyPose::Stacked},
        {"Boosted_Idle", BodyPose::Stacked},
        {"BoostDown_FromBoosted", BodyPose::Hopping},
        {"Entry_WalkIn", BodyPose::Walking},
        {"Entry_JumpDown", BodyPose::Hopping},
        {"JumpToNext", BodyPose::Hopping},
        {"", BodyPose::Idle},
    };
    for (const auto& [name, pose] : cases) EXPECT_EQ(BodyPoseOf(name), pose) << name;
}

TEST(ShapePoses, SittingLowersTheHeadAndWalkingLeansForward) {
    std::vector<glm::mat4> idle, sitting, walking;
    AnimatorStateInfo idleState = State("Idle", 0), sitState = State("Sitting_Idle", 0),
                      walkState = State("Walk", 0.25f, 0.6f);
    PartMatrices(shapes::kCharacter, glm::vec3(1), PoseOf(shapes::kCharacter, {&idleState, 1}), idle);
    PartMatrices(shapes::kCharacter, glm::vec3(1), PoseOf(shapes::kCharacter, {&sitState, 1}), sitting);
    PartMatrices(shapes::kCharacter, glm::vec3(1), PoseOf(shapes::kCharacter, {&walkState, 1}), walking);
    // The checks below index parts 0 to 2 (body, head, eyes), so a wrong count has to stop the
    // test here.
    ASSERT_EQ(idle.size(), 3u);
    const glm::vec3 headTop{0, 0.96f, 0.02f};
    EXPECT_LT(Carry(sitting[1], headTop).y, Carry(idle[1], headTop).y - 0.08f);
    EXPECT_GT(Carry(walking[0], {0, 0.6f, 0}).z, 0.05f) << "the top of the body leans towards +z";
    // The eyes follow the head; sitting half closes them.
    const glm::vec3 eyeTop{0.08f, 0.845f, 0.2f};
    // The same point goes through the eyes' matrix and the head's, so the head's own drop cancels
    // out. What is left is the lid, more than 0.02 below where it would sit on open eyes.
    EXPECT_LT(Carry(sitting[2], eyeTop).y - Carry(sitting[1], eyeTop).y, -0.02f);
}

TEST(ShapePoses, FeedbackLayersShakeTheHead) {
    AnimatorStateInfo layers[] = {State("Idle", 0), State("Nope", 0.1f, 0.4f, false)};
    PoseValues nope = PoseOf(shapes::kCharacter, layers);
    // A span of length 1 leaves out the "Nope" layer, so the difference below comes from that
    // layer alone.
    PoseValues calm = PoseOf(shapes::kCharacter, {layers, 1});
    EXPECT_GT(std::abs(nope.headTurn.y - calm.headTurn.y), 5);
}

TEST(ShapePoses, LeverHandleFollowsPullAndTheMarkerHides) {
    struct Case {
        AnimatorStateInfo state;
        float handle;
    };
    // The handle swings 70 degrees, from -35 at rest to 35 when pulled, so half of "Pull" is 0.
    // "Release" at its end has to meet the resting angle again, or the handle would jump when
    // "Idle" follows.
    const Case cases[] = {
        {State("Idle"), -35},
        {State("Pull", 0.5f, 1, false), 0},
        {State("Pulled"), 35},
        {State("Release", 1, 0.5f, false), -35},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(PoseOf(shapes::kLever, {&c.state, 1}).handle, c.handle, 1e-3f) << c.state.name;
    EXPECT_EQ(PoseOf(shapes::kLever, {}).handle, -35) << "without an animator the lever rests";

    AnimatorStateInfo hidden = State("Hidden"), shown = State("Shown", 0);
    EXPECT_EQ(PoseOf(shapes::kTapMarker, {&hidden, 1}).ringScale, 0);
    EXPECT_NEAR(PoseOf(shapes::kTapMarker, {&shown, 1}).ringScale, 1, 0.07f);
    std::vector<glm::mat4> parts;
    PartMatrices(shapes::kTapMarker, glm::vec3(1), PoseOf(shapes::kTapMarker, {&hidden, 1}), parts);
    ASSERT_EQ(parts.size(), 1u);
    // A ring scale of 0 collapses the part, so a point 0.4 out lands on the origin.
    EXPECT_NEAR(glm::length(Carry(parts[0], {0.4f, 0, 0})), 0, 1e-5f);
}

// A laser platform's light narrows to a thread as it closes; a bridge's deck
// swings down from the end it keeps: the far one after "CollapseR", the near
// one after "CollapseL".
TEST(ShapePoses, LaserLightAndBridgeDeckFollowTheirStates) {
    struct Light {
        AnimatorStateInfo state;
        float open;
    };
    // Closed light keeps 0.06 of its width, leaving 0.94 to open. Halfway through "Opening" three
    // quarters of that is expected, 0.06 + 0.705 = 0.765, so the light opens faster at first than
    // towards the end.
    const Light lights[] = {
        {State("Closed"), 0.06f},
        {State("Opening", 0.5f, 0.4f, false), 0.06f + 0.94f * 0.75f},
        {State("Opened"), 1},
        {State("Closing", 1, 0.4f, false), 0.06f},
    };
    for (const Light& c : lights)
        EXPECT_NEAR(PoseOf(shapes::kLaserSlab, {&c.state, 1}).open, c.open, 1e-4f) << c.state.name;

    struct Deck {
        AnimatorStateInfo state;
        float nearEnd, farEnd;  // heights of the deck's two ends after the pose
    };
    // The deck is one unit long, from z -0.5 to 0.5, so turning about one end drops the other by
    // the sine of the angle. A drop of 0.98 means about 80 degrees (sine 0.985), which the
    // tolerance of 0.01 admits.
    const Deck decks[] = {
        {State("Standing"), 0, 0},
        {State("CollapsedR"), -0.98f, 0},
        {State("CollapsedL"), 0, -0.98f},
        {State("CollapseR", 1, 1.2f, false), -0.98f, 0},
    };
    std::vector<glm::mat4> parts;
    for (const Deck& c : decks) {
        PartMatrices(shapes::kCollapseBridge, glm::vec3(1), PoseOf(shapes::kCollapseBridge, {&c.state, 1}),
                     parts);
        ASSERT_EQ(parts.size(), 2u);
        EXPECT_NEAR(Carry(parts[0], {0, 0, -0.5f}).y, 0, 1e-4f) << "the posts stand";
        EXPECT_NEAR(Carry(parts[1], {0, 0, -0.5f}).y, c.nearEnd, 0.01f) << c.state.name;
        EXPECT_NEAR(Carry(parts[1], {0, 0, 0.5f}).y, c.farEnd, 0.01f) << c.state.name;
    }
    AnimatorStateInfo halfway = State("CollapseL", 0.5f, 1.2f, false);
    const float fall = PoseOf(shapes::kCollapseBridge, {&halfway, 1}).fall;
    EXPECT_LT(fall, -10);
    EXPECT_GT(fall, -80) << "on its way down";
}

// The names the state dump shows, from the same states that pick the pose.
TEST(ShapePoses, PosesAreNamedForTheDump) {
    struct Case {
        const char* shape;
        const char* state;  // nullptr: no animator
        const char* pose;
    };
    const Case cases[] = {
        {shapes::kCharacter, "LadderUp1", "Climbing"},
        {shapes::kCharacter, "Sitting_Idle", "Sitting"},
        {shapes::kCharacter, nullptr, "Idle"},
        {shapes::kLever, "Pull", "Pulling"},
        {shapes::kLever, "Pulled", "Pulled"},
        {shapes::kLever, "Release", "Releasing"},
        {shapes::kLever, nullptr, "Resting"},
        {shapes::kTapMarker, "Hidden", "Hidden"},
        {shapes::kTapMarker, "Shown", "Shown"},
        {shapes::kTile, "Idle", "Still"},
        {shapes::kLaserSlab, "Closed", "Closed"},
        {shapes::kLaserSlab, "Opening", "Opening"},
        {shapes::kLaserSlab, "Opened", "Open"},
        {shapes::kLaserSlab, "Closing", "Closing"},
        {shapes::kCollapseBridge, "Standing", "Standing"},
        {shapes::kCollapseBridge, "CollapseL", "Collapsing"},
        {shapes::kCollapseBridge, "CollapsedR", "Collapsed"},
    };
    for (const Case& c : cases) {
        AnimatorStateInfo state = State(c.state ? c.state : "");
        // The span points at the local state, which outlives the call below. Without an animator
        // it is empty, which is not the same input as one layer with a blank name.
        std::span<const AnimatorStateInfo> layers =
            c.state ? std::span<const AnimatorStateInfo>(&state, 1) : std::span<const AnimatorStateInfo>();
        EXPECT_EQ(PoseNameOf(c.shape, layers), c.pose) << c.shape << " " << (c.state ? c.state : "-");
    }
}

TEST(ShapePoses, BlendMovesPartWay) {
    PoseValues a, b;
    b.lean = 10;
    b.eyesOpen = 0;
    b.offset = {0, 1, 0};
    // The default pose has lean 0 and open eyes at 1, so halfway to b gives 5 and 0.5. A fraction
    // of 3 counts as 1 and yields b's lean of 10, not 30.
    PoseValues half = PoseValues::Blend(a, b, 0.5f);
    EXPECT_FLOAT_EQ(half.lean, 5);
    EXPECT_FLOAT_EQ(half.eyesOpen, 0.5f);
    EXPECT_FLOAT_EQ(half.offset.y, 0.5f);
    EXPECT_FLOAT_EQ(PoseValues::Blend(a, b, 3).lean, 10) << "the fraction is clamped";
}

}  // namespace
}  // namespace trio::test
