// Rounding, angles and rotations in the left-handed, y-up world.
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace trio {
namespace {

TEST(Math, RoundsHalvesToEven) {
    // A value exactly halfway goes to the even neighbour: 1.5 and 2.5 both give 2. The 0.49 and
    // 0.51 cases check that other values still go to the nearest whole number.
    const std::pair<float, int> cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {-0.5f, 0},
        {-1.5f, -2},
        {0.49f, 0},
        {0.51f, 1},
        {-2.51f, -3},
        {3.0f, 3},
        // either side of 2^22, where halves are the last ones a float holds
        {4194303.5f, 4194304},
        {4194304.5f, 4194304},
        {-4194303.5f, -4194304}};
    for (auto [value, expected] : cases) EXPECT_EQ(math::RoundHalfToEven(value), expected) << value;
    EXPECT_EQ(math::RoundHalfToEven(glm::vec3(0.5f, 1.5f, -2.5f)), glm::ivec3(0, 2, -2));
}

TEST(Math, EulerTurnsForwardTheLeftHandedWay) {
    // Yaw 90 turns forward (+z) to right (+x); pitch 90 turns it down (-y).
    glm::vec3 yawed = math::Euler({0, 90, 0}) * math::kForward;
    EXPECT_NEAR(yawed.x, 1, 1e-5f);
    EXPECT_NEAR(yawed.z, 0, 1e-5f);
    glm::vec3 pitched = math::Euler({90, 0, 0}) * math::kForward;
    EXPECT_NEAR(pitched.y, -1, 1e-5f);
}

TEST(Math, EulerAnglesRoundTrip) {
    // Includes angles past 180 and a pitch of 80, close to straight down.
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 45, 5}, {80, 200, 170}, {0, 270, 0}};
    for (const glm::vec3& e : cases) {
        glm::quat q = math::Euler(e);
        glm::quat back = math::Euler(math::EulerAngles(q));
        // Compares the rotations, not the angles, since different triples can mean the same turn:
        // a pitch of 350 equals one of -10.
        EXPECT_LT(math::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Math, LookRotationFacesTheDirection) {
    // Halfway between forward and right, hence the yaw of 45 checked below.
    glm::vec3 direction = glm::normalize(glm::vec3(1, 0, 1));
    glm::quat q = math::LookRotation(direction);
    glm::vec3 f = q * math::kForward;
    EXPECT_NEAR(glm::dot(f, direction), 1, 1e-5f);
    EXPECT_NEAR((q * math::kUp).y, 1, 1e-5f);
    EXPECT_NEAR(math::EulerAngles(q).y, 45, 1e-3f);
}

TEST(Math, AnglesAndSteps) {
    // Takes the short way round through 360, with the sign giving the direction: 350 to 10 is +20,
    // not -340.
    EXPECT_FLOAT_EQ(math::DeltaAngle(350, 10), 20);
    EXPECT_FLOAT_EQ(math::DeltaAngle(10, 350), -20);
    EXPECT_FLOAT_EQ(math::MoveTowards(0, 10, 3), 3);
    // A full step would reach 12, so the result stops at the target.
    EXPECT_FLOAT_EQ(math::MoveTowards(9, 10, 3), 10);
    EXPECT_EQ(math::MoveTowards(glm::vec3(0), glm::vec3(0, 0, 1), 2.0f), glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 4, 3), 0.5f);
    // The range has no length, so the fraction would divide by zero; the agreed result is 0.
    EXPECT_FLOAT_EQ(math::InverseLerp(2, 2, 3), 0);
    EXPECT_NEAR(math::Angle(math::Euler({0, 0, 0}), math::Euler({0, 90, 0})), 90, 1e-3f);
}

TEST(Random, SameSeedSameDrawsAndRangesHold) {
    Random::SetSeed(7);
    int first[5];
    for (int& v : first) v = Random::Range(0, 100);
    // Seeding again must restart the sequence, so the same five draws come back in order.
    Random::SetSeed(7);
    for (int v : first) EXPECT_EQ(Random::Range(0, 100), v);
    for (int i = 0; i < 1000; ++i) {
        int v = Random::Range(-3, 3);
        EXPECT_GE(v, -3);
        // Whole-number ranges leave out the upper bound, while the float range below may reach it.
        EXPECT_LT(v, 3);
        float f = Random::Range(1.0f, 2.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 2.0f);
    }
    // An empty range gives its lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
}

}  // namespace
}  // namespace trio
