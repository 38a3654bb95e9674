// The headless runner, run as the trio binary: scripted walks on small levels,
// what makes a run fail (1) or refuse to run (2), and byte-identical replays.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

const std::string kYard = std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json";

class RunnerTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        return folder.Write(name, text).string();
    }
    // Runs `script` on a level; `extra` adds options.
    ProcessResult Play(const std::string& script, const std::string& level = kYard,
                       const std::string& extra = "") {
        return RunTrio("--headless --level " + level + " --script " + Write("script.txt", script) + " " +
                       extra);
    }
    static std::string Read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempFolder folder;
};

TEST_F(RunnerTest, AWalkGoesAroundTheWallAndEndsOnTheTarget) {
    ProcessResult run = Play(R"(# the blue character is selected first
walk 2 4,0
idle
expect /players/2/tile == "4,0"
expect /players/2/state == "Idle"
expect /players/2/path == []
expect /tiles/4,0/playerUsing == 2
expect /tiles/1,0/playerUsing == 0
expect /tiles/4,0/playerPathUsing == 0
expect /playersMoving == 0
expect /players/2/position/0 > 3.9
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("line 2 (0.02 s): walk 2 4,0: a path of 5 steps"), std::string::npos)
        << run.output;
}

TEST_F(RunnerTest, OnlyTheSelectedCharacterIsSentOnAWalk) {
    ProcessResult run = Play(R"(walk 1 0,1
expect /players/1/path == []
# taps select once the opening's 5 s are over
wait 6
select 1
wait 1
walk 1 0,1
idle
expect /players/1/tile == "0,1"
)");
    EXPECT_NE(run.status, 0) << "the refused walk fails the run";
    EXPECT_NE(run.output.find("walk 1 0,1: character 1 is not selected (select 1 first)"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("expect /players/1/tile == \"0,1\": ok"), std::string::npos) << run.output;
}

TEST_F(RunnerTest, AWalkClimbsALadder) {
    ProcessResult run = Play(R"(walk 2 ledge
idle
expect /players/2/tile == "ledge"
expect /players/2/position/1 > 0.95
)");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(RunnerTest, ARequestDuringAWalkReplansFromTheTileBeingApproached) {
    ProcessResult run = Play(R"(walk 2 4,0
wait 0.6
expect /players/2/path/0 != "1,0"
walk 2 0,1
idle
expect /players/2/tile == "0,1"
expect /tiles/4,0/playerPathUsing == 0
expect /tiles/3,1/playerPathUsing == 0
)");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(RunnerTest, AnUnreachableTargetLeavesTheCharacterWhereItIs) {
    ProcessResult run = Play(R"(walk 2 island
expect /players/2/path == []
idle
expect /players/2/tile == "1,0"
expect /tiles/island/playerPathUsing == 0
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("walk 2 island: no path"), std::string::npos) << run.output;
}

TEST_F(RunnerTest, TapsGoThroughTheInputDispatcher) {
    ProcessResult run = Play(R"(# at a fresh start taps only break pots for 5 s
tap 4,0
idle
expect /players/2/tile == "1,0"
wait 5
tap 4,0
idle
expect /players/2/tile == "4,0"
# a tap on another character selects it; the one selected before sits down
select 1
expect /activePlayer == 1
wait 0.5
tap 2,1
idle
expect /players/1/tile == "2,1"
expect /players/2/state == "Sitting"
)");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("tap 4,0: tapped at ("), std::string::npos) << run.output;
}

TEST_F(RunnerTest, AFailedExpectOrIdleFailsTheRunAndTheScriptGoesOn) {
    ProcessResult run = Play(R"(expect /players/2/tile == "4,0"
expect /players/7 == 1
expect /players/2/state > 3
walk 2 4,0
idle 0.5
expect /activePlayer == 2
)");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string script = (folder / "script.txt").string();
    for (const std::string& line : {
             script + ":1: expect /players/2/tile == \"4,0\": found \"1,0\"",
             script + ":2: expect /players/7 == 1: /players/7 is not in the state dump",
             script + ":3: expect /players/2/state > 3: cannot order a string against a number",
             script + ":5: idle 0.5: characters still moving after 0.50 s",
         })
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    EXPECT_NE(run.output.find("): expect /activePlayer == 2: ok"), std::string::npos) << run.output;
}

TEST_F(RunnerTest, BadUsageScriptsAndContentExitWith2) {
    const std::string broken =
        Write("Broken.json", R"({"floor": {"rows": ["000"]}, "tiles": [{"id": "a", "kind": "lava"}]})");
    struct Case {
        std::string arguments;
        std::string message;
    };
    const Case cases[] = {
        {"--headless", "--headless needs --level NAME or --level FILE"},
        {"--headless --level NoSuchLevel", "--level NoSuchLevel: no such level (the levels: "},
        {"--headless --level " + broken, "Broken.json /tiles/0/kind: unknown \"lava\" (tile \"a\")"},
        {"--headless --level " + kYard + " --checkpoint 3", "--checkpoint 3: Yard has 2 checkpoints"},
        {"--headless --level " + kYard + " --dt 0", "--dt"},
        {"--headless --level " + kYard + " --script " + Write("a.txt", "jump 2 4,0\n"),
         "a.txt:1: unknown command \"jump\""},
        {"--headless --level " + kYard + " --script " + Write("b.txt", "\n\ntap nowhere\n"),
         "b.txt:3: tap nowhere: no tile \"nowhere\""},
        {"--headless --level " + kYard + " --script " +
             Write("c.txt", "walk 4 4,0\nwait x\nexpect players == 1\nselect 0\n"),
         "c.txt:1: walk: 4 is not a character (1, 2 or 3)"},
        {"--headless --level " + kYard + " --script " + Write("d.txt", "walk 2 nowhere\n"),
         "d.txt:1: walk 2 nowhere: no tile \"nowhere\""},
        {"--headless --level " + kYard + " --script " + Write("e.txt", "action NoSuchAction\n"),
         "e.txt:1: action NoSuchAction: no such action"},
        {"--headless --level " + kYard + " --script " + Write("f.txt", "expect /frame == Idle\n"),
         "f.txt:1: expect: Idle is not a JSON value (strings take quotes: \"Idle\")"},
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
    EXPECT_EQ(keys, (std::vector<std::string>{"activePlayer", "buttons", "checkpoints", "frame", "game",
                                              "inputMode", "log", "players", "playersMoving", "scene",
                                              "tiles", "time"}));
    EXPECT_EQ(dump["scene"], "Yard");
    EXPECT_EQ(dump["players"]["2"]["tile"], "4,1");
    EXPECT_EQ(dump["players"]["1"]["state"], "Sitting");
    EXPECT_EQ(dump["checkpoints"][0]["restorePoints"], 2);
    EXPECT_EQ(dump["tiles"].size(), 12u);
    EXPECT_EQ(nlohmann::json::parse(Read(middle))["frame"], 2);
}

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
        const std::string file = (folder / ("dump" + std::to_string(i) + ".json")).string();
        ProcessResult run =
            RunTrio("--headless --level Playground --seed 7 --script " + script + " --dump " + file);
        ASSERT_EQ(run.status, 0) << run.output;
        dumps[i] = Read(file);
    }
    EXPECT_FALSE(dumps[0].empty());
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST(ValidateCommand, PrintsEveryProblemAndExitsNonZeroWhenAnyIsFound) {
    const std::string bad = std::string(TRIO_FIXTURES_DIR) + "/levels/bad/";
    ProcessResult run = RunTrio("validate " + bad + "unknown_kind.json " + bad + "many.json");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("unknown_kind.json /tiles/4/kind: unknown \"lava\""), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("many.json /colour: unknown field"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("validate: 2 files, 6 problems"), std::string::npos) << run.output;

    ProcessResult shipped = RunTrio("validate");
    EXPECT_EQ(shipped.status, 0) << shipped.output;
    EXPECT_NE(shipped.output.find(" 0 problems"), std::string::npos) << shipped.output;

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
