// Greedy word wrapping over styled runs, lines aligned on a shared baseline.
#include "platform/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/FontCache.h"

namespace trio {

namespace {

// One decoded character with its run's measures copied in, so that wrapping and placing can walk
// one flat list across run borders.
struct Item {
    uint32_t codePoint = 0;
    int run = 0;
    int pixels = 0;
    float advance = 0;
    float height = 0;
    float ascent = 0;
};

struct Line {
    size_t begin = 0, end = 0;  // items [begin, end); end may be the newline that closed it
};

constexpr float kSlack = 0.5f;  // pixels of rounding a fitting text may overrun by

// Flattens the runs into items, splits those into lines, measures the lines and then places the
// glyphs. Placing comes last because alignment needs each line's width and the total height.
TextLayout LayOutOnce(const std::vector<TextRun>& runs, const TextLayoutOptions& o, float scale,
                      GlyphSource& source) {
    std::vector<Item> items;
    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        // Rounded to a whole pixel size of at least 1: size 14 at scale 1 and 1.5 pixels per unit
        // gives 21.
        int pixels = std::max(1, static_cast<int>(std::lround(run.size * scale * o.pixelsPerUnit)));
        float height = 0, ascent = 0;
        source.LineMeasures(run, pixels, height, ascent);
        for (uint32_t cp : DecodeUtf8(run.text)) {
            float advance = cp == '\n' ? 0 : source.Advance(run, pixels, cp);
            items.push_back(Item{cp, static_cast<int>(r), pixels, advance, height, ascent});
        }
    }

    std::vector<Line> lines;
    size_t begin = 0;
    float x = 0;
    size_t lastSpace = SIZE_MAX;
    const bool wrap = o.wordWrap && o.width > 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        if (item.codePoint == '\n') {
            lines.push_back(Line{begin, i});
            begin = i + 1;
            x = 0;
            lastSpace = SIZE_MAX;
            continue;
        }
        // A space never forces a wrap, it may hang over the edge. The test i > begin keeps at
        // least one character on each wrapped line, so even a very narrow width makes progress.
        if (wrap && item.codePoint != ' ' && i > begin && x + item.advance > o.width + kSlack) {
            if (lastSpace != SIZE_MAX && lastSpace >= begin) {
                // The space wrapped at belongs to neither line, so it gets no glyph.
                lines.push_back(Line{begin, lastSpace});
                begin = lastSpace + 1;
            } else {
                lines.push_back(Line{begin, i});
                begin = i;
            }
            x = 0;
            // Characters after the space have moved down, so the pen is summed again. With
            // advances of 10 and a width of 50, "aaa bbb" breaks at the second b and x restarts at
            // 10 for the first.
            for (size_t k = begin; k < i; ++k) x += items[k].advance;
            lastSpace = SIZE_MAX;
        }
        if (item.codePoint == ' ') lastSpace = i;
        x += item.advance;
    }
    // Pushed even when empty, so there is at least one line and a closing newline adds an empty
    // one.
    lines.push_back(Line{begin, items.size()});

    // Each line's width (without trailing spaces), ascent and descent.
    struct Measure {
        float width = 0, ascent = 0, descent = 0;
    };
    std::vector<Measure> measures(lines.size());
    float total = 0, widest = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        Measure& m = measures[l];
        const Line& line = lines[l];
        // Trailing spaces don't count in the width, which would shift centred and right-aligned
        // lines, but they are still placed.
        size_t last = line.end;
        while (last > line.begin && items[last - 1].codePoint == ' ') --last;
        for (size_t k = line.begin; k < line.end; ++k) {
            if (k < last) m.width += items[k].advance;
            m.ascent = std::max(m.ascent, items[k].ascent);
            m.descent = std::max(m.descent, items[k].height - items[k].ascent);
        }
        if (line.begin == line.end) {
            // An empty line takes the measures of what closed it, else of the first run.
            const Item* like =
                line.end < items.size() ? &items[line.end] : (items.empty() ? nullptr : &items.back());
            if (like) {
                m.ascent = like->ascent;
                m.descent = like->height - like->ascent;
            } else if (!runs.empty()) {
                int pixels =
                    std::max(1, static_cast<int>(std::lround(runs[0].size * scale * o.pixelsPerUnit)));
                float height = 0, ascent = 0;
                source.LineMeasures(runs[0], pixels, height, ascent);
                m.ascent = ascent;
                m.descent = height - ascent;
            }
        }
        // Line spacing stretches every line but the last, as nothing follows it.
        total += (m.ascent + m.descent) * (l + 1 < lines.size() ? o.lineSpacing : 1.0f);
        widest = std::max(widest, m.width);
    }

    // The anchors count row by row: 5 gives column 2 (right) and row 1 (middle).
    int column = static_cast<int>(o.alignment) % 3;  // left, centre, right
    int row = static_cast<int>(o.alignment) / 3;     // upper, middle, lower
    TextLayout out;
    out.width = widest;
    out.height = total;
    out.scale = scale;
    // A wrapped text is judged by its height alone.
    out.fits = (wrap || widest <= o.width + kSlack) && total <= o.height + kSlack;
    float y = row == 0 ? 0 : row == 1 ? (o.height - total) * 0.5f : o.height - total;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Measure& m = measures[l];
        float pen = column == 0 ? 0 : column == 1 ? (o.width - m.width) * 0.5f : o.width - m.width;
        float baseline = y + m.ascent;
        for (size_t k = lines[l].begin; k < lines[l].end; ++k) {
            const Item& item = items[k];
            out.glyphs.push_back(PlacedGlyph{item.codePoint, item.run, item.pixels, pen,
                                             baseline - item.ascent, item.advance});
            pen += item.advance;
        }
        y += (m.ascent + m.descent) * o.lineSpacing;
    }
    return out;
}

}  // namespace

// Auto sizing lays the whole text out once per size tried and keeps the best layout. A label size
// of zero or less skips it, since the scale divides by that size.
TextLayout LayOutText(const std::vector<TextRun>& runs, const TextLayoutOptions& options,
                      GlyphSource& source) {
    if (!options.autoSize || options.fontSize <= 0) return LayOutOnce(runs, options, 1, source);
    // The largest whole size that fits, found by halving: a larger size never fits where a smaller does not.
    int largest = static_cast<int>(std::floor(std::max(options.maxSize, options.minSize)));
    int smallest = std::max(1, static_cast<int>(std::floor(options.minSize)));
    auto at = [&](int size) {
        return LayOutOnce(runs, options, static_cast<float>(size) / options.fontSize, source);
    };
    TextLayout best = at(largest);
    if (best.fits || largest == smallest) return best;
    int lo = smallest, hi = largest - 1;  // the answer lies in lo..hi, or is the smallest
    TextLayout fallback = at(smallest);
    if (!fallback.fits) return fallback;
    best = std::move(fallback);
    while (lo < hi) {
        // Rounds up so that lo = mid always advances: with lo 10 and hi 11, rounding down would
        // try 10 forever.
        int mid = (lo + hi + 1) / 2;
        TextLayout layout = at(mid);
        if (layout.fits) {
            lo = mid;
            // Keeps best as the layout for lo, so the loop ends without laying out again. From 10
            // to 40 with 22 the largest fit, it tries 40, 10, 25, 17, 21, 23, 22.
            best = std::move(layout);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

}  // namespace trio
