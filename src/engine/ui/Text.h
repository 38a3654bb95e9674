// Text labels: content, font, size and maximum size, colour, alignment, bold
// and underline, a count of visible characters for typing, and a small
// rich-text subset parsed into styled runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"

namespace trio {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::pair<TextAnchor, std::string_view> entries[] = {
        {TextAnchor::UpperLeft, "UpperLeft"},       {TextAnchor::UpperCenter, "UpperCenter"},
        {TextAnchor::UpperRight, "UpperRight"},     {TextAnchor::MiddleLeft, "MiddleLeft"},
        {TextAnchor::MiddleCenter, "MiddleCenter"}, {TextAnchor::MiddleRight, "MiddleRight"},
        {TextAnchor::LowerLeft, "LowerLeft"},       {TextAnchor::LowerCenter, "LowerCenter"},
        {TextAnchor::LowerRight, "LowerRight"}};
};

// A stretch of text in one style.
struct TextRun {
    std::string text;  // UTF-8
    Color color;
    float size = 14;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// A label. Fonts are names the renderer resolves: a face's file name among
// the system's fonts ("DejaVuSans", "NotoSansCJK"). With autoSize the renderer
// fits the text by shrinking from maxSize down to minSize; otherwise it draws
// at fontSize. A material (Graphic::material) with the colour kShadowColor
// draws a shadow of the glyphs in that colour, kShadowOffset pixels (canvas
// units in the 3D scene) down and to the right, beneath them.
//
// Rich text, when on, understands <b>, <i>, <u>, <color=#RRGGBB[AA]> or a
// colour name (white, black, red, green, blue, yellow, cyan, magenta, orange,
// grey), <size=N> and <size=N%>, each with its closing tag, and <br>. Anything
// else in angle brackets is shown as written. A tag colour replaces the
// label's colour; the label's alpha still fades it.
class Text : public Graphic {
  public:
    static constexpr const char* kDefaultFont = "DejaVuSans";
    // The shader of text materials and the properties the renderer reads of them.
    static constexpr const char* kTextShader = "Text";
    static constexpr const char* kShadowColor = "_ShadowColor";
    static constexpr const char* kShadowOffset = "_ShadowOffset";

    std::string text;
    std::string font = kDefaultFont;
    float fontSize = 14;
    bool autoSize = false;
    float minSize = 10;
    float maxSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool richText = true;
    bool wordWrap = true;
    float lineSpacing = 1;
    // How many characters show (a typing effect); below 0 all of them.
    int maxVisibleCharacters = -1;

    // The visible characters (code points, tags not counted) of the whole text.
    int characterCount() const;
    // The visible text without tags.
    std::string parsedText() const;
    // The styled runs to draw, cut to maxVisibleCharacters.
    std::vector<TextRun> Runs() const;

    void Describe(Fields& f) override;
};

// The rich-text runs of text in a base style, cut after maxCharacters code
// points (below 0: all). With rich off the whole text is one run.
std::vector<TextRun> ParseRichText(std::string_view text, const TextRun& base, bool rich,
                                   int maxCharacters = -1);
// The number of code points in UTF-8 text (a broken byte counts as one).
int CountCodePoints(std::string_view text);

}  // namespace trio
