// Line renderers: gradients with colour and alpha keys, points in local or
// world space.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/Template.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

class LineRendererTest : public EngineTest {
  protected:
    GameObject& object = GameObject::Create("Beam");
    // Members are set up in the order they are declared, so this line must stay below object,
    // which it uses.
    LineRenderer& line = object.AddComponent<LineRenderer>();
};

// The channels are compared one by one, and the label tells which point of the line was wrong.
void ExpectColor(const Color& actual, const Color& expected, const char* where) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f) << where;
    EXPECT_NEAR(actual.g, expected.g, 1e-5f) << where;
    EXPECT_NEAR(actual.b, expected.b, 1e-5f) << where;
    EXPECT_NEAR(actual.a, expected.a, 1e-5f) << where;
}

// A line effect painted with black ends and a coloured middle, fading to
// transparent at both ends.
TEST_F(LineRendererTest, GradientKeysBlendColourAndAlphaSeparately) {
    Color c{0.2f, 0.6f, 1.0f, 1};
    line.SetColorGradient(
        Gradient({{0, Color::Black()}, {0.5f, c}, {1, Color::Black()}}, {{0, 0}, {0.5f, 0.5f}, {1, 0}}));
    ExpectColor(line.startColor(), {0, 0, 0, 0}, "start");
    ExpectColor(line.endColor(), {0, 0, 0, 0}, "end");
    ExpectColor(line.colorGradient().Evaluate(0.5f), {c.r, c.g, c.b, 0.5f}, "middle");
    // Halfway between the first two keys of each list: the colour is half of c, and alpha is half
    // of 0.5. If alpha also scaled the colour, red would be lower than 0.1.
    ExpectColor(line.colorGradient().Evaluate(0.25f), {0.1f, 0.3f, 0.5f, 0.25f}, "quarter");
}

TEST_F(LineRendererTest, StartAndEndColoursMakeATwoKeyGradient) {
    line.SetColors({1, 0, 0, 1}, {0, 0, 1, 0});
    EXPECT_EQ(line.colorGradient().colorKeys().size(), 2u);
    // The midpoint of both colours, alpha included: (1 + 0) / 2 = 0.5.
    ExpectColor(line.colorGradient().Evaluate(0.5f), {0.5f, 0, 0.5f, 0.5f}, "middle");
    // Replacing the alpha keys alone keeps the colours.
    Gradient g = line.colorGradient();
    // g is a copy, so the line changes when it is set again below. The end turns from transparent
    // to opaque and stays blue.
    g.SetKeys(g.colorKeys(), {{0, 1}, {1, 1}});
    line.SetColorGradient(g);
    ExpectColor(line.endColor(), {0, 0, 1, 1}, "end");
}

TEST_F(LineRendererTest, LocalPointsFollowTheObject) {
    line.SetPositions({{0, 0, 0}, {0, 0, 2}});
    object.SetPosition({1, 2, 3});
    line.useWorldSpace = true;
    // In world space the points are used as stored, and moving the object has no effect.
    EXPECT_EQ(line.WorldPositions()[1], glm::vec3(0, 0, 2));
    line.useWorldSpace = false;
    // In local space the object's position is added: (0, 0, 2) + (1, 2, 3) gives (1, 2, 5).
    glm::vec3 far = line.WorldPositions()[1];
    EXPECT_NEAR(far.x, 1, 1e-5f);
    EXPECT_NEAR(far.z, 5, 1e-5f);
}

TEST_F(LineRendererTest, MissingPointsAreReportedNotWritten) {
    LogCapture log;
    line.SetPositionCount(2);
    // With two points the valid indices are 0 and 1. Writing to 2 is logged and does not make the
    // line longer.
    line.SetPosition(2, {1, 1, 1});
    EXPECT_EQ(line.positionCount(), 2);
    EXPECT_TRUE(log.Contains("LineRenderer on Beam: no point 2 of 2"));
    // Reading a point that is not there gives the zero vector.
    EXPECT_EQ(line.GetPosition(-1), glm::vec3(0));
    line.SetPosition(1, {0, 3, 0});
    EXPECT_EQ(line.GetPosition(1), glm::vec3(0, 3, 0));
}

TEST_F(LineRendererTest, CopiesKeepPointsWidthsAndGradient) {
    line.SetPositions({{0, 0, 0}, {0, 1, 0}});
    line.startWidth = 0.3f;
    line.useWorldSpace = false;
    line.SetColors(Color::Black(), {1, 1, 1, 0});
    // The copy is made after all the settings, so each check below compares it with what the
    // source held at that moment.
    auto* copy = Instantiate(object).GetComponent<LineRenderer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->positions(), line.positions());
    EXPECT_EQ(copy->startWidth, 0.3f);
    EXPECT_FALSE(copy->useWorldSpace);
    ExpectColor(copy->endColor(), {1, 1, 1, 0}, "end");
}

}  // namespace
}  // namespace trio::test
