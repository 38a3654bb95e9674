// The trio binary's command line: version, help and bad usage.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace trio::test
