// The first level played through the game binary: played to its end section
// by section with taps and an undo and then its door's lock, and entered again
// at later checkpoints.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

std::string ScriptFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << text;
    return path.string();
}

TEST(FirstLevel, ItsScriptPlaysTheLevelToItsEndAndTheSaveShowsItComplete) {
    TempFolder data;
    const ProcessResult run =
        RunTrio("--data-dir " + data.path().string() +
                " --headless --level Level1_1 --script " TRIO_CONTENT_DIR "/scripts/Level1_1.txt");
    ASSERT_EQ(run.status, 0) << run.output;
    const ProcessResult save = RunTrio("save show " + (data / "SavedProgress.dat").string());
    ASSERT_EQ(save.status, 0) << save.output;
    const nlohmann::json progress = nlohmann::json::parse(save.output, nullptr, false);
    ASSERT_FALSE(progress.is_discarded()) << save.output;
    const nlohmann::json& level = progress["WorldList"][0]["LevelList"][0];
    EXPECT_EQ(level["complete"], true);
    EXPECT_EQ(level["checkpointReached"], 5);
    // A time and a move count for each of the four sections and for the lock.
    ASSERT_EQ(level["bestTime"].size(), 5u) << level.dump();
    for (size_t stage = 0; stage < 5; ++stage) {
        EXPECT_GT(level["bestTime"][stage].get<double>(), 0) << stage;
        EXPECT_GT(level["bestMoveCount"][stage].get<int>(), 0) << stage;
    }
    EXPECT_EQ(level["bestMoveCount"][4], 5) << "the lock's five turns";
}

TEST(FirstLevel, EnteredAtACheckpointItRebuildsThePassedSections) {
    struct Case {
        int checkpoint;
        const char* expects;
    };
    const Case cases[] = {
        {2,
         "expect /checkpoints/1/checkpointState == \"complete\"\n"
         "expect /checkpoints/2/checkpointState == \"active\"\n"
         "expect /checkpoints/3/checkpointState == \"incomplete\"\n"
         "expect /players/2/tile == \"2,3\"\n"
         "expect /buttons/2,3/currentState == \"inactive\"\n"
         "expect /buttons/2,6/currentState == \"highlighted\"\n"},
        {4,
         "expect /checkpoints/3/checkpointState == \"complete\"\n"
         "expect /checkpoints/4/checkpointState == \"active\"\n"
         "expect /checkpoints/3/restorePoints == 1\n"
         "expect /buttons/0,7/currentState == \"inactive\"\n"
         "select 1\ntap 2,7\nidle\nexpect /players/1/tile == \"2,7\"\n"},
        {5,
         "expect /inputMode == \"door\"\nexpect /checkpoints/4/checkpointState == \"complete\"\n"
         "expect /door/doorState == \"Active\"\nexpect /door/movesToSolve == 0\n"},
    };
    for (const Case& c : cases) {
        const std::string script = ScriptFile("resume", std::string("wait 1\n") + c.expects);
        const ProcessResult run = RunTrio("--headless --level Level1_1 --checkpoint " +
                                          std::to_string(c.checkpoint) + " --script " + script);
        EXPECT_EQ(run.status, 0) << "checkpoint " << c.checkpoint << "\n" << run.output;
    }
}

}  // namespace
}  // namespace trio::test
