// The headless runner's taps and actions through the input dispatcher, run as
// the trio binary: touch and mouse taps, selections, and actions that reach
// the dispatcher like keys (switching, undo).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/Process.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// The tiles, active characters and restore-point counts in the scripts depend on how this level
// starts, so a change to the fixture can break them.
const std::string kYard = std::string(TRIO_FIXTURES_DIR) + "/levels/Yard.json";

// Each test writes its script into a temporary folder, runs the binary on it and judges the run by
// exit status and output. The name script.txt matters, because the error messages quote it.
class TapScriptTest : public ::testing::Test {
  protected:
    ProcessResult Play(const std::string& script) {
        return RunTrio("--headless --level " + kYard + " --script " +
                       folder.Write("script.txt", script).string());
    }

    TempFolder folder;
};

TEST_F(TapScriptTest, TouchTapsWalkAndSelectLikeClicks) {
    ProcessResult run = Play(R"(wait 5
tap 4,1 touch
idle
expect /players/2/tile == "4,1"
expect /game/inputMethod == "Touch"
select 1 touch
expect /activePlayer == 1
wait 0.5
tap 1,1 mouse
idle
expect /players/1/tile == "1,1"
expect /game/inputMethod == "Mouse"
expect /game/UIState == "inGame"
expect /game/UsingCursor == false
)");
    // The expect lines are judged inside the run, so the status is how their outcome gets here;
    // the output is printed to show which one failed.
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("tap 4,1 touch: touched at ("), std::string::npos) << run.output;
}

TEST_F(TapScriptTest, ActionsReachTheDispatcherLikeKeys) {
    // The restore points follow the move: 2 once character 2 has walked to 4,1, and 1 again after
    // the undo has put it back on 1,0.
    ProcessResult run = Play(R"(wait 5
action SwitchTo3
expect /activePlayer == 3
wait 0.5
action SwitchTo2
tap 4,1
idle
expect /players/2/tile == "4,1"
expect /checkpoints/0/restorePoints == 2
# the cancel action undoes the move
action UICancel
frames 2
expect /players/2/tile == "1,0"
expect /checkpoints/0/restorePoints == 1
)");
    EXPECT_EQ(run.status, 0) << run.output;
}

TEST_F(TapScriptTest, AnInputMethodOtherThanMouseOrTouchIsABadScript) {
    // Three faulty lines in one script: each must be reported under its own line number, so
    // reading may not stop at the first error.
    ProcessResult run = Play("tap 4,1 finger\nselect 2 pen\ntap 4,1 touch extra\n");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("script.txt:1: tap: finger is not mouse or touch"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("script.txt:2: select: pen is not mouse or touch"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("script.txt:3: tap: expected tap TILE [mouse|touch]"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace trio::test
