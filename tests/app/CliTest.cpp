// The trio binary's command line: version, help, bad usage and the start-up mode.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "support/Process.h"

namespace trio::test {
namespace {

TEST(Cli, VersionPrintsNameAndNumber) {
    ProcessResult run = RunTrio("--version");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("trio "), std::string::npos) << run.output;
}

TEST(Cli, HelpListsTheOptions) {
    ProcessResult run = RunTrio("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("--version"), std::string::npos) << run.output;
}

TEST(Cli, UnknownOptionIsAnError) {
    ProcessResult run = RunTrio("--no-such-option");
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.output.find("no-such-option"), std::string::npos) << run.output;
}

TEST(Cli, TheModeIsNormalExhibitorOrDemo) {
    ProcessResult bad = RunTrio("--mode booth");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("--mode"), std::string::npos) << bad.output;

    const std::string script = ::testing::TempDir() + "cli-mode-script.txt";
    const std::string dump = ::testing::TempDir() + "cli-mode-dump.json";
    std::ofstream(script) << "idle\n";
    for (auto [option, mode] :
         {std::pair{"--mode Exhibitor", "Exhibitor"}, {"--mode demo", "Demo"}, {"", "Normal"}}) {
        ProcessResult run =
            RunTrio("--headless --level " + std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json --script " +
                    script + " --dump " + dump + " " + option);
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream in(dump);
        EXPECT_EQ(nlohmann::json::parse(in)["game"]["gameMode"], mode) << option;
    }
}

}  // namespace
}  // namespace trio::test
