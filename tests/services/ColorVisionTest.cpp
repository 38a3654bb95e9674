// How far apart colours look, to normal eyes and to each dichromacy: the
// measure the characters' colour profiles are checked with.
#include <gtest/gtest.h>

#include "services/ColorVision.h"

namespace trio::test {
namespace {

// Pairs from the test data that G. Sharma, W. Wu and E. N. Dalal published
// with the CIEDE2000 formula (2005): the hue rotation near blue, a grey
// against colours, and the smallest differences.
TEST(ColorVision, ColorDifferenceMatchesThePublishedCiede2000Pairs) {
    struct Case {
        LabColor first, second;
        double difference;
    };
    const Case cases[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
        {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
        {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
        {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
        {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ColorDifference(c.first, c.second), c.difference, 1e-4) << c.difference;
        EXPECT_NEAR(ColorDifference(c.second, c.first), c.difference, 1e-4) << "either way round";
    }
    EXPECT_EQ(ColorDifference(LabColor{40, 10, -20}, LabColor{40, 10, -20}), 0);
}

TEST(ColorVision, WhiteIsLightAndBlackDarkInLab) {
    const LabColor white = ToLab(Color::White());
    EXPECT_NEAR(white.L, 100, 0.01);
    EXPECT_NEAR(white.a, 0, 0.01);
    EXPECT_NEAR(white.b, 0, 0.01);
    EXPECT_NEAR(ToLab(Color::Black()).L, 0, 0.01);
    EXPECT_NEAR(ToLab({1, 0, 0, 1}).L, 53.24, 0.01) << "sRGB red";
}

TEST(ColorVision, EveryVisionSeesGreysAsGreys) {
    for (const auto& [vision, name] : EnumNames<ColorVision>::entries)
        for (float grey : {0.0f, 0.2f, 0.5f, 0.8f, 1.0f}) {
            const Color seen = SimulateVision({grey, grey, grey, 0.5f}, vision);
            EXPECT_NEAR(seen.r, grey, 2e-3f) << name << " " << grey;
            EXPECT_NEAR(seen.g, grey, 2e-3f) << name << " " << grey;
            EXPECT_NEAR(seen.b, grey, 2e-3f) << name << " " << grey;
            EXPECT_EQ(seen.a, 0.5f) << "alpha is kept";
        }
}

// The game's first green, blue and orange: plain to normal eyes, green and
// orange alike without red or green cones, green and blue alike without blue ones.
TEST(ColorVision, EachDichromacyConfusesItsOwnPairs) {
    const Color green{0.47f, 0.78f, 0.40f, 1}, blue{0.40f, 0.62f, 0.92f, 1}, orange{0.97f, 0.62f, 0.30f, 1};
    struct Case {
        Color first, second;
        ColorVision vision;
        double low, high;  // where the difference lies
    };
    const Case cases[] = {
        {green, orange, ColorVision::Normal, 40, 45},     {green, orange, ColorVision::Protanopia, 4, 7},
        {green, orange, ColorVision::Deuteranopia, 5, 8}, {green, orange, ColorVision::Tritanopia, 50, 54},
        {green, blue, ColorVision::Normal, 50, 54},       {green, blue, ColorVision::Deuteranopia, 47, 51},
        {green, blue, ColorVision::Tritanopia, 11, 14},   {blue, orange, ColorVision::Protanopia, 49, 53},
    };
    for (const Case& c : cases) {
        const double difference = ColorDifference(c.first, c.second, c.vision);
        EXPECT_GE(difference, c.low) << EnumName(c.vision) << " " << c.low;
        EXPECT_LE(difference, c.high) << EnumName(c.vision) << " " << c.low;
    }
}

}  // namespace
}  // namespace trio::test
