// The Mechanisms level entered through the game binary past its section: the
// section's lever stands pulled, its effects in place and its event done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"

namespace trio::test {
namespace {

TEST(MechanismsLevel, EnteredPastItsSectionItsLeverIsPulledAndItsEventDoneAtOnce) {
    const std::filesystem::path script =
        std::filesystem::path(::testing::TempDir()) / ("resume-" + std::to_string(::getpid()) + ".txt");
    std::ofstream(script) << "wait 1\n"
                             "expect /levers/4,0/activated == true\n"
                             "expect /levers/4,0/pose == \"Pulled\"\n"
                             "expect /tiles/stepStone/active == true\n"
                             "expect /walls/gate/lowered == 1\n"
                             "expect /walls/barrier/lowered == 1\n"
                             "expect /buttons/raft/currentState == \"inactive\"\n"
                             "expect /moveables/ferry/currentMoveablePosition == 0\n";
    const ProcessResult run =
        RunTrio("--headless --level Mechanisms --checkpoint 2 --script " + script.string());
    EXPECT_EQ(run.status, 0) << run.output;
    std::filesystem::remove(script);
}

}  // namespace
}  // namespace trio::test
