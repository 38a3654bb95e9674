// `trio validate` over every kind of content file, and content that once
// aborted the game or took minutes to check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A sound level of one floor row, with `extra` fields at its start.
std::string Level(const std::string& extra = "") {
    return "{" + extra + R"("floor": {"rows": ["000"]}, "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}]})";
}

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// A content folder with one mistake in a file of each kind.
class ValidateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* folder : {"levels", "animation", "input", "audio"})
            std::filesystem::create_directories(content / folder);
        content.Write("levels/Level1_1.json", Level(R"("playerSpeed": 1e400, )"));
        content.Write("levels/Level1_2.json", "{");
        content.Write("levels/Level1_3.json", Level());
        content.Write("animation/Lever.json",
                      R"({"layers": [{"name": "Base", "states": [{"name": "Idle", "lenght": 1}]}]})");
        content.Write("input/bindings.json", R"({"actions": [{"name": "Go", "kind": "button"}],
            "categories": [{"name": "UI", "bindings": [{"action": "Go", "key": "Entr"}]}]})");
        content.Write("audio/bank.json",
                      R"({"events": {"event:/A": {"bus": "bus:/Master", "layers": [{"sounds": "nope"}]}}})");
        content.Write("colors.json", R"({"buttonOff": {"main": "grey"}})");
        content.Write("worlds.json", R"({"worlds": [{"includeAllLevels": false, "maxLevel": 5,
            "levels": [{}, {"coinsRequired": -1}, {}, {"music": "event:/Music/World1_4"}]}]})");
    }

    TempFolder content;
};

TEST_F(ValidateTest, EveryKindOfContentFileIsCheckedByItsOwnReader) {
    ProcessResult run = RunTrio("--content " + Quoted(content.path()) + " validate");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(
        run.output,
        "levels/Level1_1.json /playerSpeed: 1e400 is out of range: a number must lie between -1.8e308 and "
        "1.8e308\n"
        "levels/Level1_2.json:1:2: malformed JSON: syntax error while parsing object key - unexpected end "
        "of input; expected string literal\n"
        "animation/Lever.json /layers/0/states/0/lenght: unknown field (layer \"Base\", state \"Idle\")\n"
        "input/bindings.json /categories/0/bindings/0/key: unknown key \"Entr\" (category \"UI\")\n"
        "audio/bank.json /events/event:~1A/layers/0/sounds: unknown sound \"nope\" (event \"event:/A\")\n"
        "colors.json /buttonOff/main: expected a colour \"#RRGGBB[AA]\" or [r, g, b(, a)]\n"
        "worlds.json /worlds/0/levels/1/coinsRequired: -1 is out of range: it must be 0 or more "
        "collectables\n"
        "worlds.json /worlds/0/maxLevel: shows 5 levels, but the world lists 4\n"
        "worlds.json /worlds/0/levels/3: no level file Level1_4.json in the levels folder\n"
        "validate: 8 files, 9 problems\n");
}

TEST_F(ValidateTest, ANamedFileIsOfTheKindItsFolderHolds) {
    ProcessResult run = RunTrio("validate " + Quoted(content / "animation") + " " +
                                Quoted(content / "input" / "bindings.json") + " " +
                                Quoted(content / "levels" / "Level1_3.json"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Lever.json /layers/0/states/0/lenght: unknown field"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("bindings.json /categories/0/bindings/0/key: unknown key"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("validate: 3 files, 2 problems"), std::string::npos) << run.output;
}

// The colours file is checked for contrast as well as form: a profile whose
// characters the eyes it serves cannot tell apart is a problem of its own.
TEST_F(ValidateTest, ColourProfilesWhoseCharactersLookAlikeAreRefused) {
    content.Write("colors.json", R"({"characters": [
        {"name": "green", "profiles": [{"name": "Red-green", "serves": ["Deuteranopia"],
                                        "player": [0.30, 0.78, 0.78, 1], "primary": [0.30, 0.78, 0.78, 1]}]},
        {"name": "blue", "profiles": [{"name": "Red-green", "serves": ["Deuteranopia"],
                                       "player": [0.18, 0.30, 0.78, 1], "primary": [0.30, 0.75, 0.80, 1]}]}]})");
    ProcessResult run = RunTrio("validate " + Quoted(content / "colors.json"));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_EQ(
        run.output.substr(run.output.find(" /")),
        " /characters/1/profiles/0: in deuteranopia the primary colours of blue's profile \"Red-green\" "
        "and green's profile \"Red-green\" (/characters/0/profiles/0) look alike: 3.7 apart "
        "(CIEDE2000; at least 20 needed)\n"
        "validate: 1 file, 1 problem\n");
}

// A number beyond a double once aborted the game ("terminate called ... number
// overflow"); it is a problem of its field like any other bad value.
TEST_F(ValidateTest, ANumberTooLargeForADoubleIsAProblemOfItsField) {
    const std::string level = Quoted(content / "levels" / "Level1_1.json");
    ProcessResult validate = RunTrio("validate " + level);
    EXPECT_EQ(validate.status, 1) << validate.output;
    ProcessResult headless = RunTrio("--headless --level " + level);
    EXPECT_EQ(headless.status, 2) << headless.output;
    for (const ProcessResult& run : {validate, headless}) {
        EXPECT_NE(run.output.find("Level1_1.json /playerSpeed: 1e400 is out of range"), std::string::npos)
            << run.output;
        EXPECT_EQ(run.output.find("terminate"), std::string::npos) << run.output;
    }
}

// A language file, checked by its own reader and against the game: an
// included language holds a text, not empty, for every key the code and the
// content folder's levels ask for, each key once; and each language file
// takes a place of its own in the list.
TEST_F(ValidateTest, ALanguageFileHoldsEveryKeyOnceWithItsText) {
    std::ifstream in(std::string(TRIO_CONTENT_DIR) + "/languages/English.json");
    std::string english((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto replace = [&english](const std::string& from, const std::string& to) {
        const size_t at = english.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        english.replace(at, from.size(), to);
    };
    // The content's own titles of Level1_2 and Level1_3 go: the folder's Level1_3 lacks one, and
    // Level1_2's comes twice below.
    for (const char* key : {"\"Level1_2\":", "\"Level1_3\":"}) {
        const size_t title = english.find(key);
        ASSERT_NE(title, std::string::npos) << key;
        english.erase(title, english.find('\n', title) - title);
    }
    replace("\"High\": \"High\",", "");
    replace("\"Low\": \"Low\"", "\"Low\": \"\"");
    replace("\"texts\": {", "\"texts\": {\"Found\": \"spotted\", \"Level1_2\": \"Two\", ");
    std::filesystem::create_directories(content / "languages");
    content.Write("languages/English.json", english);
    content.Write("languages/German.json", R"({"index": 0, "languageName": "Deutsch", "nativeName": "Deutsch",
        "included": false, "mainFont": "fonts/DejaVuSans.ttf", "dropShadowMaterial": "Shadowy",
        "texts": {"Hallo": 3}})");

    ProcessResult run = RunTrio("validate " + Quoted(content / "languages"));
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string file = (content / "languages").string() + "/";
    const std::vector<std::string> expected = {
        file + "English.json /texts/Low: empty text",
        file + "English.json /texts/Found: repeated key: only its last value is read",
        file + "English.json /texts: no text for \"High\" (a text of the game)",
        file + "English.json /texts: no text for \"Level1_3\" (the title of level Level1_3)",
        file + "English.json /index: the place 0 is also German.json's",
        file + "German.json /languageName: \"Deutsch\" is no system language (the names: Afrikaans, Arabic,",
        file +
            "German.json /mainFont: \"fonts/DejaVuSans.ttf\" is not a font: name a face by its file's "
            "name, without a folder (\"DejaVuSans\", \"NotoSansCJK\")",
        file +
            "German.json /dropShadowMaterial: unknown text material \"Shadowy\" (the materials: "
            "TextDropShadow, TextWorldDropShadow, TextWorld, or \"\" for none)",
        file + "German.json /texts/Hallo: not a text: expected a string, found 3",
        file + "German.json /index: the place 0 is also English.json's",
        "validate: 2 files, 10 problems",
    };
    size_t from = 0;
    for (const std::string& line : expected) {
        const size_t at = run.output.find(line, from);
        EXPECT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n" << run.output;
        if (at != std::string::npos) from = at + line.size();
    }
}

// Every problem was once compared with every one before it: 10,000 bad tiles
// took seconds. Checked within a bound far above what the check takes.
TEST(ValidateCommand, ProblemsAreCollectedInLinearTime) {
    constexpr int kTiles = 40000;
    std::string tiles;
    for (int i = 0; i < kTiles; ++i)
        tiles += std::string(i ? "," : "") + R"({"id": "t)" + std::to_string(i) + R"(", "at": [)" +
                 std::to_string(i % 200) + ", 0, " + std::to_string(i / 200 + 5) +
                 R"(], "playerSpecificTile": 7})";
    TempFolder folder;
    const std::filesystem::path file = folder.Write("Crowd.json", Level(R"("tiles": [)" + tiles + "], "));
    ProcessResult run = RunTrioWithin(60, "validate " + Quoted(file));
    EXPECT_EQ(run.status, 1) << "124: the check did not end within the bound";
    EXPECT_NE(run.output.find("Crowd.json /tiles/39999/playerSpecificTile: 7 is out of range (0 to 3) (tile "
                              "\"t39999\")"),
              std::string::npos);
    EXPECT_NE(run.output.find("validate: 1 file, 40000 problems"), std::string::npos);
}

}  // namespace
}  // namespace trio::test
