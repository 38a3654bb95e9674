// trio solve, run as the trio binary on small levels: what it finds of a
// section (its fewest moves, no solution, or nothing within its limit), its
// exit status, and the script it writes, replayed by the headless runner.
// The shipped levels' sections are solved in tests/content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

std::string Fixture(const std::string& name) {
    return std::string(TRIO_FIXTURES_DIR) + "/levels/" + name + ".json";
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct SolveCase {
    const char* level;
    const char* options;
    int status;
    const char* prints;
};

class SolveFixture : public ::testing::TestWithParam<SolveCase> {};

// Each fixture's section by what a designer asks of the solver.
const SolveCase kSolveCases[] = {
    // Blue must step into the pocket to let green pass: one move more than one each.
    {"SolveCorridor", "", 0, "SolveCorridor section 1: solvable in 4 moves"},
    // Orange's pad is on a ledge only a climb onto blue's head reaches.
    {"SolveLedge", "", 0, "SolveLedge section 1: solvable in 3 moves"},
    // The ladder to orange's ledge comes down only when someone pulls the
    // lever, and that one walks on to its pad afterwards.
    {"SolveLever", "", 0, "SolveLever section 1: solvable in 4 moves"},
    // The gate sinks over a second while green holds the pad: the others pass
    // once it is down, not while it is still sinking.
    {"SolveGate", "", 0, "SolveGate section 1: solvable in 4 moves"},
    // Orange's pad is on an island: every state explored, none solves it.
    {"SolveIsland", "", 1, "SolveIsland section 1: unsolvable (60 states"},
    // Stopped at its limit, the search does not know: never "unsolvable".
    {"SolveIsland", "--max-states 5", 3, "SolveIsland section 1: unknown (5 states"},
    {"SolveCorridor", "--checkpoint 1 --max-states 3", 3, "SolveCorridor section 1: unknown (3 states"},
    // The level's start is where the first section is played from.
    {"SolveLedge", "--checkpoint 0", 0, "SolveLedge section 1: solvable in 3 moves"},
    {"SolveLedge", "--checkpoint 2", 2, "SolveLedge has sections 1 to 1"},
};

TEST_P(SolveFixture, ReportsTheSection) {
    const SolveCase& c = GetParam();
    const ProcessResult run = RunTrioWithin(300, std::string("solve ") + Fixture(c.level) + " " + c.options);
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.prints), std::string::npos) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, SolveFixture, ::testing::ValuesIn(kSolveCases), [](const auto& info) {
    return std::string(info.param.level) + "_" + std::to_string(info.index);
});

// The script of a shortest solution plays through taps and clicks, and the
// runner's expects at each section's end hold.
TEST(Solve, TheWrittenScriptReplaysEachSectionToItsEnd) {
    for (const char* level : {"SolveCorridor", "SolveLedge", "SolveLever", "SolveGate"}) {
        SCOPED_TRACE(level);
        TempFolder folder;
        const std::string script = (folder / "solution.txt").string();
        const ProcessResult solve = RunTrioWithin(300, "solve " + Fixture(level) + " --script " + script);
        ASSERT_EQ(solve.status, 0) << solve.output;
        const std::string text = ReadText(script);
        EXPECT_NE(text.find("tap "), std::string::npos) << text;
        EXPECT_NE(text.find("expect /game/CurrentCheckpoint == 2"), std::string::npos) << text;
        const ProcessResult replay =
            RunTrioWithin(300, "--headless --level " + Fixture(level) + " --script " + script);
        EXPECT_EQ(replay.status, 0) << text << replay.output;
        EXPECT_NE(replay.output.find(" 0 failed"), std::string::npos) << replay.output;
    }
}

// A designer's fewest moves above what the solver finds is a shortcut they
// did not intend; the same figure or below it passes.
TEST(Solve, AShorterWayThanTheDesignGivesFails) {
    TempFolder folder;
    std::string level = ReadText(Fixture("SolveLedge"));
    const std::string given = "\"fewestMoves\": 3";
    ASSERT_NE(level.find(given), std::string::npos);
    level.replace(level.find(given), given.size(), "\"fewestMoves\": 4");
    const std::string file = folder.Write("SolveLedge.json", level).string();
    const ProcessResult run = RunTrioWithin(300, "solve " + file);
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("solvable in 3 moves"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("shorter than the 4 moves its design gives (a shortcut)"), std::string::npos)
        << run.output;
}

// A level with problems is refused before any search, with the file and field.
TEST(Solve, ALevelWithProblemsIsBadUsage) {
    TempFolder folder;
    std::string level = ReadText(Fixture("SolveLedge"));
    const std::string given = "\"fewestMoves\": 3";
    level.replace(level.find(given), given.size(), "\"fewestMoves\": 0");
    const std::string file = folder.Write("SolveLedge.json", level).string();
    const ProcessResult run = RunTrioWithin(60, "solve " + file);
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("/checkpoints/1/fewestMoves"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace trio::test
