// The characters' colours file: what the content holds, and what a broken
// file keeps; the colour manager made from it, each character at its number.
#include <gtest/gtest.h>

#include <filesystem>

#include "content/CharacterColors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "services/ColorManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

class CharacterColorsTest : public EngineTest {
  protected:
    std::filesystem::path Write(const std::string& text) { return folder.Write("colors.json", text); }
    TempDataFolder data;
    TempFolder folder;
};

TEST_F(CharacterColorsTest, TheContentGivesEachCharacterAProfileAndTheButtonsTheirOffColours) {
    CharacterColors colors;
    LogCapture log;
    EXPECT_TRUE(colors.Load(std::filesystem::path(TRIO_CONTENT_DIR) / "colors.json"));
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    EXPECT_TRUE(colors.profiles[0].empty());
    for (int n = 1; n <= 3; ++n) ASSERT_FALSE(colors.profiles[static_cast<size_t>(n)].empty()) << n;
    EXPECT_NE(colors.profiles[1][0].primary, colors.profiles[2][0].primary);
    EXPECT_NE(colors.mainOff, colors.accentOff);
}

TEST_F(CharacterColorsTest, ABrokenFileIsLoggedAndKeepsWhatIsWellFormed) {
    const Color defaultOff = CharacterColors{}.mainOff;
    struct Case {
        const char* name;
        const char* text;
        const char* logged;  // a part of the log line
        size_t greenProfiles;
        bool mainOffRead;
    };
    const Case cases[] = {
        {"not JSON", "{ nope", "malformed JSON", 0, false},
        {"a bad off colour", R"({"buttonOff": {"main": "grey", "accent": [0.1, 0.2, 0.3, 1]}})",
         "/buttonOff/main: expected a colour", 0, false},
        {"a bad profile among good ones",
         R"({"buttonOff": {"main": [0.5, 0.5, 0.5, 1]}, "characters": [{"profiles": [
              {"primary": [0.1, 0.8, 0.1, 1]}, {"primary": "green"}, {"accent": [0.1, 0.9, 0.1, 1]}]}]})",
         "/characters/0/profiles/1", 2, true},
        {"an unknown field, reported, its profile left out like any other wrong one",
         R"({"characters": [{"profiles": [{"accent": [0.1, 0.9, 0.1, 1], "hue": 3}]}]})",
         "/characters/0/profiles/0/hue: unknown field", 0, false},
        {"too many characters", R"({"characters": [{}, {}, {}, {}]})", "not a list of the three characters",
         0, false},
        {"a character without profiles", R"({"characters": [{"name": "green"}]})",
         "/characters/0: has no list of profiles", 0, false},
    };
    for (const Case& c : cases) {
        CharacterColors colors;
        LogCapture log;
        EXPECT_FALSE(colors.Load(Write(c.text))) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_EQ(colors.profiles[1].size(), c.greenProfiles) << c.name;
        EXPECT_EQ(colors.mainOff != defaultOff, c.mainOffRead) << c.name;
    }
    CharacterColors missing;
    LogCapture log;
    EXPECT_FALSE(missing.Load("/nonexistent/colors.json"));
    EXPECT_TRUE(log.Contains("cannot be read"));
}

TEST_F(CharacterColorsTest, TheManagerHoldsEachCharactersColoursAtItsNumber) {
    CharacterColors colors;
    ASSERT_TRUE(colors.Load(std::filesystem::path(TRIO_CONTENT_DIR) / "colors.json"));
    ColorManager& manager = BuildColorManager(colors);
    EXPECT_EQ(ColorManager::Instance(), &manager);
    EXPECT_EQ(manager.ButtonMainOff, colors.mainOff);
    ASSERT_EQ(manager.playerColors.size(), 4u);
    EXPECT_FALSE(manager.playerColors[0]);
    for (int n = 1; n <= 3; ++n) {
        PlayerColors* player = manager.playerColors[static_cast<size_t>(n)].get();
        ASSERT_TRUE(player) << n;
        EXPECT_EQ(player->playerNumber, n);
        ASSERT_TRUE(player->CurrentProfile()) << n;
        EXPECT_EQ(player->CurrentProfile()->primary, colors.profiles[static_cast<size_t>(n)][0].primary);
    }
}

}  // namespace
}  // namespace trio::test
