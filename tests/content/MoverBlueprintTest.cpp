// Levers, moveables, walls, what buttons drive, event animations and water
// wheels in level files: the problems the loader reports, one mistake at a
// time, and what it derives from what a designer writes.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelBlueprint.h"
#include "support/LevelText.h"

namespace trio::test {
namespace {

// One of each: a lever that opens a ladder, shows a tile and sinks a gate; a
// slider (driven by a pad), a spinner, a weighted pair and a sled; a wall
// that the slider's actions show; an event that sinks a barrier; a wheel.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["1111.", "0000.", "00000"]},
    "tiles": [
        {"id": "raft", "at": [5, 0, 1]},
        {"id": "stone", "at": [4, 1, 2]},
        {"id": "arm", "at": [7, 0, 0]},
        {"id": "west", "at": [9, 0, 0]},
        {"id": "east", "at": [10, 0, 0]},
        {"id": "sled", "at": [5, 1, 2]}
    ],
    "ladders": [{"tiles": ["0,1", "0,2"], "active": false}],
    "blockers": [
        {"id": "gate", "between": ["1,1", "2,1"]},
        {"id": "barrier", "between": ["3,0", "3,1"]},
        {"id": "flag", "center": [8, 0.5, 3], "size": [0.2, 1, 0.2], "active": false},
        {"id": "guard", "center": [6.5, 0.5, 1], "size": [0.1, 1, 1]}
    ],
    "levers": [{"tile": "3,1", "controls": [
        {"ladders": [0], "objects": ["stone"], "enableDelay": 0.5},
        {"animations": [{"wall": "gate", "delay": 1}]}
    ]}],
    "moveables": [
        {"id": "ferry", "kind": "Slider", "tiles": ["raft"], "stops": [[0, 0, 0], [2, 0, 0]],
         "blockers": ["guard"], "endActions": [{"object": "flag"}]},
        {"id": "table", "kind": "Spinner", "tiles": ["arm"], "center": [7, 0, 1], "autoMove": true},
        {"id": "scaleWest", "kind": "WeightedPlatform", "tiles": ["west"], "partner": "scaleEast"},
        {"id": "scaleEast", "kind": "WeightedPlatform", "tiles": ["east"]},
        {"id": "hillSled", "kind": "Sled", "tiles": ["sled"], "track": [[1, -1, 0]]}
    ],
    "waterWheels": [{"at": [2, -0.5, 4], "yaw": 90}],
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"tiles": ["1,2", "2,2", "3,2"]}],
    "events": [{"actions": [{"action": "TriggerAnimator", "wall": "barrier"}]}],
    "buttons": [
        {"tile": "4,0", "controlledByMe": [{"moveable": "ferry", "onDelay": 0.2}]},
        {"tile": "1,1", "event": 0},
        {"tile": "2,1", "event": 0, "controlledByMe": [{"moveable": "table", "offsetOnStart": 1}]}
    ]
})";

// Gives kLevel with one piece of its text exchanged, so that a test states only the mistake it is
// about. The match is on the text and not on the JSON: `from` has to be spelled as kLevel spells
// it, spaces included, and has to name one place. "kind": "WeightedPlatform" alone would stand for
// two entries. A change to kLevel's wording has to be carried into the edits below.
std::string With(const std::string& from, const std::string& to) {
    return Replaced(kLevel, from, to);
}

// Plants one mistake at a time in the sound level, loads it and compares the first problem
// reported, word for word. The address in front is a JSON pointer, counted from 0:
// /levers/0/controls/1 is the first lever's second control. Many messages also end with the
// entry's id in brackets, such as (moveable "ferry"), so the entry can be found without counting.
TEST(MoverBlueprint, MistakesAreReportedWithTheirEntryAndField) {
    // One row: an edit of kLevel and the message it must give. Plain pointers are enough, as the
    // rows are made of string literals, which live as long as the program.
    struct Case {
        const char* from;
        // The text put in its place. The rule it breaks may belong to another entry than the
        // edited one: making "gate" a blocker of the ferry is reported at the lever that sinks it,
        // /levers/0/controls/1/animations/0/wall.
        const char* to;
        // The message without the file name, which the loop puts in front. Its pointer counts the
        // entries after the edit: the row that puts an entry "a b" first in "moveables" finds it
        // at /moveables/0, where the ferry stood before. An id used twice in one list is reported
        // at the later entry, and the text names the earlier one.
        const char* problem;
    };
    // Some messages hold values that neither kLevel nor the edit writes, because defaults are
    // checked too: with only "blockersUpTime" 0.9 added, the message sets it against a down time
    // of 0.8. Some rows sit on the edge of a range where the edge itself is refused, such as a
    // down time of 1 and a move speed of 0.
    const Case cases[] = {
        // Levers.
        {R"("tile": "3,1", "controls")", R"("tile": "moon", "controls")", "/levers/0/tile: no tile \"moon\""},
        {R"("tile": "3,1", "controls")", R"("tile": "1,2", "controls")",
         "/levers/0/tile: tile \"1,2\" is a checkpoint's tile, where its pad lies"},
        {R"({"id": "stone", "at": [4, 1, 2]})",
         R"({"id": "stone", "at": [4, 1, 2]}, {"id": "3,1", "kind": "Elevator"})",
         "/levers/0/tile: tile \"3,1\" is a \"Elevator\" tile; a lever's tile is written without a kind"},
        {R"({"id": "stone", "at": [4, 1, 2]})", R"({"id": "stone", "at": [4, 1, 2], "kind": "Lever"})",
         "/tiles/1/kind: \"Lever\" is made by a lever: list the tile in \"levers\" (tile \"stone\")"},
        {R"({"animations": [{"wall": "gate", "delay": 1}]})", R"({"note": "empty"})",
         "/levers/0/controls/1: nothing to switch: name ladders, portals, objects or animations (lever "
         "\"3,1\")"},
        {R"("ladders": [0], "objects")", R"("ladders": [4], "objects")",
         "/levers/0/controls/0/ladders/0: no ladder 4 (the level has 1) (lever \"3,1\")"},
        {R"("objects": ["stone"])", R"("objects": ["1,0"])",
         "/levers/0/controls/0/objects/0: tile \"1,0\" is a checkpoint's tile: it is always there (lever "
         "\"3,1\")"},
        {R"("objects": ["stone"])", R"("objects": ["guard"])",
         "/levers/0/controls/0/objects/0: wall \"guard\" is a blocker of the moveable at /moveables/0 (lever "
         "\"3,1\")"},
        {R"({"wall": "gate", "delay": 1})", R"({"wall": "moat", "delay": 1})",
         "/levers/0/controls/1/animations/0/wall: no wall \"moat\" (give a blocker this \"id\") (lever "
         "\"3,1\")"},
        {R"({"wall": "gate", "delay": 1})", R"({"wall": "gate", "delay": -1})",
         "/levers/0/controls/1/animations/0/delay: -1 is out of range: it must be 0 or more seconds (lever "
         "\"3,1\")"},
        // Walls.
        {R"({"id": "gate", "between")", R"({"id": "raft", "between")",
         "/blockers/0/id: duplicate id \"raft\": a tile has this id"},
        {R"({"id": "barrier", "between")", R"({"id": "gate", "between")",
         "/blockers/1/id: duplicate id \"gate\" (also at /blockers/0)"},
        // Moveables.
        {R"({"id": "ferry", "kind": "Slider",)", R"({"id": "ferry", "kind": "Lift",)",
         "/moveables/0/kind: unknown \"Lift\" (one of Slider, Spinner, WeightedPlatform, Sled) (moveable "
         "\"ferry\")"},
        {R"("tiles": ["raft"])", R"("tiles": [])",
         "/moveables/0/tiles: missing: the ids of the tiles it carries (moveable \"ferry\")"},
        {R"("tiles": ["arm"])", R"("tiles": ["raft"])",
         "/moveables/1/tiles/0: tile \"raft\" rides on the moveable at /moveables/0 already (moveable "
         "\"table\")"},
        {R"("tiles": ["arm"])", R"("tiles": ["0,1"])",
         "/moveables/1/tiles/0: tile \"0,1\" is a ladder's end or a portal's doorway, which stay put "
         "(moveable "
         "\"table\")"},
        {R"("stops": [[0, 0, 0], [2, 0, 0]])", R"("stops": [[0, 0, 0]])",
         "/moveables/0/stops: a slider needs two stops or more; found 1 (moveable \"ferry\")"},
        {R"("stops": [[0, 0, 0], [2, 0, 0]])", R"("stops": [[1, 0, 0], [2, 0, 0]])",
         "/moveables/0/stops/0: the starting stop is [0, 0, 0]: the tiles are written where they stand at "
         "the start "
         "(moveable \"ferry\")"},
        {R"("stops": [[0, 0, 0], [2, 0, 0]])", R"("stops": [[0, 0, 0], [2.5, 0, 0]])",
         "/moveables/0/stops/1: a stop moves the platform by whole units; found (2.5, 0, 0) (moveable "
         "\"ferry\")"},
        {R"("stops": [[0, 0, 0], [2, 0, 0]])", R"("stops": [[0, 0, 0], {"at": [2, 0, 0], "wall": true}])",
         "/moveables/0/stops/1: unknown field \"wall\" in a stop (at, hitsWall, note) (moveable \"ferry\")"},
        {R"("track": [[1, -1, 0]])", R"("track": [[1, -1, 0]], "stops": [[0, 0, 0]])",
         "/moveables/4/stops: only a slider has \"stops\"; this is a sled (moveable \"hillSled\")"},
        {R"("center": [7, 0, 1], "autoMove": true)",
         R"("center": [7, 0, 1], "autoMove": true, "partner": "x")",
         "/moveables/1/partner: only a weighted platform has \"partner\"; this is a spinner (moveable "
         "\"table\")"},
        {R"("tiles": ["west"], "partner")", R"("tiles": ["west"], "autoMove": true, "partner")",
         "/moveables/2/autoMove: only a slider or a spinner has \"autoMove\"; this is a weighted platform "
         "(moveable \"scaleWest\")"},
        {R"("stops": [[0, 0, 0], [2, 0, 0]])", R"("stops": [[0, 0, 0], [2, 0, 0]], "autoMove": true)",
         "/moveables/0/autoMove: a slider that moves by itself onwards only stops for good at its last stop: "
         "give it \"pingPong\": true (moveable \"ferry\")"},
        {R"("center": [7, 0, 1], "autoMove")", R"("autoMove")",
         "/moveables/1/center: missing: the point [x, y, z] the spinner turns about (moveable \"table\")"},
        {R"("center": [7, 0, 1], "autoMove")", R"("center": [7, 0, 1], "rotationIncrement": 45, "autoMove")",
         "/moveables/1/rotationIncrement: a spinner about y turns its tiles with it: turn by a multiple of "
         "90 "
         "degrees, not 45 (moveable \"table\")"},
        {R"("partner": "scaleEast")", R"("partner": "ferry")",
         "/moveables/2/partner: \"ferry\" is a slider, not a weighted platform (moveable \"scaleWest\")"},
        {R"("partner": "scaleEast")", R"("partner": "scaleWest")",
         "/moveables/2/partner: a weighted platform is paired with another, not with itself (moveable "
         "\"scaleWest\")"},
        {R"("partner": "scaleEast")", R"("note": "alone")",
         "/moveables/2/partner: missing: the id of the other weighted platform of the pair (named here or "
         "there) "
         "(moveable \"scaleWest\")"},
        {R"("tiles": ["sled"], "track": [[1, -1, 0]])", R"("tiles": ["sled"], "track": [[1, -0.5, 0]])",
         "/moveables/4/track/0: the track ends where its tile meets others: whole units, not (1, -0.5, 0) "
         "(moveable "
         "\"hillSled\")"},
        {R"("tiles": ["sled"], "track")", R"("tiles": ["sled", "stone"], "track")",
         "/moveables/4/tiles: a sled carries one tile, not 2 (moveable \"hillSled\")"},
        {R"({"id": "sled", "at": [5, 1, 2]})", R"({"id": "sled", "at": [5, 1, 2], "kind": "Sled"})",
         "/tiles/5/kind: \"Sled\" is made by a sled: name the tile in a \"moveables\" entry of kind Sled "
         "(tile "
         "\"sled\")"},
        {R"("blockers": ["guard"])", R"("blockers": ["gate"])",
         "/levers/0/controls/1/animations/0/wall: wall \"gate\" is a blocker of the moveable at /moveables/0 "
         "(lever \"3,1\")"},
        {R"("endActions": [{"object": "flag"}])", R"("endActions": [{"activeState": false}])",
         "/moveables/0/endActions/0: nothing to change: name a \"tile\" whose link changes, or an \"object\" "
         "(moveable \"ferry\")"},
        {R"("endActions": [{"object": "flag"}])", R"("endActions": [{"tile": "0,2", "linkTo": "raft"}])",
         "/moveables/0/endActions/0/tile: tile \"0,2\" is a ladder's end or a portal's doorway, linked "
         "already "
         "(moveable \"ferry\")"},
        {R"("endActions": [{"object": "flag"}])", R"("endActions": [{"linkTo": "4,0", "object": "flag"}])",
         "/moveables/0/endActions/0/linkTo: a link joins \"tile\" to \"linkTo\": name the tile too (moveable "
         "\"ferry\")"},
        {R"("moveables": [)", R"("moveables": [{"id": "a b", "kind": "Slider"}, )",
         "/moveables/0/id: \"a b\" is not an id: use letters, digits and _ , - only"},
        {R"({"id": "hillSled", "kind": "Sled")", R"({"id": "ferry", "kind": "Sled")",
         "/moveables/4/id: duplicate id \"ferry\" (also at /moveables/0)"},
        {R"("blockers": ["guard"])", R"("blockers": ["guard"], "blockersDownTime": 1)",
         "/moveables/0/blockersDownTime: 1 is out of range: it must lie between 0 and 1 (moveable "
         "\"ferry\")"},
        {R"("blockers": ["guard"])", R"("blockers": ["guard"], "blockersUpTime": 0.9)",
         "/moveables/0/blockersDownTime: the blockers go down (0.8) before they go up (0.9) (moveable "
         "\"ferry\")"},
        {R"("kind": "Sled", "tiles": ["sled"], "track": [[1, -1, 0]])",
         R"("kind": "Sled", "tiles": ["sled"], "track": [[1, -1, 0]], "moveSpeed": 0)",
         "/moveables/4/moveSpeed: 0 is out of range: it must be above 0 (moveable \"hillSled\")"},
        // Buttons and events.
        {R"({"tile": "4,0", "controlledByMe")", R"({"tile": "3,1", "controlledByMe")",
         "/buttons/0/tile: tile \"3,1\" has a lever, at /levers/0"},
        {R"([{"moveable": "ferry", "onDelay": 0.2}])", R"([{"moveable": "hillSled"}])",
         "/buttons/0/controlledByMe/0/moveable: \"hillSled\" is a sled: buttons drive sliders and spinners, "
         "characters the others"},
        {R"([{"moveable": "ferry", "onDelay": 0.2}])", R"([{"moveable": "ferry", "offsetOnStart": 1}])",
         "/buttons/0/controlledByMe/0/offsetOnStart: only a spinner starts turned; a slider starts on its "
         "\"startingPosition\""},
        {R"([{"moveable": "ferry", "onDelay": 0.2}])", R"([{"onDelay": 0.2}])",
         "/buttons/0/controlledByMe/0: nothing to drive: name a \"moveable\" or a \"wall\""},
        {R"([{"moveable": "ferry", "onDelay": 0.2}])", R"([{"moveable": "raft"}])",
         "/buttons/0/controlledByMe/0/moveable: no moveable \"raft\""},
        {R"({"action": "TriggerAnimator", "wall": "barrier"})", R"({"action": "TriggerAnimator"})",
         "/events/0/actions/0/wall: missing: the id of the wall that sinks"},
        {R"({"action": "TriggerAnimator", "wall": "barrier"})",
         R"({"action": "LeverControlledAction", "objects": ["sun"]})",
         "/events/0/actions/0/objects/0: no tile or wall \"sun\""},
        {R"({"action": "TriggerAnimator", "wall": "barrier"})",
         R"({"action": "TriggerAnimator", "wall": "barrier", "objects": ["stone"]})",
         "/events/0/actions/0: only a \"LeverControlledAction\" switches ladders, portals, objects and "
         "animations"},
        {R"({"action": "TriggerAnimator", "wall": "barrier"})",
         R"({"action": "LeverControlledAction", "ladders": [0], "wall": "barrier"})",
         "/events/0/actions/0/wall: only a \"TriggerAnimator\" sinks a wall"},
        // Water wheels.
        {R"({"at": [2, -0.5, 4], "yaw": 90})", R"({"at": [2, -0.5, 4], "transparency1_Alpha": 2})",
         "/waterWheels/0/transparency1_Alpha: 2 is out of range (0 to 1)"},
    };
    // The unedited level has to load first. If kLevel had a problem of its own, a row could report
    // that one instead of the mistake planted in it, and the table would fail without showing why.
    const LevelLoad sound = ParseLevel(kLevel, "Level.json");
    // The streamed message is built only when the check fails, so front() is not called on the
    // empty list of a sound load.
    ASSERT_TRUE(sound.ok()) << sound.problems.front().Text();
    // Each row starts from kLevel again, so edits do not add up and a row can be added at any
    // place in the table.
    for (const Case& c : cases) {
        const LevelLoad load = ParseLevel(With(c.from, c.to), "Level.json");
        // Ends the test at a row that loads without a problem, since front() on the next line
        // needs at least one. The streamed text tells which row it was.
        ASSERT_FALSE(load.ok()) << c.problem;
        // Only the first problem counts, since one mistake can bring others with it: the entry "a
        // b" has no tiles and no stops either, yet its id must be named first. The order of the
        // loader's checks is therefore part of what is tested. A mismatch here does not stop the
        // loop, so one run shows each row whose wording differs.
        EXPECT_EQ(load.problems.front().Text(), std::string("Level.json ") + c.problem);
    }
}

// Looks mostly for values that kLevel leaves out, such as the sounds and the lever's checkpoint.
// Writing one of them into kLevel would leave its default untested here.
TEST(MoverBlueprint, WhatFollowsFromTheMechanismsIsDerived) {
    const LevelLoad load = ParseLevel(kLevel, "Level.json");
    ASSERT_TRUE(load.ok()) << load.problems.front().Text();
    // A reference into load and not a copy, so load has to stay in scope for the rest of the test.
    const LevelBlueprint& level = load.level;
    const MechanismsBlueprint& mechanisms = level.mechanisms;
    // "3,1" has no entry under "tiles": it comes from the floor, as column 3 of row 1. The last
    // string of "rows" is row 0, which is why the pad's tile "4,0" exists although the first
    // string has a dot in column 4. Its kind follows from the entry in "levers" alone.
    EXPECT_EQ(level.FindTile("3,1")->kind, Waypoint::TileType::Lever) << "a lever's tile is a Lever tile";
    // The kind comes from the "Sled" moveable that carries the tile. Writing it on the tile by
    // hand is one of the mistakes in the table above.
    EXPECT_EQ(level.FindTile("sled")->kind, Waypoint::TileType::Sled);
    // The lines below index the first lever, so an empty list has to end the test here.
    ASSERT_EQ(mechanisms.levers.size(), 1u);
    // Counted from 0: entry 0 of "checkpoints" is where the characters start, so 1 is the default
    // for a lever that names none.
    EXPECT_EQ(mechanisms.levers[0].checkpoint, 1) << "the first checkpoint played for";
    EXPECT_EQ(mechanisms.levers[0].soundEffect, "event:/SFX/InGame/Lever Pull");
    // The whole set is compared, so it also shows what is left out: "flag" starts hidden as well,
    // but by its own "active": false and for a moveable's end action, not for a lever.
    EXPECT_EQ(mechanisms.appearing, (std::set<std::string>{"stone"})) << "what a lever shows starts hidden";
    // The two walls get here by different ways, "gate" through the lever's "animations" and
    // "barrier" through the event's "TriggerAnimator". "guard", a blocker of the ferry, must not
    // be among them.
    EXPECT_EQ(mechanisms.sinking, (std::set<std::string>{"barrier", "gate"}));
    // kLevel writes "partner" on scaleWest only, so this looks up the side that was not written.
    // The map is const here, and at() throws on a missing id, which fails the test.
    EXPECT_EQ(mechanisms.partners.at("scaleEast"), "scaleWest") << "named on one side, paired both ways";
    const MoveableBlueprint* ferry = mechanisms.FindMoveable("ferry");
    // The checks below follow this pointer, so a ferry that is not found has to stop the test.
    ASSERT_TRUE(ferry);
    EXPECT_EQ(ferry->audioClip, "event:/SFX/InGame/Platform Move");
    // The table is driven by a button just as the ferry is, yet has this flag off two lines below.
    // Being driven by a button is therefore not what sets it.
    EXPECT_TRUE(ferry->audioUsesButtonSwitch);
    EXPECT_EQ(mechanisms.FindMoveable("table")->audioClip, "event:/SFX/InGame/Stone Slide");
    EXPECT_FALSE(mechanisms.FindMoveable("table")->audioUsesButtonSwitch);
    EXPECT_EQ(mechanisms.FindMoveable("hillSled")->audioClip, "");
    // The stop [2, 0, 0] is written as a bare point, and a bare point counts as hitting a wall.
    // Turning that off takes the object form with "at" and "hitsWall", tried next.
    EXPECT_TRUE(ferry->stops[1].hitsWall);
    const std::string soft =
        With(R"([[0, 0, 0], [2, 0, 0]])", R"([[0, 0, 0], {"at": [2, 0, 0], "hitsWall": false}])");
    // Loaded into a result of its own, so that level, mechanisms and ferry still refer to the
    // unedited kLevel for the checks that follow.
    const LevelLoad softStop = ParseLevel(soft, "Level.json");
    ASSERT_TRUE(softStop.ok()) << softStop.problems.front().Text();
    EXPECT_FALSE(softStop.level.mechanisms.FindMoveable("ferry")->stops[1].hitsWall);
    // Blockers keep the order of the file: gate 0, barrier 1, flag 2, guard 3. A wall added before
    // the flag in kLevel moves this index.
    EXPECT_FALSE(level.blockers[2].active) << "the flag starts hidden";
    ASSERT_EQ(mechanisms.waterWheels.size(), 1u);
    // The entry gives only "at" and "yaw", so 45 is the default and has nothing to do with the yaw
    // of 90.
    EXPECT_FLOAT_EQ(mechanisms.waterWheels[0].spinMultiplier, 45);
}

}  // namespace
}  // namespace trio::test
