// The colours file: what the content holds, what a broken file keeps, and
// the contrast each profile keeps between the characters in the colour vision
// it serves; the colour manager made from it, each character at its number,
// with the sky and the environment's lighting.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "content/CharacterColors.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "services/ColorManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// gtest builds this fixture anew for each TEST_F, so each test starts with its own folders and
// nothing written by one test is there for the next. Tests that read the shipped content use
// TRIO_CONTENT_DIR; the others go through Write.
class CharacterColorsTest : public EngineTest {
  protected:
    // Returns the path, so a call can stand directly as the argument of Load. The name is the same
    // each time: in a loop over cases, load each text before writing the next.
    std::filesystem::path Write(const std::string& text) { return folder.Write("colors.json", text); }
    TempDataFolder data;
    TempFolder folder;
};

TEST_F(CharacterColorsTest, TheContentGivesEachCharacterAProfileAndTheButtonsTheirOffColours) {
    CharacterColors colors;
    LogCapture log;
    EXPECT_TRUE(colors.Load(std::filesystem::path(TRIO_CONTENT_DIR) / "colors.json"));
    // gtest evaluates the streamed part only when the check fails, and then there is at least one
    // line, so front() is not reached on an empty log.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    // Slot 0 stays empty because characters are numbered from 1: the first entry of the file's
    // list, /characters/0, lands in profiles[1].
    EXPECT_TRUE(colors.profiles[0].empty());
    // ASSERT rather than EXPECT: the check after the loop takes element 0 of the lists for 1 and
    // 2, which must not be empty by then.
    for (int n = 1; n <= 3; ++n) ASSERT_FALSE(colors.profiles[static_cast<size_t>(n)].empty()) << n;
    EXPECT_NE(colors.profiles[1][0].primary, colors.profiles[2][0].primary);
    EXPECT_NE(colors.mainOff, colors.accentOff);
}

TEST_F(CharacterColorsTest, ABrokenFileIsLoggedAndKeepsWhatIsWellFormed) {
    // A freshly made object gives the value that stands for "not read". A case that expects its
    // main colour to be read must therefore use another colour than this default, or the
    // comparison below could not tell the two apart.
    const Color defaultOff = CharacterColors{}.mainOff;
    struct Case {
        const char* name;
        const char* text;
        const char* logged;  // a part of the log line
        // Expected size of profiles[1], the character that comes first in the file's list.
        size_t greenProfiles;
        // Whether mainOff should have moved away from defaultOff.
        bool mainOffRead;
    };
    // Paths in the log count from 0. In the third case the middle one of three profiles is wrong,
    // so the log names /profiles/1 while the first and the third are kept, giving 2, and the
    // button colour ahead of them is read as well. In the second case only the main colour is
    // wrong, and it keeps its default.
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
        // False means that something was wrong, not that nothing was loaded: the two checks after
        // the log look at what was kept all the same.
        EXPECT_FALSE(colors.Load(Write(c.text))) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        EXPECT_EQ(colors.profiles[1].size(), c.greenProfiles) << c.name;
        EXPECT_EQ(colors.mainOff != defaultOff, c.mainOffRead) << c.name;
    }
    // New objects, so that neither colours nor log lines from the loop can satisfy these checks. A
    // file that cannot be opened is reported by a failed Load and a log line, as a malformed one
    // is.
    CharacterColors missing;
    LogCapture log;
    EXPECT_FALSE(missing.Load("/nonexistent/colors.json"));
    EXPECT_TRUE(log.Contains("cannot be read"));
}

// Every vision has a profile for each character, each named for the page by
// a localisation key.
TEST_F(CharacterColorsTest, TheContentHasAProfileForEachColourVision) {
    CharacterColors colors;
    ASSERT_TRUE(colors.Load(std::filesystem::path(TRIO_CONTENT_DIR) / "colors.json"));
    // The visions come from the enum's own table of names, so one added there is checked here
    // without a change to this test.
    for (const auto& [vision, name] : EnumNames<ColorVision>::entries)
        for (int n = 1; n <= 3; ++n) {
            // Gathered over all of the character's profiles: one that serves the vision is enough,
            // and one profile may serve several. A character with no profiles leaves this false
            // and fails below, not in the inner loop, which would have nothing to check.
            bool served = false;
            for (const PlayerColors::ColorProfile& profile : colors.profiles[static_cast<size_t>(n)]) {
                EXPECT_FALSE(profile.name.empty()) << n;
                EXPECT_FALSE(profile.label.empty()) << n << " " << profile.name;
                for (ColorVision serves : profile.serves) served = served || serves == vision;
            }
            EXPECT_TRUE(served) << name << " for character " << n;
        }
}

// Two characters whose colours look alike to the eyes their profiles are made
// for: the later character's profile is refused, naming both characters, both
// profiles and the vision; both profiles are still kept for the game.
TEST_F(CharacterColorsTest, ProfilesWhoseCharactersLookAlikeInTheirVisionAreRefused) {
    // The first green and orange: apart to normal eyes and to eyes without blue
    // cones, alike to eyes without red or green ones.
    const std::string green = R"("player": [0.47, 0.78, 0.40, 1], "primary": [0.47, 0.78, 0.40, 1])";
    const std::string orange = R"("player": [0.97, 0.62, 0.30, 1], "primary": [0.97, 0.62, 0.30, 1])";
    // Far enough from the other two in each vision the cases use: no expected line names blue.
    const std::string blue = R"("player": [0.18, 0.30, 0.78, 1], "primary": [0.18, 0.30, 0.78, 1])";
    // JSON arrays as raw text, pasted into the profile without further quoting.
    const std::string normal = R"(["Normal"])", redGreen = R"(["Deuteranopia", "Protanopia"])",
                      blueYellow = R"(["Tritanopia"])";
    // The colours go in as bare fields, without braces of their own, so the same strings can also
    // be used in a profile written by hand, as the last case does.
    auto profile = [](const std::string& name, const std::string& serves, const std::string& colors) {
        return R"({"name": ")" + name + R"(", "serves": )" + serves + ", " + colors + "}";
    };
    // The position in the list gives the character its number, so green is /characters/0, blue
    // /characters/1 and orange /characters/2. Each argument may hold several profiles, joined by
    // commas.
    auto file = [](const std::string& greens, const std::string& blues, const std::string& oranges) {
        return R"({"characters": [{"name": "green", "profiles": [)" + greens +
               R"(]}, {"name": "blue", "profiles": [)" + blues + R"(]}, {"name": "orange", "profiles": [)" +
               oranges + "]}]}";
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> problems;  // a part of each line logged; none: accepted
    };
    // One line is expected for each pair of profiles, vision and kind of colour that clash. Green
    // and orange made for red-green eyes clash in 2 visions times 2 colours, player and primary,
    // which makes 4 lines. Orange's profile B, with green's exact colours, is 0.0 apart in normal
    // vision alone, which makes 2. The last case gives no "serves", and is judged in normal
    // vision.
    const Case cases[] = {
        {"apart to normal eyes",
         file(profile("A", normal, green), profile("A", normal, blue), profile("A", normal, orange)),
         {}},
        {"alike to red-green eyes, in both colours and both visions",
         file(profile("A", redGreen, green), profile("A", redGreen, blue), profile("A", redGreen, orange)),
         {"/characters/2/profiles/0: in deuteranopia the player colours of orange's profile \"A\" and "
          "green's "
          "profile \"A\" (/characters/0/profiles/0) look alike: 6.7 apart (CIEDE2000; at least 20 needed)",
          "/characters/2/profiles/0: in deuteranopia the primary colours of orange's",
          "/characters/2/profiles/0: in protanopia the player colours of orange's",
          "/characters/2/profiles/0: in protanopia the primary colours of orange's"}},
        {"the same pair, for eyes that tell them apart",
         file(profile("A", blueYellow, green), profile("A", blueYellow, blue),
              profile("A", blueYellow, orange)),
         {}},
        {"profiles for different visions are not compared",
         file(profile("A", redGreen, green), profile("A", redGreen, blue), profile("A", normal, orange)),
         {}},
        {"each profile of a character against each of the other's",
         file(profile("A", normal, green), profile("A", normal, blue),
              profile("A", normal, orange) + ", " + profile("B", normal, green)),
         {"/characters/2/profiles/1: in normal vision the player colours of orange's profile \"B\" and "
          "green's "
          "profile \"A\" (/characters/0/profiles/0) look alike: 0.0 apart",
          "/characters/2/profiles/1: in normal vision the primary colours"}},
        {"a character without a name is named by its number",
         R"({"characters": [{"profiles": [{)" + green + R"(}]}, {"profiles": [{)" + green + "}]}]}",
         {"/characters/1/profiles/0: in normal vision the player colours of character 2's profile and "
          "character 1's "
          "profile (/characters/0/profiles/0)",
          "in normal vision the primary colours"}},
    };
    for (const Case& c : cases) {
        CharacterColors colors;
        LogCapture log;
        EXPECT_EQ(colors.Load(Write(c.text)), c.problems.empty()) << c.name;
        // The exact count catches a line too many, such as a pair reported twice, which the search
        // for each expected part would miss.
        EXPECT_EQ(log.lines().size(), c.problems.size()) << c.name;
        for (const std::string& problem : c.problems)
            EXPECT_TRUE(log.Contains(problem)) << c.name << ": " << problem;
        // Index 2 is the second character. In the last case that is the very one whose profile is
        // refused, so this shows that a refusal does not remove it.
        EXPECT_FALSE(colors.profiles[2].empty()) << c.name << ": kept for the game";
    }
}

TEST_F(CharacterColorsTest, TheSkyAndTheEnvironmentAreReadAndTheirMistakesNamed) {
    struct Case {
        const char* name;
        const char* text;
        const char* logged;  // a part of the log line; empty: read
    };
    // The first case is loaded again after the loop to check its values, so it has to stay first.
    const Case cases[] = {
        {"both", R"({"sky": {"top": [0, 0, 1, 1], "bottom": [1, 1, 1, 1], "ramp": 0.25},
                     "environment": [{"material": "Ground", "topColor": [1, 0, 0, 1], "ambientPower": 0.5}]})",
         ""},
        {"a ramp beyond the sky", R"({"sky": {"ramp": 2}})", "/sky/ramp: 2 is out of range"},
        {"a sky colour misspelt", R"({"sky": {"tops": [0, 0, 1, 1]}})", "/sky/tops: unknown field"},
        {"lighting for no material", R"({"environment": [{"topColor": [1, 0, 0, 1]}]})",
         "/environment/0/material: missing"},
        {"a lighting value misspelt",
         R"({"environment": [{"material": "Ground", "topColour": [1, 0, 0, 1]}]})",
         "/environment/0/topColour: unknown field"},
    };
    for (const Case& c : cases) {
        CharacterColors colors;
        LogCapture log;
        EXPECT_EQ(colors.Load(Write(c.text)), *c.logged == 0) << c.name;
        EXPECT_TRUE(!*c.logged || log.Contains(c.logged)) << c.name;
    }
    // The loop's objects are gone after each round, so the good text is loaded once more to look
    // at the values and not only at the result of Load.
    CharacterColors colors;
    ASSERT_TRUE(colors.Load(Write(cases[0].text)));
    EXPECT_EQ(colors.skyTop, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(colors.skyRamp, 0.25f);
    // Stops the test here if the entry is absent, since the lines below index it.
    ASSERT_EQ(colors.environment.size(), 1u);
    EXPECT_EQ(colors.environment[0].material, "Ground");
    EXPECT_EQ(colors.environment[0].values.topColor, (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(colors.environment[0].values.ambientPower, 0.5f);
}

// The manager writes the sky into the render settings' skybox and each
// environment entry's lighting into its material as it wakes.
TEST_F(CharacterColorsTest, TheManagerPaintsTheSkyAndLightsTheEnvironment) {
    CharacterColors colors;
    ASSERT_TRUE(colors.Load(Write(R"({"sky": {"top": [0, 0, 1, 1], "bottom": [1, 1, 1, 1], "ramp": 0.25},
        "environment": [{"material": "Ground", "frontTopColor": [0.2, 0.4, 0.6, 1], "gradientHeight": 9,
                         "lightColor": [1, 0.9, 0.8, 1]}]})")));
    ColorManager& manager = BuildColorManager(colors);
    const MaterialPtr& sky = RenderSettings::Current().skybox();
    ASSERT_TRUE(sky);
    // Compares the pointers: the skybox must be the manager's own material, not another one with
    // equal colours.
    EXPECT_EQ(sky, manager.skyMaterial);
    // The shader's numbering runs against the file's order: "top" goes to _Color2 and "bottom" to
    // _Color1, while "ramp" becomes _Position. Swapping the first two would turn the sky upside
    // down.
    EXPECT_EQ(sky->GetColor("_Color2"), (Color{0, 0, 1, 1}));
    EXPECT_EQ(sky->GetColor("_Color1"), (Color{1, 1, 1, 1}));
    EXPECT_FLOAT_EQ(sky->GetFloat("_Position"), 0.25f);
    // Found by the name given in the entry's "material" field; the test itself makes no such
    // material.
    MaterialPtr ground = MaterialLibrary::Current().Find("Ground");
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->shader(), "Environment");
    EXPECT_EQ(ground->GetColor("_FrontTopColor"), (Color{0.2f, 0.4f, 0.6f, 1}));
    EXPECT_FLOAT_EQ(ground->GetFloat("_GradientHeight"), 9);
    // The names differ here: the file's "lightColor" is the shader's _LightTint.
    EXPECT_EQ(ground->GetColor("_LightTint"), (Color{1, 0.9f, 0.8f, 1}));
    EXPECT_FLOAT_EQ(ground->GetFloat("_LightmapPower"), 0.5f) << "what the file leaves out keeps its default";
}

TEST_F(CharacterColorsTest, TheManagerHoldsEachCharactersColoursAtItsNumber) {
    CharacterColors colors;
    ASSERT_TRUE(colors.Load(std::filesystem::path(TRIO_CONTENT_DIR) / "colors.json"));
    ColorManager& manager = BuildColorManager(colors);
    EXPECT_EQ(ColorManager::Instance(), &manager);
    EXPECT_EQ(manager.ButtonMainOff, colors.mainOff);
    // Three characters and the unused slot 0, so that a character's number is its index, as in
    // CharacterColors::profiles.
    ASSERT_EQ(manager.playerColors.size(), 4u);
    EXPECT_FALSE(manager.playerColors[0]);
    for (int n = 1; n <= 3; ++n) {
        // The entry may be empty, as slot 0 is, so the pointer is checked before it is used.
        PlayerColors* player = manager.playerColors[static_cast<size_t>(n)].get();
        ASSERT_TRUE(player) << n;
        EXPECT_EQ(player->playerNumber, n);
        ASSERT_TRUE(player->CurrentProfile()) << n;
        // No choice of profile has been made in this test, so each character should start with its
        // first one, index 0.
        EXPECT_EQ(player->CurrentProfile()->primary, colors.profiles[static_cast<size_t>(n)][0].primary);
    }
}

}  // namespace
}  // namespace trio::test
