// The small mechanisms in level files — collapsing bridges, ladder middles,
// pots and hint arrows: the problems the loader reports with their entry and
// field, what it derives, and the objects the builder makes of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/LevelBlueprint.h"
#include "support/LevelText.h"

namespace trio::test {
namespace {

using TileType = Waypoint::TileType;

// A plateau two levels up (but for one tile one level up) reached by a
// ladder with a middle, a gap crossed by a bridge and a laser bridge, two pots
// with the level's collectables and a message with a hint arrow.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["222.00", "221.00", "000.00", "000.00"]},
    "tiles": [
        {"id": "bridge", "at": [3, 0, 0]},
        {"id": "glow", "at": [3, 0, 1], "kind": "LaserBridge", "playerSpecificTile": 1}
    ],
    "ladders": [["0,1", "0,2"], ["2,1", "2,2"]],
    "ladderMiddles": [{"id": "rungs", "ladder": 0}],
    "bridges": [{"tile": "bridge", "ends": ["2,0", "4,0"]}],
    "pots": [
        {"id": "jar", "at": [1, 2, 2], "hasCollectable": true, "ID": 0},
        {"id": "vase", "at": [0, 2, 3], "hasCollectable": true, "ID": 1},
        {"id": "urn", "at": [1, 2, 3]}
    ],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "5,0"]},
        {"tiles": ["4,1", "5,1", "4,2"],
         "messages": [{"messageKey": "Stack", "arrows": [{"tile": "1,1", "playerRequired": [3]}]}]}
    ]
})";

// The level with `from` replaced by `to` in its text.
std::string With(const std::string& from, const std::string& to) {
    // The edit works on text, so each case starts again from the sound level and no mistake
    // carries over to the next one.
    return Replaced(kLevel, from, to);
}

// The problems found in a level's text, as whole lines in a list. Comparing the list, not
// searching it, lets a test insist that nothing else was reported.
std::vector<std::string> Problems(const std::string& text) {
    // The name given here is the one each expected problem starts with, so the two must change
    // together.
    return LevelProblems(text, "Small.json");
}

// The ground the mistake cases stand on: as the unedited level reports nothing, a problem reported
// after one replacement comes from that replacement. If kLevel itself gained a problem, the cases
// below would fail with it.
TEST(SmallMechanismBlueprint, TheLevelIsSound) {
    EXPECT_EQ(Problems(kLevel), std::vector<std::string>{});
}

// Each case makes one edit and expects exactly one problem, so a mistake that also set off
// follow-on reports would fail here, as would a change in the wording.
TEST(SmallMechanismBlueprint, MistakesAreReportedWithTheirEntryAndField) {
    struct Case {
        // A piece of kLevel's text, matched character for character, spaces included. Each piece
        // occurs just once in kLevel, so it is clear which entry is edited; keep that so when
        // adding to the level. "ID": 1} is the vase's, for example.
        const char* from;
        const char* to;
        // The whole line: the file's name, the path to the field with entries counted from 0, then
        // what is wrong. /bridges/0/ends/1 is the second end of the first bridge.
        const char* problem;
    };
    // The numbers follow from kLevel. The bridge stands at x 3, so an end at "4,0" is one tile
    // away and "5,0" is two, too far. Ladder 1 climbs from "2,1" at height 0 to "2,2" at height 1,
    // a single level, while ladder 0 climbs two. With the vase's ID made 2 the pots hold 0 and 2,
    // which leaves out 1.
    const Case cases[] = {
        {R"("tile": "bridge")", R"("tile": "moat")", "Small.json /bridges/0/tile: no tile \"moat\""},
        {R"("tile": "bridge")", R"("tile": "glow")",
         "Small.json /bridges/0/tile: tile \"glow\" is a LaserBridge: a collapsing bridge is a plain tile"},
        {R"("tile": "bridge")", R"("tile": "1,0")",
         "Small.json /bridges/0/tile: tile \"1,0\" is a checkpoint's tile, at /checkpoints/0: a collapsing "
         "bridge is a plain tile"},
        {R"("tile": "bridge")", R"("tile": "0,1")",
         "Small.json /bridges/0/tile: tile \"0,1\" is a ladder's end: a collapsing bridge is a plain tile"},
        {R"(["2,0", "4,0"])", R"(["2,0", "5,0"])",
         "Small.json /bridges/0/ends/1: tile \"5,0\" is not side by side with the bridge \"bridge\""},
        {R"(["2,0", "4,0"])", R"(["2,0"])",
         "Small.json /bridges/0/ends: expected the two tiles at its ends, found 1 (bridge \"bridge\")"},
        {R"(["2,0", "4,0"])", R"(["2,0", "2,0"])",
         "Small.json /bridges/0/ends: the two ends are one tile, \"2,0\" (bridge \"bridge\")"},
        {R"("ends": ["2,0", "4,0"])", R"("ends": ["2,0", "4,0"], "length": 3)",
         "Small.json /bridges/0/length: unknown field"},
        {R"({"id": "bridge", "at": [3, 0, 0]})",
         R"({"id": "bridge", "at": [3, 0, 0], "kind": "CollapseBridge"})",
         "Small.json /tiles/0/kind: \"CollapseBridge\" is made by a bridge: list the tile in \"bridges\" "
         "(tile "
         "\"bridge\")"},
        {R"("kind": "LaserBridge")", R"("kind": "LadderMiddle")",
         "Small.json /tiles/1/kind: \"LadderMiddle\" is made by a ladder middle: list it in "
         "\"ladderMiddles\" "
         "(tile \"glow\")"},
        {R"("ladder": 0)", R"("ladder": 3)",
         "Small.json /ladderMiddles/0/ladder: no ladder 3 (the level has 2) (ladder middle \"rungs\")"},
        {R"("ladder": 0)", R"("ladder": 1)",
         "Small.json /ladderMiddles/0/ladder: ladder 1 climbs one level: only a ladder of two levels or more "
         "has a middle (ladder middle \"rungs\")"},
        {R"({"id": "rungs", "ladder": 0})", R"({"id": "rungs", "ladder": 0}, {"id": "steps", "ladder": 0})",
         "Small.json /ladderMiddles/1/ladder: ladder 0 has a middle already, at /ladderMiddles/0 (ladder "
         "middle "
         "\"steps\")"},
        {R"("id": "rungs")", R"("id": "0,0")",
         "Small.json /ladderMiddles/0/id: duplicate id \"0,0\": a tile has this id"},
        {R"("id": "jar")", R"("id": "rungs")",
         "Small.json /pots/0/id: duplicate id \"rungs\" (also at /ladderMiddles/0)"},
        {R"("id": "jar", "at": [1, 2, 2], )", R"("id": "jar", )",
         "Small.json /pots/0/at: missing: where it stands, [x, y, z] (pot \"jar\")"},
        {R"("ID": 1})", R"("ID": 0})",
         "Small.json /pots/1/ID: collectable 0 is in the pot at /pots/0 already (pot \"vase\")"},
        {R"("ID": 1})", R"("ID": 2})",
         "Small.json /pots/1/ID: collectable 2 leaves out 1: a level's collectables are numbered from 0 "
         "without "
         "a gap (pot \"vase\")"},
        {R"("hasCollectable": true, "ID": 1})", R"("ID": 1})",
         "Small.json /pots/1/ID: only a pot with \"hasCollectable\" true holds a collectable (pot \"vase\")"},
        {R"("ID": 0})", R"("ID": -1})",
         "Small.json /pots/0/ID: -1 is out of range: it must be 0 or more (pot \"jar\")"},
        {R"("id": "urn", "at": [1, 2, 3]})", R"("id": "urn", "at": [1, 2, 3], "collectionDelay": -1})",
         "Small.json /pots/2/collectionDelay: -1 is out of range: it must be 0 or more seconds (pot "
         "\"urn\")"},
        {R"({"tile": "1,1", "playerRequired": [3]})", R"({"tile": "moon", "playerRequired": [3]})",
         "Small.json /checkpoints/1/messages/0/arrows/0/tile: no tile \"moon\""},
        {R"("playerRequired": [3])", R"("playerRequired": [4])",
         "Small.json /checkpoints/1/messages/0/arrows/0/playerRequired/0: 4 is out of range (characters 1 to "
         "3)"},
        {R"("playerRequired": [3])", R"("playerRequired": [])",
         "Small.json /checkpoints/1/messages/0/arrows/0/playerRequired: name the characters (1 to 3) that "
         "may "
         "stand there"},
    };
    // The checks don't stop the loop, so one run shows every case that fails, each marked with its
    // replacement text.
    for (const Case& c : cases)
        EXPECT_EQ(Problems(With(c.from, c.to)), std::vector<std::string>{c.problem}) << c.to;
}

TEST(SmallMechanismBlueprint, WhatTheLoaderDerives) {
    LevelLoad load = ParseLevel(kLevel, "Small.json");
    // Stops the test here on a failed load, as everything below reads the parsed level.
    ASSERT_TRUE(load.ok());
    // A reference into load, which has to stay alive as long as level is used.
    const LevelBlueprint& level = load.level;
    // The tile's own entry names no kind; it comes from the entry in "bridges" that lists the
    // tile.
    EXPECT_EQ(level.FindTile("bridge")->kind, TileType::CollapseBridge) << "a bridge makes its tile's kind";
    ASSERT_EQ(level.bridges.size(), 1u);
    EXPECT_EQ(level.bridges[0].ends, (std::array<std::string, 2>{"2,0", "4,0"}));

    ASSERT_EQ(level.ladderMiddles.size(), 1u);
    const LadderMiddleBlueprint& middle = level.ladderMiddles[0];
    EXPECT_EQ(middle.ladder, 0u);
    // Against the face between the foot (0, 0, 1) and the top (0, 2, 2), a
    // little out from it towards the foot, halfway up, facing the foot.
    EXPECT_NEAR(middle.at.x, 0, 1e-4f);
    // Halfway between the foot's height 0 and the top's 2.
    EXPECT_NEAR(middle.at.y, 1, 1e-4f);
    // The face lies midway between the tiles at z 1 and z 2, at 1.5; 0.06 towards the foot gives
    // 1.44.
    EXPECT_NEAR(middle.at.z, 1.5f - 0.06f, 1e-4f);
    // Half a turn may come out as 180 or -180, the same facing, so the sign is dropped.
    EXPECT_NEAR(std::fabs(middle.yaw), 180, 1e-3f);
    // The height climbed: from 0 to 2.
    EXPECT_NEAR(middle.span, 2, 1e-4f);

    ASSERT_EQ(level.pots.size(), 3u);
    // Three pots but two collectables, since the urn has no "hasCollectable".
    EXPECT_EQ(level.collectables, 2) << "the two pots with collectables";
    // The urn's entry gives only its id and place, so the sounds and the achievement checked here
    // are what a pot gets when its entry leaves them out.
    EXPECT_EQ(level.pots[2].smashSound, "event:/SFX/InGame/Pot Smash");
    EXPECT_EQ(level.pots[2].shinySound, "event:/SFX/InGame/Collectable Shine");
    EXPECT_EQ(level.pots[2].achievement, AchievementTypes::NearSighted);

    // The sizes are asserted before the entries are indexed, so a lost message or arrow fails the
    // test instead of reading past the end.
    ASSERT_EQ(level.checkpoints[1].messages.size(), 1u);
    ASSERT_EQ(level.checkpoints[1].messages[0].arrows.size(), 1u);
    EXPECT_EQ(level.checkpoints[1].messages[0].arrows[0].playerRequired, std::vector<int>{3});
}

}  // namespace
}  // namespace trio::test
