// Text layout with a fixed-width face: wrapping, breaks, alignment and the
// shrink of auto-sized labels.
#include <gtest/gtest.h>

#include "platform/FontCache.h"
#include "platform/TextLayout.h"

namespace trio::test {
namespace {

// Every glyph is half as wide as the size; lines are the size tall with the
// baseline at 80 %.
class FixedWidth : public GlyphSource {
  public:
    float Advance(const TextRun&, int pixels, uint32_t) override { return pixels * 0.5f; }
    void LineMeasures(const TextRun&, int pixels, float& height, float& ascent) override {
        height = static_cast<float>(pixels);
        ascent = pixels * 0.8f;
    }
};

std::vector<TextRun> Runs(const std::string& text, float size = 20) {
    TextRun run;
    run.text = text;
    run.size = size;
    return {run};
}

// The text of each line, from the glyphs' tops.
std::vector<std::string> Lines(const TextLayout& layout) {
    std::vector<std::string> lines;
    float top = -1e9f;
    for (const PlacedGlyph& g : layout.glyphs) {
        if (g.top > top + 0.5f) {
            lines.emplace_back();
            top = g.top;
        }
        lines.back() += static_cast<char>(g.codePoint);
    }
    return lines;
}

TEST(TextLayout, WrapsAtSpacesBreaksLongWordsAndKeepsNewlines) {
    struct Case {
        std::string text;
        float width;
        bool wrap;
        std::vector<std::string> lines;
    };
    // Size 20: 10 pixels a glyph.
    const Case cases[] = {
        {"one two three", 80, true, {"one two", "three"}},
        {"one two three", 200, true, {"one two three"}},
        {"one two three", 80, false, {"one two three"}},
        {"abcdefghijkl", 50, true, {"abcde", "fghij", "kl"}},
        {"top\nbottom", 500, true, {"top", "bottom"}},
        {"a\n\nb", 500, true, {"a", "b"}},
    };
    FixedWidth source;
    for (const Case& c : cases) {
        TextLayoutOptions options;
        options.width = c.width;
        options.height = 500;
        options.wordWrap = c.wrap;
        TextLayout layout = LayOutText(Runs(c.text), options, source);
        EXPECT_EQ(Lines(layout), c.lines) << c.text << " in " << c.width;
    }
    // The empty line between "a" and "b" still takes its height.
    TextLayoutOptions options;
    options.width = 500;
    options.height = 500;
    TextLayout layout = LayOutText(Runs("a\n\nb"), options, source);
    EXPECT_FLOAT_EQ(layout.glyphs.back().top, 40);
    EXPECT_FLOAT_EQ(layout.height, 60);
}

TEST(TextLayout, AlignsLinesInTheRectangle) {
    struct Case {
        TextAnchor anchor;
        float x, top;
    };
    // "abcd" at 10 pixels a glyph is 40 wide and 20 tall in a 100 x 60 box.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 0, 0},      {TextAnchor::UpperRight, 60, 0},
        {TextAnchor::MiddleCenter, 30, 20}, {TextAnchor::LowerCenter, 30, 40},
        {TextAnchor::LowerRight, 60, 40},
    };
    FixedWidth source;
    for (const Case& c : cases) {
        TextLayoutOptions options;
        options.width = 100;
        options.height = 60;
        options.alignment = c.anchor;
        TextLayout layout = LayOutText(Runs("abcd"), options, source);
        ASSERT_EQ(layout.glyphs.size(), 4u);
        EXPECT_FLOAT_EQ(layout.glyphs[0].x, c.x) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(layout.glyphs[0].top, c.top) << static_cast<int>(c.anchor);
    }
}

TEST(TextLayout, MixedSizesShareABaselineAndScaleWithTheCanvas) {
    std::vector<TextRun> runs = Runs("A", 20);
    runs.push_back(Runs("b", 40)[0]);
    TextLayoutOptions options;
    options.width = 500;
    options.height = 500;
    options.pixelsPerUnit = 2;
    FixedWidth source;
    TextLayout layout = LayOutText(runs, options, source);
    ASSERT_EQ(layout.glyphs.size(), 2u);
    EXPECT_EQ(layout.glyphs[0].pixels, 40);
    EXPECT_EQ(layout.glyphs[1].pixels, 80);
    // Baselines: top + 80 % of the size agree.
    EXPECT_FLOAT_EQ(layout.glyphs[0].top + 32, layout.glyphs[1].top + 64);
    EXPECT_FLOAT_EQ(layout.glyphs[1].x, 20);
}

TEST(TextLayout, AutoSizePicksTheLargestSizeThatFits) {
    TextLayoutOptions options;
    options.width = 100;
    options.height = 30;
    options.autoSize = true;
    options.fontSize = 14;
    options.minSize = 10;
    options.maxSize = 40;
    FixedWidth source;
    // Ten glyphs in 100 pixels fit at size 20 (10 a glyph), and one line of 20 in 30.
    TextLayout layout = LayOutText(Runs("abcdefghij", 14), options, source);
    EXPECT_TRUE(layout.fits);
    EXPECT_FLOAT_EQ(layout.scale * 14, 20);
    // Far too much text: the smallest size, marked as not fitting.
    layout = LayOutText(Runs(std::string(200, 'x'), 14), options, source);
    EXPECT_FALSE(layout.fits);
    EXPECT_FLOAT_EQ(layout.scale * 14, 10);
}

TEST(TextLayout, DecodesUtf8AndMarksBrokenBytes) {
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    EXPECT_EQ(DecodeUtf8("\xFF"
                         "b"),
              (std::vector<uint32_t>{0xFFFD, 'b'}));
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), (std::vector<uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace trio::test
