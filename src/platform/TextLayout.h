// Laying out a label's styled runs in its rectangle: word wrapping, line
// breaks, alignment, line spacing and the shrink-to-fit of auto-sized labels.
// The glyph measures come from a source, so the layout runs without a GPU.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/Text.h"

namespace trio {

// Where the measures of glyphs come from (the font cache, or a test's table).
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    // The pen's advance for a code point in the run's face at a pixel size.
    virtual float Advance(const TextRun& run, int pixels, uint32_t codePoint) = 0;
    // A line's height and its baseline from its top, for the run's face at a pixel size.
    virtual void LineMeasures(const TextRun& run, int pixels, float& height, float& ascent) = 0;
};

// One placed glyph: its pen position on the baseline's line, from the
// rectangle's top-left corner in pixels with y running down.
struct PlacedGlyph {
    uint32_t codePoint = 0;
    int run = 0;     // index into the runs
    int pixels = 0;  // the face's pixel size
    float x = 0;     // pen position
    float top = 0;   // the top of the glyph's line cell (its ascent above the baseline)
    float advance = 0;
};

struct TextLayoutOptions {
    float width = 0, height = 0;  // the rectangle in pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = true;
    float lineSpacing = 1;
    float pixelsPerUnit = 1;  // canvas units to pixels
    // Auto size: the largest size from maxSize down to minSize (in whole units)
    // at which the text fits; sizes are the label's, runs scale with it.
    bool autoSize = false;
    float fontSize = 14, minSize = 10, maxSize = 40;
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    float width = 0, height = 0;  // of the text as laid out
    float scale = 1;              // the auto size over the label's size (1 without auto size)
    bool fits = true;             // false when even the smallest size overflows
};

// Lays out runs (as Text::Runs gives them). Spaces are places to wrap at;
// "\n" breaks the line; a word longer than the width is broken where it must.
TextLayout LayOutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      GlyphSource& source);

}  // namespace trio
