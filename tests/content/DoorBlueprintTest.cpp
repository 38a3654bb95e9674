// The door in level files: the problems the loader reports with their entry
// and field, the door a level gets without one, and the search that refuses a
// lock nobody can solve.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/DoorBlueprint.h"
#include "content/LevelBlueprint.h"

namespace trio::test {
namespace {

// A start and a door checkpoint; the door's lock is a T holding a stone with
// a corner on each side and a splitting T above it, so that the stone's power
// can run round into both its other arms.
std::string Level(const std::string& door) {
    // The door is pasted in as raw JSON, so a broken one reaches the parser unchanged; an empty
    // string leaves the field out altogether. The second checkpoint gives no mode and is still
    // taken as the door's.
    return R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"tiles": ["0,1", "1,1", "2,1"]}])" +
           (door.empty() ? std::string() : ",\n    \"door\": " + door) + "\n}";
}

// Pieces stand at [column, row], with row 1 above row 0. The fixed stone piece sends its stem up
// into the T at (1, 1). Turned half round, that T sends power left and right, and the corners lead
// it down each side and back into the stone piece's two other arms. The solving test replaces
// parts of this text literally, so a change of spacing here must be made there too.
constexpr const char* kLock = R"({"columns": 3, "rows": 2, "pieces": [
    {"at": [1, 0], "shape": "T", "stone": 3, "canRotate": false},
    {"at": [1, 1], "shape": "T"},
    {"at": [0, 1], "shape": "Corner"}, {"at": [0, 0], "shape": "Corner"},
    {"at": [2, 1], "shape": "Corner"}, {"at": [2, 0], "shape": "Corner"}]})";

std::vector<std::string> Problems(const std::string& text) {
    std::vector<std::string> out;
    // Binding the loop to a member of the temporary result keeps the whole result alive until the
    // loop ends. "Gate.json" is only the name that each problem's text starts with.
    for (const ContentProblem& problem : ParseLevel(text, "Gate.json").problems)
        out.push_back(problem.Text());
    return out;
}

TEST(DoorBlueprint, MistakesAreReportedWithTheirPieceAndField) {
    struct Case {
        std::string door;
        std::string problem;
    };
    // Columns and pieces count from 0, so column 2 is already outside a lock of 2 columns. Of two
    // pieces in one cell the later is reported and points to the earlier. The piece's name in
    // brackets is its cell, and is left out where the cell itself cannot be read, as with (0.5,
    // 0).
    const Case cases[] = {
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [2, 0], "shape": "Corner"}]})",
         "Gate.json /door/pieces/0/at: (2, 0) lies outside the lock's grid of 2 columns and 1 rows (door "
         "piece "
         "\"2,0\")"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0.5, 0]}]})",
         "Gate.json /door/pieces/0/at: expected a column and a row, whole numbers, found (0.5, 0)"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0, 0]}, {"at": [0, 0], "shape": "T"}]})",
         "Gate.json /door/pieces/1/at: another piece stands at (0, 0), at /door/pieces/0 (door piece "
         "\"0,0\")"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0, 0], "rotation": 45}]})",
         "Gate.json /door/pieces/0/rotation: 45 is not a quarter turn: use 0, 90, 180 or 270 (degrees "
         "clockwise) "
         "(door piece \"0,0\")"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0, 0], "shape": "Empty", "stone": 1}]})",
         "Gate.json /door/pieces/0/stone: an Empty piece has no channel to hold a stone (door piece "
         "\"0,0\")"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0, 0], "shape": "Hexagon"}]})",
         "Gate.json /door/pieces/0/shape: unknown \"Hexagon\" (one of Empty, Straight, Corner, EndCap, T) "
         "(door "
         "piece \"0,0\")"},
        {R"({"columns": 2, "rows": 1, "pieces": [{"at": [0, 0], "stone": 4}]})",
         "Gate.json /door/pieces/0/stone: 4 is out of range (0 none, 1 to 3) (door piece \"0,0\")"},
        {R"({"columns": 9, "rows": 1})", "Gate.json /door/columns: 9 is out of range (1 to 8)"},
        {R"({"pieces": [{"at": [0, 0]}]})",
         "Gate.json /door/columns: missing: the lock's grid, 1 to 8 cells each way"},
        {R"({"columns": 1, "rows": 1, "colour": "red"})", "Gate.json /door/colour: unknown field"},
        {R"({"columns": 1, "rows": 1, "pieces": [{"at": [0, 0], "stone": 1, "turns": 2}]})",
         "Gate.json /door/pieces/0/turns: unknown field (door piece \"0,0\")"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> problems = Problems(Level(c.door));
        // The expected text only has to be among the problems, since a door with a mistake may
        // have others reported beside it.
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end())
            << c.door << "\n"
            << (problems.empty() ? "(no problem)" : problems.front());
    }
    // The door belongs to the last checkpoint, which must be the door's.
    const std::string basic =
        R"({"floor": {"rows": ["000", "000"]}, "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]},
        {"mode": "basic", "tiles": ["0,1", "1,1", "2,1"]}], "door": {"columns": 1, "rows": 1}})";
    // The whole list is compared here: the wrong kind of checkpoint must give this one problem and
    // no others.
    EXPECT_EQ(Problems(basic),
              (std::vector<std::string>{
                  "Gate.json /door: the door belongs to the level's last checkpoint, which is not a "
                  "door's: give it \"mode\": \"exitDoor\""}));
}

TEST(DoorBlueprint, ALockNobodyCanSolveIsRefusedAndOneThatTurnsRightIsTaken) {
    struct Case {
        const char* what;
        // Both are literal JSON text; an empty "from" leaves the lock as it stands.
        std::string from, to;  // a change to kLock
        bool solvable;
    };
    // A T without a rotation points its stem up. For the stone piece that is towards the splitting
    // T, and 180 turns it down over the bottom edge, where nothing can fill it. For the splitting
    // T it is the reverse: its stem must point down to the stone, so it fails when fixed at 0 and
    // works when fixed at 180.
    const Case cases[] = {
        {"as it stands: the corners turn into a loop both ways", "", "", true},
        {"the stone's own arm turned off the lock's edge", R"("stone": 3, "canRotate": false)",
         R"("stone": 3, "rotation": 180, "canRotate": false)", false},
        {"the splitting T fixed with its stem away from the stone", R"({"at": [1, 1], "shape": "T"})",
         R"({"at": [1, 1], "shape": "T", "canRotate": false})", false},
        {"fixed the right way round, it still works", R"({"at": [1, 1], "shape": "T"})",
         R"({"at": [1, 1], "shape": "T", "rotation": 180, "canRotate": false})", true},
        {"a straight cannot bend the power into the stone's arm", R"({"at": [2, 0], "shape": "Corner"})",
         R"({"at": [2, 0], "shape": "Straight"})", false},
    };
    for (const Case& c : cases) {
        std::string lock = kLock;
        if (!c.from.empty()) {
            const size_t at = lock.find(c.from);
            // Without this, a "from" that no longer matches kLock would make replace throw instead
            // of naming the case.
            ASSERT_NE(at, std::string::npos) << c.what;
            lock.replace(at, c.from.size(), c.to);
        }
        const std::vector<std::string> problems = Problems(Level(lock));
        const std::vector<std::string> refused{
            "Gate.json /door: the door's lock cannot be solved: no turn of its pieces fills every channel of "
            "its stone "
            "pieces"};
        // Comparing whole lists also shows that the edit brought in no other mistake: a solvable
        // lock must give no problems at all.
        EXPECT_EQ(problems, c.solvable ? std::vector<std::string>{} : refused) << c.what;
    }
}

TEST(DoorBlueprint, TheSearchGivesUpOnALockTooLargeToCheck) {
    LevelLoad load = ParseLevel(Level(kLock), "Gate.json");
    ASSERT_TRUE(load.ok());
    ASSERT_TRUE(load.level.door);
    // The second argument limits the search, and 3 is too little for this lock. Not solvable then
    // only means not found, so tooLarge has to be read with it; the same lock under the default
    // limit is solved below.
    const DoorPuzzleCheck check = CheckDoorPuzzle(*load.level.door, 3);
    EXPECT_FALSE(check.solvable);
    EXPECT_TRUE(check.tooLarge);
    EXPECT_TRUE(CheckDoorPuzzle(*load.level.door).solvable);
}

TEST(DoorBlueprint, ALevelWithoutADoorEntryGetsOneWithoutPiecesBehindItsPads) {
    LevelLoad load = ParseLevel(Level(""), "Gate.json");
    ASSERT_TRUE(load.ok());
    ASSERT_TRUE(load.level.door);
    EXPECT_TRUE(load.level.door->pieces.empty());
    // The entry for the door's place is unset as well: the level gives none.
    EXPECT_FALSE(load.level.door->at);
    // Pads by column: the lock's left third is the first pad's.
    DoorBlueprint door;
    // Thirds of 4 columns end at 1.33 and 2.67, so columns 0 and 1 start in the first, 2 in the
    // second and 3 in the last. The piece in the loop names no pad, so its column decides.
    door.columns = 4;
    DoorPieceBlueprint piece;
    for (const auto& [column, pad] : {std::pair{0, 1}, {1, 1}, {2, 2}, {3, 3}}) {
        piece.at = {static_cast<float>(column), 0};
        EXPECT_EQ(door.PadOf(piece), pad) << column;
    }
    // Column 0 alone would give pad 1, so a result of 3 can only come from the piece's own field.
    piece.pad = 3;
    piece.at = {0, 0};
    EXPECT_EQ(door.PadOf(piece), 3) << "a piece's own pad wins";
}

}  // namespace
}  // namespace trio::test
