// Text labels: the rich-text subset, counting characters for typing, and
// cutting the visible text.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

using TextTest = EngineTest;

// Glues the runs back together, so a test can check the shown text apart from how it was split.
std::string Joined(const std::vector<TextRun>& runs) {
    std::string out;
    for (const TextRun& r : runs) out += r.text;
    return out;
}

TEST_F(TextTest, RichTagsStyleRunsAndUnknownTagsStayAsWritten) {
    struct Case {
        const char* source;
        const char* shown;
        size_t runs;
    };
    // A tag with an unknown name or a bad value stays as text, while a known closing tag without
    // an opening one vanishes: "<color=lava>x</color>" shows "<color=lava>x". The run counts show
    // that tags leave no empty runs behind and that text kept as written does not start a new run.
    const Case cases[] = {
        {"plain", "plain", 1},
        {"a <b>bold</b> word", "a bold word", 3},
        {"<color=#FF0000>red</color> and <color=blue>blue</color>", "red and blue", 3},
        {"<size=20>big</size>", "big", 1},
        {"<size=150%>big</size>", "big", 1},
        {"one<br>two", "one\ntwo", 1},
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2", 1},
        {"<wave>hi</wave>", "<wave>hi</wave>", 1},
        {"<color=lava>x</color>", "<color=lava>x", 1},
        {"<size=big>x", "<size=big>x", 1},
        {"open <b", "open <b", 1},
        {"</b>stray close", "stray close", 1},
        {"<b><i><u>all</u></i></b>", "all", 1},
    };
    for (const Case& c : cases) {
        auto runs = ParseRichText(c.source, TextRun{}, true);
        EXPECT_EQ(Joined(runs), c.shown) << c.source;
        EXPECT_EQ(runs.size(), c.runs) << c.source;
    }
    auto plain = ParseRichText("a <b>b</b>", TextRun{}, false);
    EXPECT_EQ(Joined(plain), "a <b>b</b>") << "rich text off shows tags";
}

TEST_F(TextTest, TagStylesAndColours) {
    TextRun base;
    base.size = 10;
    base.color = {1, 1, 1, 0.5f};
    auto runs =
        ParseRichText("<b>B</b><i><u>IU</u></i><color=#00FF00>G</color><size=200%>S</size>", base, true);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_FALSE(runs[0].italic);
    EXPECT_TRUE(runs[1].italic && runs[1].underline);
    // Six hex digits carry no alpha, so the run takes red, green and blue from the tag and 0.5
    // from the base.
    EXPECT_EQ(runs[2].color, (Color{0, 1, 0, 0.5f})) << "a tag colour keeps the label's fade";
    // A percentage is relative to the base size: 200% of 10 is 20. The colour has also gone back
    // to the base after its closing tag.
    EXPECT_EQ(runs[3].size, 20);
    EXPECT_EQ(runs[3].color, base.color);
}

TEST_F(TextTest, CharactersAreCodePointsWithoutTags) {
    auto& label = GameObject::Create("Chat").AddComponent<Text>();
    label.text = "<b>Grüß</b> dich";
    // Four letters, a space and four letters. The umlaut and the sharp s take two bytes each in
    // UTF-8, so a byte count would be 11.
    EXPECT_EQ(label.characterCount(), 9);
    EXPECT_EQ(label.parsedText(), "Grüß dich");
    EXPECT_EQ(CountCodePoints("日本"), 2);
    EXPECT_EQ(CountCodePoints("\xFF\x41"), 2) << "a broken byte counts as one character";
    EXPECT_EQ(CountCodePoints("\xC3"), 1) << "a cut sequence counts as one character";
}

TEST_F(TextTest, VisibleCharactersCutTheRunsForTyping) {
    auto& label = GameObject::Create("Chat").AddComponent<Text>();
    // Eight characters are shown. The cut at 2 falls right after the two-byte letter, so cutting
    // by bytes would split it. A negative limit shows everything, as does one beyond the end.
    label.text = "Hé <b>there</b>";
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {2, "Hé"}, {4, "Hé t"}, {-1, "Hé there"}, {99, "Hé there"}};
    for (auto [visible, shown] : cases) {
        label.maxVisibleCharacters = visible;
        EXPECT_EQ(Joined(label.Runs()), shown) << visible;
    }
    label.maxVisibleCharacters = 4;
    auto runs = label.Runs();
    // Four characters leave "Hé " and a bold "t": the cut goes through the second run and keeps
    // its style.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].bold);
}

TEST_F(TextTest, LabelStyleIsTheBaseOfEveryRun) {
    auto& label = GameObject::Create("Title").AddComponent<Text>();
    label.text = "a<color=red>b</color>";
    label.bold = true;
    label.underline = true;
    label.fontSize = 22;
    label.color = {0, 0, 0, 1};
    auto runs = label.Runs();
    ASSERT_EQ(runs.size(), 2u);
    for (const TextRun& r : runs) {
        EXPECT_TRUE(r.bold);
        EXPECT_TRUE(r.underline);
        EXPECT_EQ(r.size, 22);
    }
    EXPECT_EQ(runs[0].color, Color::Black());
    // The tag replaces only the colour; bold, underline and size still come from the label.
    EXPECT_EQ(runs[1].color, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace trio::test
