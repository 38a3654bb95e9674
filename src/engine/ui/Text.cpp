/*
 * Splits text with inline tags into runs that each have one style, counting characters as UTF-8
 * code points. ParseRichText goes through the text once: a tag that Style accepts changes the
 * current style, and everything else, unknown tags included, is appended as plain text. Text::Runs
 * parses with the component's own style and visible limit. The character count and the plain text
 * come from the same parser, so they agree with it on what is a tag.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace trio {

namespace {

// The byte length of the UTF-8 sequence at i; a broken sequence counts as one byte.
size_t CodePointLength(std::string_view s, size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and break the
    // comparisons and shifts.
    unsigned char lead = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
    // 0xE, so three. A stray continuation byte falls through to 1.
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 1;
    // A sequence cut off by the end of the text counts as broken. The result is at least 1, which
    // keeps the callers' loops moving forward.
    if (i + length > s.size()) return 1;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return length;
}

bool ParseNumber(std::string_view text, float& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up, so 12px is refused. The last test refuses negative numbers
    // and also NaN, which compares false.
    return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

bool ParseTagColor(std::string_view value, Color& out) {
    // Quotes come off only as a pair; the size test keeps a lone quote from matching as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') return Color::Parse(std::string(value), out);
    static const std::pair<std::string_view, Color> names[] = {
        {"white", {1, 1, 1, 1}},        {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},
        {"green", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
        {"cyan", {0, 1, 1, 1}},         {"magenta", {1, 0, 1, 1}}, {"orange", {1, 0.5f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}};
    // Names must match exactly, in lower case.
    for (const auto& [name, color] : names)
        if (value == name) {
            out = color;
            return true;
        }
    return false;
}

// The style stack while parsing.
struct Style {
    explicit Style(const TextRun& b) : base(b) {}

    // Held by reference, so the base run must outlive the Style.
    const TextRun& base;
    // Depths rather than flags, so that in nested bold tags the first closing tag does not end the
    // outer one.
    int bold = 0, italic = 0, underline = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;

    TextRun Current() const {
        TextRun r;
        // Tags can only add to the base style: a bold base stays bold whatever is closed.
        r.bold = base.bold || bold > 0;
        r.italic = base.italic || italic > 0;
        r.underline = base.underline || underline > 0;
        r.size = sizes.empty() ? base.size : sizes.back();
        r.color = base.color;
        if (!colors.empty()) {
            r.color = colors.back();
            // The base alpha also applies to tagged colours, so fading the whole text fades them
            // too: 0.5 in the tag and 0.5 in the base give 0.25.
            r.color.a *= base.color.a;
        }
        return r;
    }

    // Stops at zero, so a stray closing tag does not cancel a later opening one.
    static void Close(int& depth) { depth = std::max(depth - 1, 0); }
    template <class T>
    static void Pop(std::vector<T>& stack) {
        if (!stack.empty()) stack.pop_back();
    }

    // Applies a tag (the text between < and >); false for anything it does not know.
    bool Apply(std::string_view tag, bool& lineBreak) {
        struct Switch {
            std::string_view open, close;
            int* depth;
        };
        for (const Switch& sw :
             {Switch{"b", "/b", &bold}, Switch{"i", "/i", &italic}, Switch{"u", "/u", &underline}}) {
            if (tag == sw.open) {
                ++*sw.depth;
                return true;
            }
            if (tag == sw.close) {
                Close(*sw.depth);
                return true;
            }
        }
        if (tag == "br") {
            lineBreak = true;
            return true;
        }
        // Accepted even when nothing is open, so a stray closing tag is swallowed rather than
        // shown.
        if (tag == "/color" || tag == "/size") {
            if (tag == "/color")
                Pop(colors);
            else
                Pop(sizes);
            return true;
        }
        if (tag.starts_with("color=")) {
            Color c;
            // A colour that cannot be read makes the tag unknown, and it then appears as text.
            if (!ParseTagColor(tag.substr(6), c)) return false;
            colors.push_back(c);
            return true;
        }
        if (tag.starts_with("size=")) {
            std::string_view value = tag.substr(5);
            bool percent = !value.empty() && value.back() == '%';
            if (percent) value.remove_suffix(1);
            float n = 0;
            if (!ParseNumber(value, n)) return false;
            // Percentages refer to the base size, not the enclosing tag: with a base of 20, 150%
            // gives 30 even inside a size of 40.
            sizes.push_back(percent ? base.size * n / 100 : n);
            return true;
        }
        return false;
    }
};

}  // namespace

int CountCodePoints(std::string_view text) {
    int count = 0;
    for (size_t i = 0; i < text.size(); i += CodePointLength(text, i)) ++count;
    return count;
}

std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base, bool rich, int maxCharacters) {
    std::vector<TextRun> runs;
    // A negative limit means no limit.
    int remaining = maxCharacters < 0 ? INT_MAX : maxCharacters;
    Style style(base);
    auto append = [&](std::string_view piece) {
        TextRun current = style.Current();
        // A run starts only when text arrives in a different style, so tags with nothing between
        // them leave no empty run, and text made only of style tags gives no runs at all.
        if (runs.empty() || runs.back().color != current.color || runs.back().size != current.size ||
            runs.back().bold != current.bold || runs.back().italic != current.italic ||
            runs.back().underline != current.underline)
            runs.push_back(current);
        runs.back().text.append(piece);
    };
    size_t i = 0;
    while (i < text.size()) {
        if (rich && text[i] == '<') {
            size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                bool lineBreak = false;
                // When the tag is refused, only the < is appended and parsing goes on right after
                // it. In 1 < 2 <b>x</b> the first candidate reaches up to the first > and is
                // unknown, yet the <b> inside it is still found later.
                if (style.Apply(text.substr(i + 1, close - i - 1), lineBreak)) {
                    if (lineBreak) {
                        // A line break counts as one visible character, so it obeys the limit like
                        // any other.
                        if (remaining == 0) break;
                        append("\n");
                        --remaining;
                    }
                    i = close + 1;
                    continue;
                }
            }
        }
        // Tested after the tags, which therefore use up none of the limit: <b>Hi</b> with a limit
        // of 2 shows both letters.
        if (remaining == 0) break;
        size_t length = CodePointLength(text, i);
        append(text.substr(i, length));
        --remaining;
        i += length;
    }
    return runs;
}

std::vector<TextRun> Text::Runs() const {
    TextRun base;
    base.color = color;
    base.size = fontSize;
    base.bold = bold;
    base.italic = italic;
    base.underline = underline;
    return ParseRichText(text, base, richText, maxVisibleCharacters);
}

int Text::characterCount() const {
    int count = 0;
    // The default base is enough because only the text of the runs matters. Breaks count as well:
    // a<br>b gives 3.
    for (const TextRun& run : ParseRichText(text, TextRun{}, richText)) count += CountCodePoints(run.text);
    return count;
}

std::string Text::parsedText() const {
    std::string out;
    for (const TextRun& run : ParseRichText(text, TextRun{}, richText)) out += run.text;
    return out;
}

void Text::Describe(Fields& f) {
    Graphic::Describe(f);
    f("text", text)("font", font)("fontSize", fontSize)("autoSize", autoSize)("minSize", minSize);
    f("maxSize", maxSize)("alignment", alignment)("bold", bold)("italic", italic)("underline", underline);
    f("richText", richText)("wordWrap", wordWrap)("lineSpacing", lineSpacing);
    f("maxVisibleCharacters", maxVisibleCharacters);
}

}  // namespace trio
