// The trio binary's command line: version, help, bad usage and the start-up mode.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/Process.h"
#include "support/TempFolder.h"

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

// An unknown mode must fail and name the option; known ones are read back from the state dump.
// `demo` in lower case comes out as `Demo`, and no option at all gives `Normal`.
TEST(Cli, TheModeIsNormalExhibitorOrDemo) {
    ProcessResult bad = RunTrio("--mode booth");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.output.find("--mode"), std::string::npos) << bad.output;

    const std::string script = ::testing::TempDir() + "cli-mode-script.txt";
    const std::string dump = ::testing::TempDir() + "cli-mode-dump.json";
    // The temporary stream closes at the end of this statement, so the script is on disk before
    // the game starts.
    std::ofstream(script) << "idle\n";
    for (auto [option, mode] :
         {std::pair{"--mode Exhibitor", "Exhibitor"}, {"--mode demo", "Demo"}, {"", "Normal"}}) {
        ProcessResult run =
            RunTrio("--headless --level " + std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json --script " +
                    script + " --dump " + dump + " " + option);
        // Stops here on a failed run, since the dump of the round before, at the same path, could
        // otherwise be read in its place.
        ASSERT_EQ(run.status, 0) << run.output;
        std::ifstream in(dump);
        EXPECT_EQ(nlohmann::json::parse(in)["game"]["gameMode"], mode) << option;
    }
}

TEST(Cli, TheGameClearsWhatInterruptedSavesLeftInItsDataFolder) {
    TempFolder data;
    data.Write("SavedProgress.dat.tmp-Ab12Cd", "half a save");
    data.Write("settings.json.tmp-Zz0099", "{\"Mus");
    data.Write("Achievements.json.tmp-Rr5Ss6", "{");
    data.Write("notes.txt", "the player's own");
    ProcessResult run = RunTrio("--data-dir " + data.path().string() + " --headless --level " +
                                std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json");
    ASSERT_EQ(run.status, 0) << run.output;
    // The three leftovers are gone and the player's file stays. SavedProgress.dat and
    // settings.json were not put there by the test, so the run itself made them. The order
    // expected is by byte value, capitals first.
    EXPECT_EQ(data.Files(), (std::vector<std::string>{"SavedProgress.dat", "notes.txt", "settings.json"}));
}

}  // namespace
}  // namespace trio::test
