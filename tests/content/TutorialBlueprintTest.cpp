// Tutorials and stuck arrangements in level files: the problems the loader
// reports with their entry and field, and what it keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/LevelBlueprint.h"
#include "support/LevelText.h"

namespace trio::test {
namespace {

// Two sections on a floor with a pot; every tutorial and one stuck arrangement.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["1111", "0000", "0000"]},
    "pots": [{"id": "jar", "at": [3, 0, 0], "hasCollectable": true, "ID": 0}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"]},
        {"tiles": ["0,2", "1,2", "2,2"]}
    ],
    "tutorials": {
        "movement": {"walkInDialogue": [{"player": 2, "messageKey": "Hello"}],
                     "switchCharMessage": {"messageType": "Tutorial", "messageKey": "Switch"}},
        "boosting": {"checkpoint": 2, "climbUp": {"messageType": "Tutorial", "messageKey": "Up"},
                     "upperTiles": ["3,2"]},
        "doubleBoosting": {"checkpoint": 2, "boostChain": {"messageType": "Tutorial", "messageKey": "Chain",
                           "arrows": [{"tile": "3,1", "playerRequired": [3]}]},
                           "upperTile": "3,2", "middleTile": "3,1"},
        "breakables": {"checkpoint": 1, "pot": "jar", "breakPotsMessage": {"messageKey": "Break"}},
        "door": {"checkpoint": 3, "doorMessage": {"messageType": "Tutorial", "messageKey": "Lock"}}
    },
    "stuck": [
        {"checkpoint": 1, "stuckPlayer": {"player": 2, "tiles": ["3,1"]},
         "mustBeOperator": "or", "mustBe": [{"player": 3, "tiles": ["3,2"]}]}
    ]
})";

// The text replaced has to match kLevel character for character, spacing included, so a change to
// the layout of kLevel means changing the cases too. Everything outside the replaced piece stays
// sound, which lets a case put the first problem down to its own edit.
std::string With(const std::string& from, const std::string& to) {
    return Replaced(kLevel, from, to);
}

// The name given here is the one each expected problem starts with, so the two must change
// together.
std::vector<std::string> Problems(const std::string& text) {
    return LevelProblems(text, "Lessons.json");
}

TEST(TutorialBlueprint, TheLevelIsSoundAndKeepsEveryTutorial) {
    const LevelLoad load = ParseLevel(kLevel, "Lessons.json");
    // ASSERT ends the test here, as the checks below read a level that must have loaded; the
    // message tests for an empty list before it takes the first problem.
    ASSERT_TRUE(load.ok()) << (load.problems.empty() ? "" : load.problems.front().Text());
    const TutorialsBlueprint& t = load.level.tutorials;
    EXPECT_TRUE(t.hasMovement && t.hasBoosting && t.hasDoubleBoosting && t.hasBreakables && t.hasDoor);
    // kLevel writes no checkpoint for movement, so this value is the default, while boosting below
    // takes the 2 it was given.
    EXPECT_EQ(t.movement.checkpoint, tutorial::kMovement) << "each works at its own number unless told";
    EXPECT_FALSE(t.movement.simpleMoveMessage.written());
    EXPECT_EQ(t.boosting.checkpoint, 2);
    ASSERT_EQ(load.level.stuck.size(), 1u);
    EXPECT_EQ(load.level.stuck[0].mustBeOperator, GettingStuck_Tutorial::Operators::Or);
    // Only mustBeOperator is written in kLevel, as "or"; cantBeOperator is absent and falls back
    // to And.
    EXPECT_EQ(load.level.stuck[0].cantBeOperator, GettingStuck_Tutorial::Operators::And);
    std::vector<std::string> keys;
    // MessagesOf gathers the written messages of all five tutorials into one list, movement first
    // and door last. The missing simpleMoveMessage adds no entry, so six keys come out.
    for (const MessageBlueprint* message : MessagesOf(t)) keys.push_back(message->messageKey);
    EXPECT_EQ(keys, (std::vector<std::string>{"Hello", "Switch", "Up", "Chain", "Break", "Lock"}));
}

TEST(TutorialBlueprint, MistakesAreReportedWithTheirEntryAndField) {
    struct Case {
        const char* from;
        const char* to;
        const char* problem;
    };
    // The two kinds of checkpoint count differently. A tutorial gives the number of checkpoints
    // reached, from 1, so on this level of three, 3 is accepted and 4 is refused; a stuck
    // arrangement gives an index from 0, so 2 is the last and 3 is already refused.
    const Case cases[] = {
        {R"("upperTiles": ["3,2"])", R"("upperTiles": ["9,9"])",
         "Lessons.json /tutorials/boosting/upperTiles/0: no tile \"9,9\""},
        {R"("upperTile": "3,2", )", "",
         "Lessons.json /tutorials/doubleBoosting/upperTile: missing: the tile the chain reaches"},
        {R"("pot": "jar")", R"("pot": "vase")", "Lessons.json /tutorials/breakables/pot: no pot \"vase\""},
        {R"("door": {"checkpoint": 3)", R"("door": {"checkpoint": 4)",
         "Lessons.json /tutorials/door/checkpoint: 4 is more checkpoints than the level has (3)"},
        {R"("breakables": {"checkpoint": 1)", R"("breakables": {"checkpoint": 0)",
         "Lessons.json /tutorials/breakables/checkpoint: 0 is out of range (1 to 99 checkpoints reached)"},
        {R"("tile": "3,1", "playerRequired")", R"("tile": "x", "playerRequired")",
         "Lessons.json /tutorials/doubleBoosting/boostChain/arrows/0/tile: no tile \"x\""},
        {R"("movement": {)", R"("movement": {"colour": 1, )",
         "Lessons.json /tutorials/movement/colour: unknown field"},
        {R"("tutorials": {)", R"("tutorials": {"teleport": {}, )",
         "Lessons.json /tutorials/teleport: unknown field"},
        {R"({"checkpoint": 1, "stuckPlayer")", R"({"checkpoint": 3, "stuckPlayer")",
         "Lessons.json /stuck/0/checkpoint: 3 is not a checkpoint of the level (0 to 2)"},
        {R"("mustBeOperator": "or")", R"("mustBeOperator": "xor")",
         "Lessons.json /stuck/0/mustBeOperator: unknown \"xor\" (one of and, or)"},
        {R"("player": 3, "tiles": ["3,2"])", R"("player": 3, "tiles": ["3,3"])",
         "Lessons.json /stuck/0/mustBe/0/tiles/0: no tile \"3,3\""},
        {R"({"checkpoint": 1, "stuckPlayer")", R"({"checkpoint": 1, "lever": "0,1", "stuckPlayer")",
         "Lessons.json /stuck/0/lever: no lever on tile \"0,1\""},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = Problems(With(c.from, c.to));
        // Without this stop, front() below would read from an empty list when an edit causes no
        // problem.
        ASSERT_FALSE(problems.empty()) << c.to;
        // The whole text of the first problem is compared; further problems caused by the same
        // edit are not looked at.
        EXPECT_EQ(problems.front(), c.problem) << c.to;
    }
}

// A load with problems still hands back the level. The unknown pot drops the breakables tutorial
// alone, and the door tutorial written after it is kept.
TEST(TutorialBlueprint, ATutorialWithAProblemIsLeftOut) {
    const LevelLoad load = ParseLevel(With(R"("pot": "jar")", R"("pot": "vase")"), "Lessons.json");
    EXPECT_FALSE(load.level.tutorials.hasBreakables);
    EXPECT_TRUE(load.level.tutorials.hasDoor);
}

}  // namespace
}  // namespace trio::test
