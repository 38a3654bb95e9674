// The mechanisms showcase and pots played by the trio binary: the shipped
// showcase script, and a pot's collectable counted once over two runs that
// share their progress.
#include <gtest/gtest.h>

#include <string>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

TEST(MechanismsShowcase, ItsScriptUsesEveryMechanism) {
    const ProcessResult run =
        RunTrio("--headless --level Mechanisms --script " TRIO_CONTENT_DIR "/scripts/Mechanisms.txt");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << run.output;
}

// A numbered level keeps its progress: the first run finds the collectable and
// saves it; the second, reading the save, breaks the pot again without
// counting it twice.
TEST(MechanismsShowcase, APotsCollectableIsCountedOnceOverTwoRuns) {
    TempFolder folder;
    const std::string level = folder
                                  .Write("Level1_9.json", R"({
    "floor": {"rows": ["0000"]},
    "pots": [{"id": "jar", "at": [3, 0, 0], "hasCollectable": true, "ID": 0}],
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}]
})")
                                  .string();
    const std::string data = (folder / "data").string();
    const char* runs[] = {
        "expect /collectables/found == 0\n"
        "expect /pots/jar/found == false\n"
        "wait 1\n"
        "tap jar\n"
        "expect /pots/jar/broken == true\n"
        "expect /pots/jar/found == true\n"
        "expect /collectables/level == [true]\n"
        "expect /collectables/found == 1\n",
        "expect /collectables/found == 1\n"
        "expect /pots/jar/found == true\n"
        "expect /pots/jar/broken == false\n"
        "wait 1\n"
        "tap jar\n"
        "expect /pots/jar/broken == true\n"
        "expect /collectables/found == 1\n",
    };
    for (const char* run : runs) {
        const std::string script = folder.Write("pot.txt", run).string();
        const ProcessResult result =
            RunTrio("--data-dir " + data + " --headless --level " + level + " --script " + script);
        EXPECT_EQ(result.status, 0) << result.output;
    }
}

}  // namespace
}  // namespace trio::test
