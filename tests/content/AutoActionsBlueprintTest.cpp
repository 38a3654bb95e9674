// A booth's script in a level file ("autoActions"): the problems the loader
// reports, one mistake at a time, and the steps it reads.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelBlueprint.h"
#include "support/LevelText.h"

namespace trio::test {
namespace {

// Two sections and a door of two pieces; the script walks, switches, moves
// the camera and turns a piece.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"]}
    ],
    "door": {"columns": 2, "rows": 1, "pieces": [
        {"at": [0, 0], "shape": "EndCap", "stone": 1, "canRotate": false},
        {"at": [1, 0], "shape": "EndCap", "rotation": 90}
    ]},
    "autoActions": {
        "changeWalkSpeed": 1.5,
        "Actions": [
            {"waitBeforeAction": 6, "autoAction": "SetWaypoint", "targetWaypoint": "1,1"},
            {"waitBeforeAction": 1, "autoAction": "SwitchCharacter", "targetCharacter": 3},
            {"autoAction": "NextCameraPosition"},
            {"waitBeforeAction": 0.5, "autoAction": "ClickDoorPiece", "doorPiece": "1,0"}
        ]
    }
})";

// Starts from the unchanged level on every call, so a case carries just its own edit. The first
// argument has to match the level's text to the letter, spaces included.
std::string With(const std::string& from, const std::string& to) {
    return Replaced(kLevel, from, to);
}

TEST(AutoActionsBlueprint, TheScriptsStepsAreReadInOrder) {
    LevelLoad load = ParseLevel(kLevel, "Booth.json");
    // The streamed message is evaluated only when the assertion fails, and then there is a problem
    // to take from the front of the list.
    ASSERT_TRUE(load.ok()) << load.problems.front().Text();
    ASSERT_TRUE(load.level.autoActions);
    // A reference into load, which therefore has to stay alive for the rest of the test.
    const AutoActionsBlueprint& script = *load.level.autoActions;
    EXPECT_FLOAT_EQ(script.changeWalkSpeed, 1.5f);
    // The level text does not mention this setting, so false is the value it takes when left out.
    EXPECT_FALSE(script.overrideGameManagerSettings);
    // Must hold before the steps are indexed. Their order in the list is the order in which they
    // stand in the file.
    ASSERT_EQ(script.Actions.size(), 4u);
    using A = AutoAction::AvailableActions;
    EXPECT_EQ(script.Actions[0].autoAction, A::SetWaypoint);
    EXPECT_EQ(script.Actions[0].targetWaypoint, "1,1");
    EXPECT_FLOAT_EQ(script.Actions[0].waitBeforeAction, 6);
    EXPECT_EQ(script.Actions[1].targetCharacter, 3);
    EXPECT_EQ(script.Actions[2].autoAction, A::NextCameraPosition);
    EXPECT_FLOAT_EQ(script.Actions[2].waitBeforeAction, 0) << "no wait unless given";
    EXPECT_EQ(script.Actions[3].doorPiece, "1,0");
    // Renaming the key leaves the same level without a script, and the optional must then be empty
    // rather than hold a script with no steps. The text to replace runs over a line break, so its
    // indentation has to match the level's.
    EXPECT_FALSE(ParseLevel(With(R"(,
    "autoActions": {)",
                                 R"(,
    "unused": {)"),
                            "Booth.json")
                     .level.autoActions.has_value());
}

TEST(AutoActionsBlueprint, MistakesAreReportedWithTheirStepAndField) {
    // One edit and the problem it must cause. The text names the place as a path into the file,
    // where steps count from 0: the SwitchCharacter step, second in the script, is
    // "/autoActions/Actions/1".
    struct Case {
        const char* from;
        const char* to;
        const char* problem;
    };
    // The cases cover values out of range, names that match no tile or door piece, missing fields,
    // unknown fields, and fields that belong to another kind of step. The last kind is reported
    // even when the value itself would be valid, as with doorPiece "1,0" on a SwitchCharacter
    // step.
    const Case cases[] = {
        {R"("targetWaypoint": "1,1")", R"("targetWaypoint": "moon")",
         "/autoActions/Actions/0/targetWaypoint: no tile \"moon\""},
        {R"("autoAction": "SetWaypoint", "targetWaypoint": "1,1")", R"("autoAction": "SetWaypoint")",
         "/autoActions/Actions/0/targetWaypoint: missing: the tile the selected character is sent to"},
        {R"("autoAction": "SetWaypoint")", R"("autoAction": "Teleport")",
         "/autoActions/Actions/0/autoAction: unknown \"Teleport\" (one of SwitchCharacter, SetWaypoint, "
         "NextCameraPosition, ClickDoorPiece)"},
        {R"({"waitBeforeAction": 6, )", R"({"waitBeforeAction": -1, )",
         "/autoActions/Actions/0/waitBeforeAction: -1 is out of range: it must be 0 or more"},
        {R"("targetCharacter": 3)", R"("targetCharacter": 4)",
         "/autoActions/Actions/1/targetCharacter: 4 is out of range (1 to 3)"},
        {R"("targetCharacter": 3)", R"("targetCharacter": 3, "doorPiece": "1,0")",
         "/autoActions/Actions/1/doorPiece: a SwitchCharacter step names no doorPiece"},
        {R"({"autoAction": "NextCameraPosition"})",
         R"({"autoAction": "NextCameraPosition", "targetCharacter": 2})",
         "/autoActions/Actions/2/targetCharacter: a NextCameraPosition step names no targetCharacter"},
        {R"({"autoAction": "NextCameraPosition"})", R"({"waitBeforeAction": 1})",
         "/autoActions/Actions/2/autoAction: missing: what the step does: SwitchCharacter, SetWaypoint, "
         "NextCameraPosition or ClickDoorPiece"},
        {R"("doorPiece": "1,0")", R"("doorPiece": "2,0")",
         "/autoActions/Actions/3/doorPiece: the door has no piece \"2,0\""},
        {R"("doorPiece": "1,0")", R"("piece": "1,0")", "/autoActions/Actions/3/piece: unknown field"},
        {R"("changeWalkSpeed": 1.5)", R"("changeWalkSpeed": 0)",
         "/autoActions/changeWalkSpeed: 0 is out of range: it must be above 0"},
        {R"("changeWalkSpeed": 1.5,)", R"("changeWalkSpeed": 1.5, "loop": true,)",
         "/autoActions/loop: unknown field"},
    };
    for (const Case& c : cases) {
        LevelLoad load = ParseLevel(With(c.from, c.to), "Booth.json");
        // One mistake must give exactly one problem, with no follow-up reports. The conditional
        // keeps the message from indexing an empty list when nothing was reported at all.
        ASSERT_EQ(load.problems.size(), 1u) << c.to << (load.problems.empty() ? "" : load.problems[0].Text());
        EXPECT_EQ(load.problems[0].Text(), std::string("Booth.json ") + c.problem) << c.to;
        // A single mistake discards the whole script, including the steps that were read
        // correctly, so a booth cannot play half of one.
        EXPECT_FALSE(load.level.autoActions) << c.to;
    }
}

}  // namespace
}  // namespace trio::test
