// Level files: what the loader derives from them, and the problems it reports
// for each kind of mistake (one bad file per kind under fixtures/levels/bad).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/LevelBlueprint.h"

namespace trio::test {
namespace {

using TileType = Waypoint::TileType;
using Modes = Checkpoint::CheckpointModes;

// Tests join a file name to this folder, yet the expected texts open with the bare file name, so
// they do not depend on where the fixtures lie.
const std::filesystem::path kBad = std::filesystem::path(TRIO_FIXTURES_DIR) / "levels" / "bad";

// Turns a load into the printed form of its problems, in the order the loader gives them. One
// comparison then checks number, order and wording together, and a sound level compares equal to
// an empty vector.
std::vector<std::string> Problems(const LevelLoad& load) {
    std::vector<std::string> out;
    for (const ContentProblem& p : load.problems) out.push_back(p.Text());
    return out;
}

struct BadFile {
    const char* file;
    // The whole printed text, compared for equality: the file, the JSON path of the field, the
    // message and, for a tile's own field, the tile's id in brackets. Rewording a message in the
    // loader means changing it here too.
    const char* problem;
};

// Each file is a sound level but for one mistake, so it reports exactly one problem.
const BadFile kBadFiles[] = {
    {"malformed.json",
     "malformed.json:5:3: malformed JSON: syntax error while parsing value - unexpected ']'; expected '[', "
     "'{', or a literal"},
    {"unknown_key.json", "unknown_key.json /tiles/0/hieght: unknown field (tile \"b\")"},
    {"duplicate_id.json", "duplicate_id.json /tiles/2/id: duplicate id \"a\" (also at /tiles/0)"},
    {"two_at_one_place.json",
     "two_at_one_place.json /tiles/1/at: tile \"b\" stands where tile \"a\" does, at (5, 1, 0)"},
    {"ladder_missing_tile.json", "ladder_missing_tile.json /ladders/0/1: no tile \"nowhere\""},
    {"portal_missing_tile.json", "portal_missing_tile.json /portals/0/tiles/0: no tile \"gone\""},
    {"checkpoint_two_tiles.json",
     "checkpoint_two_tiles.json /checkpoints/0/tiles: a checkpoint needs exactly three tiles, one per "
     "character (1, 2, 3); found 2"},
    {"out_of_range.json",
     "out_of_range.json /tiles/0/playerSpecificTile: 5 is out of range (0 to 3) (tile \"3,0\")"},
    {"unknown_kind.json",
     "unknown_kind.json /tiles/4/kind: unknown \"lava\" (one of Generic, LadderBottom, LadderTop, Lever, "
     "CollapseBridge, WeightButton, CheckpointRune, DoorButton, PortalDoor, Portal, SpinPlatform, "
     "LaserBridge, "
     "LadderMiddle, Elevator, Sled) (tile \"e\")"},
    {"wrong_type.json",
     "wrong_type.json /tiles/0/canBoostIn: expected true or false, found \"yes\" (tile \"a\")"},
    {"wall_apart.json",
     "wall_apart.json /blockers/0/between: tiles \"0,0\" and \"2,0\" are not side by side"},
    {"no_checkpoint.json",
     "no_checkpoint.json /checkpoints: a level needs at least one checkpoint: the first holds the "
     "characters' start tiles"},
    {"floor_row.json", "floor_row.json /floor/rows/0: column 2: 'x' is not a height (0 to 9) or '.'"},
    {"ladder_flat.json",
     "ladder_flat.json /ladders/0: both ends at one height (y = 0): a ladder climbs at least one level"},
    {"kind_by_ladder.json",
     "kind_by_ladder.json /tiles/0/kind: \"LadderBottom\" is made by a ladder: list the tile in \"ladders\" "
     "(tile \"foot\")"},
    {"laser_without_owner.json",
     "laser_without_owner.json /tiles/0/playerSpecificTile: a laser bridge needs the character it carries "
     "(1, 2 or 3) (tile \"beam\")"},
    {"fewest_moves_at_start.json",
     "fewest_moves_at_start.json /checkpoints/0/fewestMoves: the first checkpoint holds the start tiles and "
     "ends no section"},
    {"checkpoint_owner.json",
     "checkpoint_owner.json /checkpoints/0/tiles/2: tile \"2,0\" belongs to character 1, but a checkpoint's "
     "tile 3 is character 3's"},
    {"far_away.json",
     "far_away.json /tiles/0/at: (1e+06, 0, 0) is out of range: each coordinate must lie between -10000 and "
     "10000 (tile \"far\")"},
    {"camera_range.json",
     "camera_range.json /cameras/0/FOV: 200 is out of range: it must lie between 0 and 180 degrees"},
};

// The expected vector has one element, so a mistake that sets off a second, follow-on problem
// fails here as well. The checks are EXPECT, not ASSERT, so one failing file does not hide the
// results of those after it.
TEST(LevelValidation, EachKindOfMistakeIsReportedWithFileEntityAndField) {
    for (const BadFile& bad : kBadFiles) {
        LevelLoad load = LoadLevelFile(kBad / bad.file);
        EXPECT_FALSE(load.ok()) << bad.file;
        EXPECT_EQ(Problems(load), std::vector<std::string>{bad.problem}) << bad.file;
    }
}

// Here mistakes are combined in one file, to show that the loader carries on after the first and
// can report two for the same tile.
TEST(LevelValidation, EveryProblemOfAFileIsReported) {
    LevelLoad load = LoadLevelFile(kBad / "many.json");
    // The order is part of the check: bad values in tiles and checkpoints come first, then the
    // unknown top-level field, and last the ladder's reference to a tile that does not exist.
    EXPECT_EQ(
        Problems(load),
        (std::vector<std::string>{
            "many.json /tiles/0/kind: unknown \"lava\" (one of Generic, LadderBottom, LadderTop, Lever, "
            "CollapseBridge, WeightButton, CheckpointRune, DoorButton, PortalDoor, Portal, SpinPlatform, "
            "LaserBridge, LadderMiddle, Elevator, Sled) (tile \"a\")",
            "many.json /tiles/0/animClip: -1 is out of range: it must be 0 or more (tile \"a\")",
            "many.json /checkpoints/0/mode: unknown \"rune\" (one of exitDoor, runes, basic)",
            "many.json /colour: unknown field",
            "many.json /ladders/0/1: no tile \"b\"",
        }));
}

// Failures that concern the input as a whole come back as ordinary problems too, one each, with no
// JSON path because there is no field to point at.
TEST(LevelValidation, FilesThatCannotBeReadOrAreNotALevel) {
    EXPECT_EQ(Problems(LoadLevelFile(kBad / "absent.json")),
              std::vector<std::string>{"absent.json: cannot be read: no such file"});
    // The second argument is the name that heads the problem. This text is well-formed JSON of the
    // wrong shape, so no line and column follow the name, unlike the empty text below, which fails
    // in the parser at 1:1.
    EXPECT_EQ(Problems(ParseLevel("[1, 2]", "List.json")),
              std::vector<std::string>{"List.json: expected an object holding the level, found an array"});
    EXPECT_EQ(Problems(ParseLevel("", "Empty.json")),
              std::vector<std::string>{"Empty.json:1:1: malformed JSON: syntax error while parsing value - "
                                       "unexpected end of input; expected '[', '{', or a literal"});
}

TEST(LevelValidation, EveryShippedLevelIsSound) {
    size_t levels = 0;
    // The iterator does not go down into subfolders, so a level kept in one would not be checked
    // here.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(TRIO_CONTENT_DIR) / "levels")) {
        if (entry.path().extension() != ".json") continue;
        ++levels;
        EXPECT_EQ(Problems(LoadLevelFile(entry.path())), std::vector<std::string>{}) << entry.path();
    }
    // Without this count a folder holding no level files would pass, since the loop would have
    // checked nothing.
    EXPECT_GT(levels, 0u);
}

// Every JSON block of the level guide is a complete level, and a sound one.
TEST(LevelValidation, TheGuidesExamplesAreSound) {
    // If the guide cannot be opened, the text stays empty, the loop finds no block, and the count
    // at the end fails the test.
    std::ifstream in(std::filesystem::path(TRIO_CONTENT_DIR) / ".." / "docs" / "levels.md");
    std::stringstream guide;
    guide << in.rdbuf();
    const std::string text = guide.str();
    size_t examples = 0;
    // The step expression searches on from the place the body leaves in "at", which is just past
    // the closing fence. Left at the block's start, it would go on to find nothing but what
    // follows the opening fence, including the block's own text.
    for (size_t at = text.find("```json\n"); at != std::string::npos; at = text.find("```json\n", at)) {
        // Skips the opening fence, which is 8 characters: three backticks, "json" and the line
        // break. The JSON handed to the parser starts right after it.
        at += 8;
        const size_t end = text.find("```", at);
        // This has to stop the test. With no closing fence "end" is npos, and adding 3 to it below
        // would wrap round to 2 and search the guide again from near its start.
        ASSERT_NE(end, std::string::npos);
        LevelLoad load = ParseLevel(std::string_view(text).substr(at, end - at), "levels.md");
        EXPECT_EQ(Problems(load), std::vector<std::string>{}) << "the example at byte " << at;
        ++examples;
        at = end + 3;
    }
    EXPECT_GT(examples, 0u);
}

// Damaged text never stops the loader: every cut of a real level and the level
// with one byte changed (every third place, a few ways) give a level or problems, never a crash.
TEST(LevelValidation, DamagedFilesGiveProblemsNotCrashes) {
    std::ifstream in(std::filesystem::path(TRIO_CONTENT_DIR) / "levels" / "Playground.json");
    std::stringstream file;
    file << in.rdbuf();
    const std::string text = file.str();
    const size_t closing = text.rfind('}');
    // Each of these cuts lacks the brace that closes the level, so none can be complete. The loop
    // ends before that brace because a cut that took it in would hold the whole object and load as
    // sound.
    for (size_t n = 0; n < closing; ++n) EXPECT_FALSE(ParseLevel(text.substr(0, n), "Cut.json").ok()) << n;
    size_t sound = 0;
    for (size_t at = 0; at < text.size(); at += 3)
        for (char replacement : {'"', '}', ',', '9', 'x'}) {
            std::string damaged = text;
            damaged[at] = replacement;
            // A single damaged text may go either way, so nothing is expected of it beyond
            // returning. A replacement equal to the byte already there leaves the level as it was
            // and counts here too.
            if (ParseLevel(damaged, "Damaged.json").ok()) ++sound;
        }
    EXPECT_GT(sound, 0u);
}

// The last row lies at the origin's z and each row above it one further: with origin z 5, "02" is
// at z 5 and "1." at z 6. A digit is added to the origin's height, so '2' stands at 2 + 2 = 4. The
// '.' makes no tile, which leaves three, and ids use world x and z, not row and column.
TEST(LevelBlueprint, TheHeightMapNamesTilesByXAndZWithTheFirstRowFarthest) {
    LevelLoad load = ParseLevel(R"({
        "floor": {"origin": [-1, 2, 5], "rows": ["1.", "02"], "surface": "Snow"},
        "checkpoints": [{"tiles": ["-1,6", "-1,5", "0,5"]}]
    })",
                                "Map.json");
    // The message is evaluated only when the check fails. That matters, because front() on the
    // empty list of a sound level would be undefined.
    ASSERT_TRUE(load.ok()) << Problems(load).front();
    // The file gives no scene name, so it comes from the file name without its extension.
    EXPECT_EQ(load.level.scene, "Map");
    ASSERT_EQ(load.level.tiles.size(), 3u);
    struct Expected {
        const char* id;
        glm::vec3 at;
    };
    const Expected expected[] = {{"-1,6", {-1, 3, 6}}, {"-1,5", {-1, 2, 5}}, {"0,5", {0, 4, 5}}};
    for (const Expected& e : expected) {
        const TileBlueprint* tile = load.level.FindTile(e.id);
        ASSERT_NE(tile, nullptr) << e.id;
        EXPECT_EQ(tile->at, e.at) << e.id;
        EXPECT_EQ(tile->SurfaceType, WaypointGlobals::SurfaceTypes::Snow) << e.id;
    }
}

// The level leaves out what the loader can work out, and the checks read the filled-in values. The
// floor has no origin, so it starts at zero: four tiles along x and two along z, all at height 0,
// with "up" placed apart by its own "at".
TEST(LevelBlueprint, TheBuilderSideValuesAreDerived) {
    LevelLoad load = ParseLevel(R"({
        "floor": {"rows": ["0000", "0000"]},
        "tiles": [
            {"id": "3,1", "kind": "LaserBridge", "playerSpecificTile": 2},
            {"id": "1,0", "surface": "Wood", "canBoostIn": false},
            {"id": "up", "at": [0, 1, 2]}
        ],
        "ladders": [["up", "0,1"]],
        "portals": [{"tiles": ["2,1", "3,0"], "active": false}],
        "checkpoints": [
            {"tiles": ["0,0", "1,0", "2,0"]},
            {"tiles": ["0,1", "1,1", "2,1"]},
            {"tiles": ["up", "3,1", "3,0"]}
        ],
        "cameras": [{"at": [1, 0, 1], "distance": 10}]
    })",
                                "Derived.json");
    ASSERT_TRUE(load.ok()) << Problems(load).front();
    const LevelBlueprint& level = load.level;

    // A floor tile keeps its place and takes the entry's fields; a laser bridge is of laser by default.
    EXPECT_EQ(level.FindTile("3,1")->kind, TileType::LaserBridge);
    EXPECT_EQ(level.FindTile("3,1")->SurfaceType, WaypointGlobals::SurfaceTypes::Laser);
    EXPECT_EQ(level.FindTile("1,0")->SurfaceType, WaypointGlobals::SurfaceTypes::Wood);
    EXPECT_FALSE(level.FindTile("1,0")->canBoostIn);
    EXPECT_EQ(level.FindTile("1,0")->at, glm::vec3(1, 0, 0));
    // A checkpoint's tiles belong to characters 1, 2 and 3 in order.
    EXPECT_EQ(level.FindTile("0,0")->playerSpecificTile, 1);
    EXPECT_EQ(level.FindTile("1,0")->playerSpecificTile, 2);
    // The third place in the last checkpoint makes this tile character 3's. Tile "3,1", second in
    // that checkpoint, already names character 2 in its own entry; a different number there would
    // be a problem instead.
    EXPECT_EQ(level.FindTile("3,0")->playerSpecificTile, 3);
    // The last checkpoint is the door's; the others count runes.
    ASSERT_EQ(level.checkpoints.size(), 3u);
    EXPECT_EQ(level.checkpoints[0].mode, Modes::runes);
    EXPECT_EQ(level.checkpoints[1].mode, Modes::runes);
    EXPECT_EQ(level.checkpoints[2].mode, Modes::exitDoor);
    ASSERT_EQ(level.ladders.size(), 1u);
    // A ladder written as a bare pair of ids is active by default, while the portal, written as an
    // object, states that it is not.
    EXPECT_TRUE(level.ladders[0].active);
    ASSERT_EQ(level.portals.size(), 1u);
    EXPECT_FALSE(level.portals[0].active);
    ASSERT_EQ(level.cameras.size(), 1u);
    // Only a position and a distance of 10 are given; the portrait distance of 14 and the field of
    // view of 26 are filled in by the loader.
    EXPECT_FLOAT_EQ(level.cameras[0].portraitDistance, 14);
    EXPECT_FLOAT_EQ(level.cameras[0].FOV, 26);
}

// A wall stands midway between its two tiles, 0.1 thick along the line that joins them and 1 wide
// across it. It reaches from the lower tile's height to one above the higher.
TEST(LevelBlueprint, AWallBetweenTilesSpansFromTheLowerToAboveTheHigher) {
    LevelLoad load = ParseLevel(R"({
        "tiles": [{"id": "a", "at": [0, 0, 0]}, {"id": "b", "at": [0, 1, 1]}, {"id": "c", "at": [1, 0, 0]}],
        "blockers": [{"between": ["a", "b"]}, {"between": ["c", "a"]}, {"center": [5, 1, 5], "size": [1, 2, 3]}],
        "checkpoints": [{"tiles": ["a", "b", "c"]}]
    })",
                                "Walls.json");
    ASSERT_TRUE(load.ok()) << Problems(load).front();
    ASSERT_EQ(load.level.blockers.size(), 3u);
    // Tiles at heights 0 and 1 give a wall from 0 to 2, so its middle is at 1 and its height is 2.
    // The tiles differ in z, which makes z the thin side.
    EXPECT_EQ(load.level.blockers[0].center, glm::vec3(0, 1, 0.5f));
    EXPECT_EQ(load.level.blockers[0].size, glm::vec3(1, 2, 0.1f));
    // Both tiles are at height 0, so the wall runs from 0 to 1. Naming the tile with the larger x
    // first still gives a positive size.
    EXPECT_EQ(load.level.blockers[1].center, glm::vec3(0.5f, 0.5f, 0));
    EXPECT_EQ(load.level.blockers[1].size, glm::vec3(0.1f, 1, 1));
    EXPECT_EQ(load.level.blockers[2].size, glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace trio::test
