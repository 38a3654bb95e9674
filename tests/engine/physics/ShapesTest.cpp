// Shape geometry: overlap cases where the bounds meet but the shapes do not,
// and ray and overlap tests checked against sampled points.
#include <random>

#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/physics/Shapes.h"

namespace trio::test {
namespace {

// Tests Overlap and RayTest on shapes built directly, with no scene or engine around them. The
// builders fill the fields that belong to each kind; a box's axes and its axisAligned flag come
// from the same angles and have to agree. A table covers near misses and touches with known
// answers. Random shapes are then checked against Inside, a simple point test: shared points must
// mean an overlap, and marching along a ray must find the same entry.
WorldShape Box(const glm::vec3& center, const glm::vec3& size, const glm::vec3& euler = {0, 0, 0}) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.half = size * 0.5f;
    s.axes = glm::mat3_cast(math::Euler(euler));
    s.axisAligned = euler == glm::vec3(0);
    return s;
}

// The box and segment fields keep their initial values, as a sphere is described by its centre and
// radius.
WorldShape Sphere(const glm::vec3& center, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

// The ends a and b are those of the inner segment, and the caps reach one radius further. From y
// -1 to 1 with radius 0.5, the capsule spans y -1.5 to 1.5.
WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    WorldShape s;
    s.kind = ShapeKind::Capsule;
    s.center = (a + b) * 0.5f;
    s.a = a;
    s.b = b;
    s.radius = radius;
    return s;
}

// Points on the surface count as inside. For a box the offset from the centre is projected on each
// of its axes and compared with the half size there, which works for turned boxes too.
bool Inside(const WorldShape& s, const glm::vec3& p) {
    switch (s.kind) {
        case ShapeKind::Box: {
            glm::vec3 d = p - s.center;
            for (int i = 0; i < 3; ++i)
                if (std::fabs(glm::dot(d, s.axes[i])) > s.half[i]) return false;
            return true;
        }
        case ShapeKind::Sphere:
            return glm::length(p - s.center) <= s.radius;
        case ShapeKind::Capsule:
            return glm::length(p - ClosestPointOnSegment(p, s.a, s.b)) <= s.radius;
    }
    return false;
}

// The shape made larger by margin all round (near enough for boxes).
WorldShape Grown(WorldShape s, float margin) {
    // The shape is a copy, so the caller's stays as it was. Both fields grow whatever the kind. A
    // capsule's ends can stay put, since the radius widens it all round; a box's corners move out
    // by more than the margin.
    s.half += glm::vec3(margin);
    s.radius += margin;
    return s;
}

TEST(ShapesTest, OverlapWhereTheBoundsMeetButTheShapesMayNot) {
    struct Case {
        const char* name;
        WorldShape s, t;
        bool overlap;
    };
    // A unit box turned by 45 degrees reaches 0.5 * r2, about 0.707, along x. Another box's face
    // is 0.5 from its centre, so a further 0.51 leaves a gap of 0.01 and 0.45 an overlap of 0.05.
    // Two turned boxes meet corner to corner at r2.
    const float r2 = std::sqrt(2.0f);
    // The sphere's centre is 0.4 past the box corner on each axis, 0.693 away, so radius 0.6
    // misses and 0.7 reaches it. The capsule's segment is 0.3 past the edge on two axes, 0.424
    // away, between the radii 0.4 and 0.45. Touching counts as overlapping.
    const Case cases[] = {
        {"boxes touching faces", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
        {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.01f, 0, 0}, {1, 1, 1}), false},
        {"turned box's corner short of a face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({0.5f * r2 + 0.51f, 0, 0}, {1, 1, 1}), false},
        {"turned box's corner into a face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({0.5f * r2 + 0.45f, 0, 0}, {1, 1, 1}), true},
        {"edge against edge, both turned", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({r2 + 0.01f, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
        {"sphere by a corner, outside", Box({0, 0, 0}, {1, 1, 1}), Sphere({0.9f, 0.9f, 0.9f}, 0.6f), false},
        {"sphere by a corner, touching", Box({0, 0, 0}, {1, 1, 1}), Sphere({0.9f, 0.9f, 0.9f}, 0.7f), true},
        {"sphere inside a box", Box({0, 0, 0}, {4, 4, 4}), Sphere({0.5f, 0, 0}, 0.1f), true},
        {"capsule past a box's edge", Box({0, 0, 0}, {1, 1, 1}),
         Capsule({0.8f, 0.8f, -2}, {0.8f, 0.8f, 2}, 0.4f), false},
        {"capsule over a box's edge", Box({0, 0, 0}, {1, 1, 1}),
         Capsule({0.8f, 0.8f, -2}, {0.8f, 0.8f, 2}, 0.45f), true},
        {"capsule through a box", Box({0, 0, 0}, {1, 1, 1}), Capsule({-3, 0, 0}, {3, 0, 0}, 0.1f), true},
        {"spheres apart", Sphere({0, 0, 0}, 1), Sphere({2.01f, 0, 0}, 1), false},
        {"spheres touching", Sphere({0, 0, 0}, 1), Sphere({2, 0, 0}, 1), true},
        {"sphere by a capsule's end", Sphere({0, 1.95f, 0}, 0.5f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         true},
        {"sphere past a capsule's end", Sphere({0.8f, 1.8f, 0}, 0.5f), Capsule({0, -1, 0}, {0, 1, 0}, 0.5f),
         false},
        {"crossing capsules", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         Capsule({0, 0.15f, -1}, {0, 0.15f, 1}, 0.1f), true},
        {"skew capsules apart", Capsule({-1, 0, 0}, {1, 0, 0}, 0.1f),
         Capsule({0, 0.25f, -1}, {0, 0.25f, 1}, 0.1f), false},
        {"parallel capsules end to end", Capsule({0, 0, 0}, {0, 1, 0}, 0.2f),
         Capsule({0, 1.5f, 0}, {0, 3, 0}, 0.2f), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Overlap(c.s, c.t), c.overlap);
        // The answer must not depend on the order of the two shapes, also when they are of
        // different kinds.
        EXPECT_EQ(Overlap(c.t, c.s), c.overlap);
    }
}

class SampledShapes : public ::testing::Test {
  protected:
    std::mt19937 rng{99};
    float U(float a, float b) { return std::uniform_real_distribution<float>(a, b)(rng); }
    WorldShape Random() {
        // Centres stay within 1 of the origin on each axis, so that many random pairs are close
        // enough to meet.
        glm::vec3 c{U(-1, 1), U(-1, 1), U(-1, 1)};
        switch (rng() % 3) {
            case 0:
                return Box(c, {U(0.2f, 2), U(0.2f, 2), U(0.2f, 2)}, {U(0, 360), U(0, 360), U(0, 360)});
            case 1:
                return Sphere(c, U(0.1f, 1));
            default: {
                glm::vec3 d{U(-1, 1), U(-1, 1), U(-1, 1)};
                // The ends lie opposite each other about c, so the shape's centre is c again. A
                // small d gives a capsule that is almost a sphere.
                return Capsule(c - d, c + d, U(0.1f, 0.6f));
            }
        }
    }
};

// A point inside both shapes proves an overlap; a point of the nearest pair of
// a claimed overlap may be far, so only the first direction is checked by sampling.
TEST_F(SampledShapes, SharedPointsAreNeverCalledApart) {
    for (int pair = 0; pair < 400; ++pair) {
        WorldShape s = Random(), t = Random();
        Aabb a = Bounds(s), b = Bounds(t);
        glm::vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
        // Each shape lies within its bounds, so bounds that are apart on one axis rule out an
        // overlap, and there is no region left to sample.
        if (lo.x > hi.x || lo.y > hi.y || lo.z > hi.z) {
            EXPECT_FALSE(Overlap(s, t));
            continue;
        }
        bool shared = false;
        for (int i = 0; i < 2000 && !shared; ++i) {
            // A shared point must lie in both bounds, so sampling their common part finds one
            // soonest.
            glm::vec3 p{U(lo.x, hi.x), U(lo.y, hi.y), U(lo.z, hi.z)};
            shared = Inside(s, p) && Inside(t, p);
        }
        // This is an implication: a shared point demands an overlap, while finding none in 2000
        // samples proves nothing and passes.
        EXPECT_TRUE(!shared || Overlap(s, t)) << "pair " << pair;
    }
}

// Marching along the ray finds the first inside point; the ray test must agree.
TEST_F(SampledShapes, RayTestsAgreeWithMarching) {
    constexpr float kStep = 0.002f;
    for (int i = 0; i < 400; ++i) {
        WorldShape s = Random();
        glm::vec3 origin{U(-4, 4), U(-4, 4), U(-4, 4)};
        // The aim is a point up to 1 away from the centre on each axis, which gives hits, grazes
        // and misses.
        glm::vec3 direction = glm::normalize(s.center + glm::vec3(U(-1, 1), U(-1, 1), U(-1, 1)) - origin);
        if (Inside(s, origin)) {
            ShapeHit hit;
            EXPECT_FALSE(RayTest(s, origin, direction, 20, hit)) << "ray " << i << " starts inside";
            continue;
        }
        float first = -1;
        // The march of 12 covers the shape completely: the origin is at most 8.66 from the centre
        // (5 on each axis), and the largest capsule reaches 2.34 further, about 11 in all.
        for (float t = 0; t < 12; t += kStep)
            if (Inside(s, origin + direction * t)) {
                first = t;
                break;
            }
        ShapeHit hit;
        bool got = RayTest(s, origin, direction, 20, hit);
        if (first < 0) {
            // Only a graze thinner than the step can be missed by marching:
            // its point lies on the surface.
            EXPECT_TRUE(!got || Inside(Grown(s, 1e-3f), origin + direction * hit.distance)) << "ray " << i;
            continue;
        }
        ASSERT_TRUE(got) << "ray " << i;
        // These shapes are convex, so the ray enters once, somewhere in the last step before
        // first. If marching stops at 3.0, the true entry lies between 2.998 and 3.0, and the 1e-4
        // allows for rounding.
        EXPECT_LE(hit.distance, first + 1e-4f) << "ray " << i;
        EXPECT_GE(hit.distance, first - kStep - 1e-4f) << "ray " << i;
        EXPECT_NEAR(glm::length(hit.normal), 1, 1e-4f);
        // The small allowance is for grazing rays, where the normal is almost at right angles to
        // the direction.
        EXPECT_LT(glm::dot(hit.normal, direction), 1e-4f) << "the normal faces the ray";
        // Too short a ray misses.
        EXPECT_FALSE(RayTest(s, origin, direction, first - kStep - 1e-3f, hit)) << "ray " << i;
    }
}

}  // namespace
}  // namespace trio::test
