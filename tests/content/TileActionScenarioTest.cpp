// Tile actions played by the trio binary: the shipped playground scripts, and
// stacking on small levels, from a script to the state dump.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

class TileActionScenarioTest : public ::testing::Test {
  protected:
    std::string Write(const std::string& name, const std::string& text) {
        return folder.Write(name, text).string();
    }

    TempFolder folder;
};

TEST_F(TileActionScenarioTest, TheShippedPlaygroundScriptsRunClean) {
    for (const char* script : {"PlaygroundStacks.txt", "PlaygroundTour.txt"}) {
        ProcessResult run = RunTrio("--headless --level Playground --script " +
                                    std::string(TRIO_CONTENT_DIR) + "/scripts/" + script);
        EXPECT_EQ(run.status, 0) << script << "\n" << run.output;
        EXPECT_NE(run.output.find(" 0 failed"), std::string::npos) << script << "\n" << run.output;
    }
}

// Blue stands beside orange, who stands below a ledge one level up. Blue climbs
// onto orange and on up to the ledge in one walk, unless the ledge refuses a
// character coming from a stack; then there is no route at all.
TEST_F(TileActionScenarioTest, AClimbFromAStackNeedsTheLedgeToTakeIt) {
    for (bool canBoostIn : {true, false}) {
        const std::string level = Write("Ledge.json", R"({
    "floor": {"rows": [".1.", "000"]},
    "tiles": [{"id": "1,1", "canBoostIn": )" + std::string(canBoostIn ? "true" : "false") +
                                                          R"(}],
    "checkpoints": [{"tiles": ["2,0", "0,0", "1,0"]}]
})");
        const std::string expected = canBoostIn ? "\"1,1\"" : "\"0,0\"";
        const std::string script = Write("climb.txt", R"(walk 2 1,1
wait 0.6
expect /players/2/boostedMode == )" + std::string(canBoostIn ? "true" : "false") +
                                                          R"(
idle
expect /players/2/tile == )" + expected + R"(
expect /players/2/boostedMode == false
expect /players/3/tile == "1,0"
expect /tiles/1,0/playerUsing == 3
expect /tiles/1,0/walkable == true
)");
        ProcessResult run = RunTrio("--headless --level " + level + " --script " + script);
        EXPECT_EQ(run.status, 0) << canBoostIn << "\n" << run.output;
    }
}

TEST_F(TileActionScenarioTest, ALaserBridgeNamesACheckpointOfTheLevel) {
    struct Case {
        const char* field;    // the laser bridge's checkpoint, as written
        const char* problem;  // empty: none
    };
    const Case cases[] = {
        {"", ""},
        {", \"checkpoint\": 1", ""},
        {", \"checkpoint\": 0", ""},
        {", \"checkpoint\": 2", "Lasers.json /tiles/0/checkpoint: 2 is out of range (0 to 1)"},
        {", \"checkpoint\": -2", "Lasers.json /tiles/0/checkpoint: -2 is out of range (0 to 1)"},
    };
    for (const Case& c : cases) {
        const std::string level = Write("Lasers.json", R"({
    "floor": {"rows": ["000000"]},
    "tiles": [{"id": "beam", "at": [6, 0, 0], "kind": "LaserBridge", "playerSpecificTile": 2)" +
                                                           std::string(c.field) + R"(}],
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"tiles": ["3,0", "4,0", "5,0"]}]
})");
        ProcessResult run = RunTrio("validate " + level);
        const std::string problem = c.problem;
        EXPECT_EQ(run.status, problem.empty() ? 0 : 1) << c.field << "\n" << run.output;
        EXPECT_TRUE(problem.empty() || run.output.find(problem) != std::string::npos) << run.output;
    }
}

}  // namespace
}  // namespace trio::test
