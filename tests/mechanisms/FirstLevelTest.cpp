// The first level entered through the game binary at later checkpoints, with
// the sections before rebuilt (its script is played by LevelPlaythroughTest).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"

namespace trio::test {
namespace {

// Runs the game binary headless with a short script for each entry checkpoint and checks what the
// rebuilt level reports. This helper writes the script to a temporary file, with the process id in
// its name so that test processes running side by side do not share one. Writing through a
// temporary stream closes the file before the path is returned.
std::string ScriptFile(const std::string& name, const std::string& text) {
    const std::filesystem::path path =
        std::filesystem::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(path) << text;
    return path.string();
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
        // Rows reuse the same file name, so each run has to be over before the next script is
        // written.
        const std::string script = ScriptFile("resume", std::string("wait 1\n") + c.expects);
        const ProcessResult run = RunTrio("--headless --level Level1_1 --checkpoint " +
                                          std::to_string(c.checkpoint) + " --script " + script);
        // The script's own expectations decide the exit status, so the output is printed to show
        // which of them failed.
        EXPECT_EQ(run.status, 0) << "checkpoint " << c.checkpoint << "\n" << run.output;
    }
}

}  // namespace
}  // namespace trio::test
