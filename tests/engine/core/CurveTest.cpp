// Animation curves (Hermite segments) and gradients.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Curve.h"

namespace trio {
namespace {

// Compares curves, gradients and hex colours with values worked out by hand. Each curve case holds
// a curve, a time and the value expected there, and one loop evaluates them all. The gradient and
// colour tests check blending, the ends of the key range and the text form directly.
struct CurveCase {
    const char* name;
    AnimationCurve curve;
    float t;
    float expected;
};

TEST(AnimationCurve, EvaluatesLikeHermiteSegments) {
    const float inf = std::numeric_limits<float>::infinity();
    // Time is first scaled to the segment: 3.0 between keys at 2 and 4 is 0.5, giving 10 + 0.5 *
    // 10 = 15. Infinite tangents on the two sides facing a segment make it a step, which holds the
    // first key's value, 1, right up to the next key.
    const CurveCase cases[] = {
        {"linear middle", AnimationCurve::Linear(0, 0, 1, 2), 0.25f, 0.5f},
        {"linear end", AnimationCurve::Linear(0, 0, 1, 2), 1.0f, 2.0f},
        {"clamped before", AnimationCurve::Linear(0, 1, 1, 2), -3.0f, 1.0f},
        {"clamped after", AnimationCurve::Linear(0, 1, 1, 2), 7.0f, 2.0f},
        {"ease in-out half", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.5f, 0.5f},
        // Flat tangents: h01(0.25) = -2/64 + 3/16 = 0.15625.
        {"ease in-out quarter", AnimationCurve::EaseInOut(0, 0, 1, 1), 0.25f, 0.15625f},
        {"stretched segment", AnimationCurve::EaseInOut(2, 10, 4, 20), 3.0f, 15.0f},
        {"step segment", AnimationCurve({{0, 1, 0, inf}, {1, 5, inf, 0}}), 0.9f, 1.0f},
        {"one key", AnimationCurve({{0.5f, 3, 0, 0}}), 0.0f, 3.0f},
        {"no keys", AnimationCurve(), 0.5f, 0.0f},
        // Tangent 2 at both ends of (0,0)-(1,1): 0.5 -> 0.5 + (h10 + h11) * 2 = 0.5.
        {"steep tangents symmetric", AnimationCurve({{0, 0, 2, 2}, {1, 1, 2, 2}}), 0.5f, 0.5f},
        // h10(0.25) * 2 + h01(0.25) + h11(0.25) * 2 = 0.28125 + 0.15625 - 0.09375 = 0.34375.
        {"steep tangents quarter", AnimationCurve({{0, 0, 2, 2}, {1, 1, 2, 2}}), 0.25f, 0.34375f},
    };
    for (const CurveCase& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(AnimationCurve, KeysStayInTimeOrder) {
    // The keys arrive in reverse and the added one belongs between them, so both construction and
    // AddKey have to sort.
    AnimationCurve curve({{1, 10, 0, 0}, {0, 0, 0, 0}});
    curve.AddKey({0.5f, 5, 0, 0});
    ASSERT_EQ(curve.keys().size(), 3u);
    EXPECT_EQ(curve.keys()[0].time, 0);
    EXPECT_EQ(curve.keys()[1].time, 0.5f);
    EXPECT_EQ(curve.Evaluate(0.5f), 5);
}

TEST(Gradient, BlendsColourAndAlphaKeysSeparately) {
    // Alpha reaches 0 at 0.5 while the colour is only halfway from red to blue. The alpha inside
    // the colour keys plays no part: at 1.0 it is 1, yet the result stays at the last alpha key's
    // 0.
    Gradient g({{0, {1, 0, 0, 1}}, {1, {0, 0, 1, 1}}}, {{0, 1}, {0.5f, 0}});
    Color mid = g.Evaluate(0.5f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-6f);
    EXPECT_NEAR(mid.a, 0.0f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(0.25f).a, 0.5f, 1e-6f);
    EXPECT_NEAR(g.Evaluate(1.0f).a, 0.0f, 1e-6f);
    EXPECT_EQ(g.Evaluate(-1.0f).r, 1.0f);
}

TEST(Gradient, FixedModeTakesTheKeyAtTheRightOfTheSegment) {
    // 0.5 lies between the keys at 0.3 and 0.7 and takes the later one, green. Past the last key
    // its colour holds.
    Gradient g({{0.3f, {1, 0, 0, 1}}, {0.7f, {0, 1, 0, 1}}}, {{0, 1}}, Gradient::Mode::Fixed);
    EXPECT_EQ(g.Evaluate(0.1f).r, 1.0f);
    EXPECT_EQ(g.Evaluate(0.5f).g, 1.0f);
    EXPECT_EQ(g.Evaluate(0.9f).g, 1.0f);
}

TEST(Gradient, WithoutKeysIsOpaqueWhite) {
    EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
}

TEST(Color, ParsesHexAndRejectsTheRest) {
    Color c;
    ASSERT_TRUE(Color::Parse("#FF8000", c));
    EXPECT_NEAR(c.g, 128 / 255.0f, 1e-6f);
    // Six digits leave alpha at full.
    EXPECT_EQ(c.a, 1.0f);
    ASSERT_TRUE(Color::Parse("#00000080", c));
    EXPECT_NEAR(c.a, 128 / 255.0f, 1e-6f);
    // The hash is required, followed by exactly six or eight hex digits.
    for (const char* bad : {"", "FF8000", "#FF80", "#GG8000", "#FF8000FF00"})
        EXPECT_FALSE(Color::Parse(bad, c)) << bad;
    // 0.5 * 255 = 127.5 rounds up to 0x80; cutting it off would give 7F. Alpha is written even
    // when it is full.
    EXPECT_EQ(Color({1, 0.5f, 0, 1}).ToHex(), "#FF8000FF");
}

}  // namespace
}  // namespace trio
