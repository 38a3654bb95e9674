// The headless runner, run as the trio binary: the scripts of tests/scripts,
// what makes a run refuse to run (2), the state dump, and byte-identical replays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A path and not a name, since --level takes either and Yard is not a shipped level. The runner
// still calls it "Yard", after the file, as its messages and the dump show.
const std::string kYard = std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json";

// What a script of tests/scripts says of its run, besides its own expect
// commands, in lines the runner takes for comments:
//   #> level NAME    the level played: a level of tests/fixtures/levels, else a shipped one
//   #> scene NAME    or another scene of the game the run starts at (a story scene, the main menu);
//                    with neither the run starts as the game does, at the splash screen
//   #> options TEXT  more options of the run (--safe-area 80,0,0,0)
//   #> exit N        the run's exit status (0 when not given)
//   #> prints TEXT   the output holds TEXT; $SCRIPT stands for the script's path
struct ScriptExpectations {
    std::string level;
    std::string scene;
    std::string options;
    // Compared with the status even when the script says nothing, so a script that fails without
    // an exit line fails its test.
    int exit = 0;
    std::vector<std::string> prints;
    std::vector<std::string> problems;  // lines of the script's own that say nothing understood
};

// Reads the "#> " lines in order. A second level, scene, options or exit line replaces the first,
// while prints lines add up. Nothing is thrown or reported here: lines that make no sense are
// collected in `problems`, and the test fails on them before it runs anything.
ScriptExpectations ReadExpectations(const std::filesystem::path& script) {
    ScriptExpectations expected;
    std::ifstream in(script);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // The space belongs to the mark. Other lines, plain # comments among them, are the
        // runner's business and are skipped.
        if (!line.starts_with("#> ")) continue;
        // A view into `line`, good only until the next getline, so `value` below makes a copy of
        // what is kept.
        std::string_view rest = std::string_view(line).substr(3);
        // "exit 2" gives the word "exit" and the value "2". Without a space find returns npos, and
        // substr then takes all of the rest as the word.
        const std::string_view word = rest.substr(0, rest.find(' '));
        // The test of the sizes guards substr, which throws when it starts beyond the end: for a
        // bare "level" it would start at 6 in a text of 5. Such a line gets an empty value and
        // ends up among the problems.
        const std::string value(rest.size() > word.size() ? rest.substr(word.size() + 1)
                                                          : std::string_view());
        if (word == "level" && !value.empty()) {
            expected.level = value;
        } else if (word == "scene" && !value.empty()) {
            expected.scene = value;
        } else if (word == "options" && !value.empty()) {
            expected.options = value;
        } else if (word == "exit" && (value == "0" || value == "1" || value == "2")) {
            // Only the three statuses are let through, each a single digit, which makes value[0] -
            // '0' the whole number. "exit 12" becomes a problem and is not read as 1.
            expected.exit = value[0] - '0';
        } else if (word == "prints" && !value.empty()) {
            std::string text = value;
            // The path differs from machine to machine, so scripts write $SCRIPT for it. The 7 is
            // the length of that word, and only the first one in a line is replaced.
            if (size_t at = text.find("$SCRIPT"); at != std::string::npos)
                text.replace(at, 7, script.string());
            expected.prints.push_back(text);
        } else {
            expected.problems.push_back(
                "line " + std::to_string(number) + ": " + line +
                " (expected #> level NAME, #> scene NAME, #> options TEXT, #> exit 0|1|2 "
                "or #> prints TEXT)");
        }
    }
    // Checked after the loop, as the two lines may stand in either order. The runner itself
    // refuses --level together with --scene.
    if (!expected.level.empty() && !expected.scene.empty())
        expected.problems.push_back("both a #> level line and a #> scene line");
    return expected;
}

// The level argument: a fixture's file when there is one by that name.
std::string LevelArgument(const std::string& name) {
    // The fixture is looked for first, so it wins over a shipped level of the same name. A name
    // with no fixture is passed on as it is, and the runner looks it up or refuses it.
    const std::filesystem::path fixture =
        std::filesystem::path(TRIO_FIXTURES_DIR) / "levels" / (name + ".json");
    return std::filesystem::exists(fixture) ? fixture.string() : name;
}

// The names of the scripts, which name their cases.
std::vector<std::string> RunnerScripts() {
    // Cuts a list with commas into its parts. "walk,idle" gives "walk" and leaves "idle"; the next
    // round finds no comma, takes the rest and empties the list, which ends the loop. An empty
    // list gives no names and so no cases.
    std::vector<std::string> names;
    std::string_view list = TRIO_TEST_SCRIPTS;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        names.emplace_back(list.substr(0, comma));
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
    }
    return names;
}

// The parameter is a script's name without its folder and without ".txt".
class RunnerScriptTest : public ::testing::TestWithParam<std::string> {};

// Runs one script against a data folder of its own and holds the run to what the script says of
// itself: first that its "#> " lines are understood, then the exit status, then the texts in the
// output. Failures of the script's own expect commands show up through the status.
TEST_P(RunnerScriptTest, RunsAsItSays) {
    const std::filesystem::path script = std::filesystem::path(TRIO_TEST_SCRIPTS_DIR) / (GetParam() + ".txt");
    const ScriptExpectations expected = ReadExpectations(script);
    // Names each faulty line before giving up, so they can be put right together. The script is
    // not run, as its expectations would be incomplete.
    for (const std::string& problem : expected.problems) ADD_FAILURE() << script.string() << ": " << problem;
    if (!expected.problems.empty()) return;
    // Each script starts from no settings, and what it chooses stays with it.
    TempFolder data;
    // At most one of the two is set by now, as both together are among the problems above. With
    // neither, the run gets no start option and begins as the game does.
    const std::string start = !expected.scene.empty()   ? "--scene " + expected.scene
                              : !expected.level.empty() ? "--level " + LevelArgument(expected.level)
                                                        : std::string();
    ProcessResult run = RunTrio("--headless " + start + " " + expected.options + " --script " +
                                script.string() + " --data-dir " + data.path().string());
    EXPECT_EQ(run.status, expected.exit) << run.output;
    // EXPECT and not ASSERT, so each text that is missing is listed.
    for (const std::string& text : expected.prints)
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// The script's name becomes the name of its case. GoogleTest takes only letters, digits and
// underscores there and wants each name once, so a script's file has to be named accordingly.
INSTANTIATE_TEST_SUITE_P(Scripts, RunnerScriptTest, ::testing::ValuesIn(RunnerScripts()),
                         [](const auto& info) { return info.param; });

// Each test gets a temporary folder for its scripts, levels and dumps, and runs the program as a
// process of its own. What passes from one run to the next therefore goes through files, which is
// what the tests on restarts rely on.
class RunnerTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        return folder.Write(name, text).string();
    }
    // Runs `script` on a level (none: from the game's first scene); `extra` adds options.
    ProcessResult Play(const std::string& script, const std::string& level = kYard,
                       const std::string& extra = "") {
        // An empty level leaves --level out altogether. That is how a test can start at a scene
        // through `extra`, since the runner refuses the two options together.
        const std::string entry = level.empty() ? "" : " --level " + level;
        // Each call writes script.txt anew over the one before, which is fine for runs that follow
        // one another. A test that needs its script again writes it under another name and calls
        // RunTrio.
        return RunTrio("--headless" + entry + " --script " + Write("script.txt", script) + " " + extra);
    }
    // Returns the file byte for byte as text. A file that cannot be opened gives an empty text and
    // no error, so a test that only compares two results has to check that they are not empty.
    static std::string Read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
};

// Wrong options, a broken level and a bad script all end with status 2, before anything is played.
// That keeps them apart from a failed validation, which ends with 1.
TEST_F(RunnerTest, BadUsageScriptsAndContentExitWith2) {
    const std::string broken =
        Write("Broken.json", R"({"floor": {"rows": ["000"]}, "tiles": [{"id": "a", "kind": "lava"}]})");
    // Strings and not literals, because the rows are put together from paths known only at run
    // time.
    struct Case {
        std::string arguments;
        // A part of the output and not all of it. Messages on scripts start with the file and the
        // line counted from 1, blank lines included: "tap nowhere" after two blank lines is
        // reported at b.txt:3.
        std::string message;
    };
    // The Write calls inside the rows create the scripts while the table is built, so the files
    // exist before the first run. c.txt has four faulty lines; its row looks for the first, and
    // the run after the loop looks for the other three.
    const Case cases[] = {
        {"--headless --level NoSuchLevel", "--level NoSuchLevel: no such level (the levels: "},
        {"--headless --scene Nowhere", "--scene Nowhere: no such scene (the scenes besides the levels: "},
        {"--headless --scene Intro --level " + kYard, "--level and --scene: give one of the two"},
        {"--headless --scene Intro --script " + Write("shot.txt", "screenshot shot.png\n"),
         "shot.txt:1: screenshot shot.png: a headless run has no window to take a picture of"},
        {"--headless --scene Outro --script " + Write("held.txt", "hold Nothing 1\n"),
         "held.txt:1: hold Nothing 1: no such action with a key or button for it, and no widget of that name "
         "is shown (shown: none)"},
        {"--headless --safe-area 1,2,3", "--safe-area: expected L,T,R,B: four whole numbers of pixels"},
        {"--headless --level " + broken,
         "Broken.json /tiles/0/kind: unknown \"lava\" (one of Generic, LadderBottom, LadderTop, Lever, "
         "CollapseBridge, "
         "WeightButton, CheckpointRune, DoorButton, PortalDoor, Portal, SpinPlatform, LaserBridge, "
         "LadderMiddle, "
         "Elevator, Sled) (tile \"a\")"},
        {"--headless --level " + kYard + " --checkpoint 3", "--checkpoint 3: Yard has 2 checkpoints"},
        {"--headless --level " + kYard + " --dt 0", "--dt"},
        {"--headless --level " + kYard + " --script " + Write("a.txt", "jump 2 4,0\n"),
         "a.txt:1: unknown command \"jump\""},
        {"--headless --level " + kYard + " --script " + Write("b.txt", "\n\ntap nowhere\n"),
         "b.txt:3: tap nowhere: no tile or pot \"nowhere\""},
        {"--headless --level " + kYard + " --script " +
             Write("c.txt", "walk 4 4,0\nwait x\nexpect players == 1\nselect 0\n"),
         "c.txt:1: walk: 4 is not a character (1, 2 or 3)"},
        {"--headless --level " + kYard + " --script " + Write("d.txt", "walk 2 nowhere\n"),
         "d.txt:1: walk 2 nowhere: no tile \"nowhere\""},
        {"--headless --level " + kYard + " --script " + Write("e.txt", "action NoSuchAction\n"),
         "e.txt:1: action NoSuchAction: no such action"},
        {"--headless --level " + kYard + " --script " + Write("g.txt", "turn\n"),
         "g.txt:1: turn: expected turn PIECE [back]"},
        {"--headless --level " + kYard + " --script " + Write("h.txt", "turn 1,1 sideways\n"),
         "h.txt:1: turn: sideways is not back"},
        {"--headless --level " + kYard + " --script " + Write("i.txt", "turn 1,1\n"),
         "i.txt:1: turn 1,1: no door piece \"1,1\""},
        {"--headless --level " + kYard + " --script " + Write("f.txt", "expect /frame == Idle\n"),
         "f.txt:1: expect: Idle is not a JSON value (strings take quotes: \"Idle\")"},
        {"--headless --level " + kYard + " --script " + Write("p.txt", "profile 2\n"),
         "p.txt:1: profile: expected profile N INDEX"},
        {"--headless --level " + kYard + " --script " + Write("q.txt", "profile 2 -1\n"),
         "q.txt:1: profile: -1 is not a profile's place in the list (0, 1, 2, ...)"},
    };
    for (const Case& c : cases) {
        ProcessResult run = RunTrio(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Every problem of a script is reported before it would run.
    ProcessResult run = RunTrio("--headless --level " + kYard + " --script " + (folder / "c.txt").string());
    EXPECT_NE(run.output.find("c.txt:2: wait: x is not a number of seconds"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("c.txt:3: expect: players is not a JSON pointer"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("c.txt:4: select: 0 is not a character (1, 2 or 3)"), std::string::npos)
        << run.output;
}

TEST_F(RunnerTest, CountsBeyondADayOfGameTimeAreRefusedWithTheLineAndTheReason) {
    const std::string script = Write("long.txt", R"(frames 1000000000000
frames 9223372036854775807
wait 1e308
idle 86401
monkey 5184001
frames 5184000
wait 86400
)");
    ProcessResult run = RunTrio("--headless --level " + kYard + " --script " + script);
    EXPECT_EQ(run.status, 2) << run.output;
    // Only the first row spells out the "(86400 s)" at the end of the message; the others stop
    // before it.
    for (const std::string& line : {
             script + ":1: frames: 1000000000000 frames is more than a day of game time (86400 s)",
             script + ":2: frames: 9223372036854775807 frames is more than a day of game time",
             script + ":3: wait: 1e308 is more than a day of game time",
             script + ":4: idle: 86401 is more than a day of game time",
             script + ":5: monkey: 5184001 frames is more than a day of game time",
         })
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_EQ(run.output.find(":6:"), std::string::npos) << "a day at 1/60 s a frame is allowed\n"
                                                         << run.output;
    EXPECT_EQ(run.output.find(":7:"), std::string::npos) << run.output;
    // Two lines of the script are valid, yet they must not be played: a script with any problem is
    // refused as a whole.
    EXPECT_EQ(run.output.find("loaded"), std::string::npos) << "nothing runs\n" << run.output;

    // The day is counted in game time: at a second a frame it is 86400 frames.
    ProcessResult slow =
        RunTrio("--headless --level " + kYard + " --dt 1 --script " + Write("slow.txt", "frames 86401\n"));
    // With --dt 1 a frame lasts a second, so 86401 frames are a second more than a day. At 1/60 s
    // a frame the same count is about 24 minutes and would pass, so the limit cannot be a fixed
    // number of frames.
    EXPECT_EQ(slow.status, 2) << slow.output;
    EXPECT_NE(slow.output.find("slow.txt:1: frames: 86401 frames is more than a day of game time"),
              std::string::npos)
        << slow.output;
}

// Takes two dumps of one run, the first through the script's dump command and the second through
// --dump once the script has ended, and reads both back as JSON.
TEST_F(RunnerTest, TheDumpHasStableKeysAndTheActionAndDumpCommandsWork) {
    const std::string middle = (folder / "middle.json").string();
    const std::string end = (folder / "end.json").string();
    ProcessResult run =
        Play("action SwitchCharacterNext\ndump " + middle + "\nwalk 2 4,1\nidle\n", kYard, "--dump " + end);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("action SwitchCharacterNext: pressed"), std::string::npos) << run.output;
    nlohmann::json dump = nlohmann::json::parse(Read(end));
    std::vector<std::string> keys;
    for (auto it = dump.begin(); it != dump.end(); ++it) keys.push_back(it.key());
    // The default JSON object of the library keeps its keys sorted, so this list is in
    // alphabetical order whatever order the runner writes them in. A new key of the dump has to be
    // added here at its sorted place.
    EXPECT_EQ(keys, (std::vector<std::string>{"achievementBanner",
                                              "achievements",
                                              "activePlayer",
                                              "arrows",
                                              "audio",
                                              "autoPlay",
                                              "bridges",
                                              "buttons",
                                              "checkpoints",
                                              "collectables",
                                              "colors",
                                              "door",
                                              "frame",
                                              "game",
                                              "gameService",
                                              "inputMode",
                                              "ladderMiddles",
                                              "language",
                                              "lasers",
                                              "levelName",
                                              "levers",
                                              "log",
                                              "look",
                                              "menu",
                                              "messages",
                                              "moveables",
                                              "players",
                                              "playersMoving",
                                              "pots",
                                              "progress",
                                              "scene",
                                              "screen",
                                              "story",
                                              "tiles",
                                              "time",
                                              "tutorials",
                                              "ui",
                                              "walls",
                                              "waterWheels"}));
    // The key is there with the value null. Reading a missing key of a non-const object would also
    // give null, by inserting it, so it is the key list above that proves "menu" was written.
    EXPECT_EQ(dump["menu"], nullptr) << "no main menu in a level";
    EXPECT_EQ(dump["scene"], "Yard");
    EXPECT_EQ(dump["players"]["2"]["tile"], "4,1");
    EXPECT_EQ(dump["players"]["1"]["state"], "Sitting");
    EXPECT_EQ(dump["checkpoints"][0]["restorePoints"], 2);
    EXPECT_EQ(dump["tiles"].size(), 12u);
    // The dump command writes at its own place in the script: this is the state after the switch
    // of character, at frame 2, before the walk begins.
    EXPECT_EQ(nlohmann::json::parse(Read(middle))["frame"], 2);
}

// The local game service keeps the unlocks in the data folder from run to run;
// a run without the service starts with every achievement locked.
TEST_F(RunnerTest, UnlocksSurviveARestartAndASignedOutRunStartsLocked) {
    // A small level where character 2 can reach the achievement's tile "4,1" in one walk. The
    // "collectionDelay" of 0.5 separates the unlock from its banner.
    const std::string level = Write("Secret.json", R"({
        "floor": {"rows": ["00000", "00000"]},
        "tiles": [{"id": "4,1", "triggersAchievement": true, "achievement": "AllAboard", "collectionDelay": 0.5}],
        "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"mode": "basic", "tiles": ["0,1", "1,1", "2,1"]}]
    })");
    // The three runs share this folder, which is the only thing that links them. Their order
    // matters: the second and third need what the first left there.
    const std::string data = "--data-dir " + (folder / "data").string();
    // Starts from a new folder, so the empty list is the true starting point. The unlock is
    // expected as soon as the walk is over, and the banner only after a wait of 0.5 s, the tile's
    // delay.
    ProcessResult first = Play(R"(expect /achievements == []
expect /gameService/signedIn == true
walk 2 4,1
idle
expect /achievements == ["AllAboard"]
wait 0.5
expect /achievementBanner/shown == true
expect /achievementBanner/name == "All Aboard"
)",
                               level, data);
    EXPECT_EQ(first.status, 0) << first.output;

    // Nothing is walked in this run, so the unlock can only come from the data folder. Entry 12 of
    // the screen is the unlocked one, and entry 0 shows that the others were not opened with it.
    // UICancel needs a frame to take effect before the screen is gone.
    ProcessResult again = Play(R"(expect /achievements == ["AllAboard"]
achievements
expect /gameService/screen/12/unlocked == true
expect /gameService/screen/12/emblem == "AchievementAllAboard"
expect /gameService/screen/0/unlocked == false
action UICancel
frames 1
expect /gameService/screen == null
)",
                               level, data);
    EXPECT_EQ(again.status, 0) << again.output;

    // Uses the same folder, which holds the unlock by now, so the empty list shows that a run
    // without the service does not take it from there.
    ProcessResult signedOut = Play(R"(expect /achievements == []
expect /gameService/signedIn == false
achievements
expect /gameService/screen == null
)",
                                   level, data + " --game-service none");
    EXPECT_EQ(signedOut.status, 0) << signedOut.output;
    EXPECT_NE(signedOut.output.find("log: User not authenticated to show achievements"), std::string::npos)
        << signedOut.output;
}

// The language chosen in one run is the one the next run starts in.
TEST_F(RunnerTest, ALanguageChosenInOneRunIsTheNextRunsLanguage) {
    const std::string data = " --data-dir " + (folder / "data").string();
    const std::string menu = data + " --scene MainMenu";
    // The empty level is needed because `menu` brings --scene, and the two cannot be given
    // together.
    ProcessResult first = Play("language Spanish\n", "", menu);
    ASSERT_EQ(first.status, 0) << first.output;
    // In a JSON pointer ~1 stands for a slash inside a key, so this looks under "ui" for the
    // single key MainMenu/LegalPage/LegalPage1/Title. The title is checked besides the setting, to
    // show that the language has reached the texts on screen.
    ProcessResult next = Play(R"(expect /language/languageName == "Spanish"
expect /ui/MainMenu~1LegalPage~1LegalPage1~1Title/text == "Antes de jugar"
)",
                              "", menu);
    EXPECT_EQ(next.status, 0) << next.output;
}

// Plays one script twice with the same level and seed and compares the final dumps as text, so a
// difference in the order or the spelling of a number fails as well as one in its value.
TEST_F(RunnerTest, TheSameScriptAndSeedGiveTheSameBytes) {
    const std::string script = Write("walks.txt", R"(walk 2 7,5
idle
walk 2 0,5
wait 0.5
walk 2 8,0
idle
)");
    std::string dumps[2];
    for (int i = 0; i < 2; ++i) {
        // Each run has a dump file of its own, so the second cannot pass by reading what the first
        // one wrote.
        const std::string file = (folder / ("dump" + std::to_string(i) + ".json")).string();
        ProcessResult run =
            RunTrio("--headless --level Playground --seed 7 --script " + script + " --dump " + file);
        ASSERT_EQ(run.status, 0) << run.output;
        dumps[i] = Read(file);
    }
    // Two dumps that could not be read would both be empty and so equal; this rules that out.
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

// Covers the ways to call the command: with files, with nothing, with a folder, and with content
// that is not there. Status 1 means that problems were found in the levels and 2 that the command
// could not do its work.
TEST(ValidateCommand, PrintsEveryProblemAndExitsNonZeroWhenAnyIsFound) {
    const std::string bad = std::string(TRIO_FIXTURES_DIR) + "/levels/bad/";
    ProcessResult run = RunTrio("validate " + bad + "unknown_kind.json " + bad + "many.json");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("unknown_kind.json /tiles/4/kind: unknown \"lava\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("many.json /colour: unknown field"), std::string::npos) << run.output;
    // The total runs over both files, so a problem added to either of the two fixtures changes the
    // 6.
    EXPECT_NE(run.output.find("validate: 2 files, 6 problems"), std::string::npos) << run.output;

    ProcessResult shipped = RunTrio("validate");
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    // The space in front of the 0 matters: without it "10 problems" would match too.
    EXPECT_NE(shipped.output.find(" 0 problems"), std::string::npos) << shipped.output;

    // `bad` is a folder this time, and the files in it are checked, malformed.json among them.
    ProcessResult folder = RunTrio("validate --content " + std::string(TRIO_CONTENT_DIR) + " " + bad);
    EXPECT_EQ(folder.status, 1) << folder.output;
    EXPECT_NE(folder.output.find("malformed.json:5:3: malformed JSON"), std::string::npos) << folder.output;

    ProcessResult nowhere = RunTrio("--content /nonexistent/trio validate");
    EXPECT_EQ(nowhere.status, 2) << nowhere.output;
    EXPECT_NE(nowhere.output.find("--content /nonexistent/trio: no such folder"), std::string::npos)
        << nowhere.output;
}

}  // namespace
}  // namespace trio::test
