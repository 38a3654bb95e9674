// DoorBlueprint: the level's door as its designer writes it — where it stands,
// its lock's grid of pieces (shape, turn, stone and its colour, the pad whose
// character turns it), its colours and sounds — the reader that checks it,
// and the search that tells whether its puzzle can be solved.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ContentProblem.h"
#include "engine/render/Material.h"
#include "mechanisms/Door.h"

namespace trio {

class Fields;

// One piece of the lock, at a cell of its grid: column 0 is on the left as the
// player faces the door, row 0 at the bottom.
struct DoorPieceBlueprint {
    glm::vec2 at{0};  // column, row
    DoorPiece::Pieces shape = DoorPiece::Pieces::Straight;
    // Degrees clockwise as the player sees it: 0, 90, 180 or 270.
    float rotation = 0;
    // The character (1 to 3) whose colour its power stone has; 0: no stone.
    int stone = 0;
    // The channel (1 to 3) that holds the stone.
    int fillChamber = 1;
    bool canRotate = true;
    // The door pad (1 to 3, the checkpoint's tiles in order) whose character
    // turns it; 0: by its column, the left third of the lock the first pad's.
    int pad = 0;
    std::string note;

    void Describe(Fields& f);
    // The piece's name in scripts and the state dump: "column,row".
    std::string Id() const;
    int Column() const { return static_cast<int>(at.x); }
    int Row() const { return static_cast<int>(at.y); }
};

// The most moves a designer may give as a section's (or the lock's) fewest.
inline constexpr int kMostDesignedMoves = 10000;

// The door of a level's last checkpoint (its exitDoor checkpoint).
struct DoorBlueprint {
    // Where its foot's middle stands, and which way it faces (degrees about
    // the vertical; it faces +z at 0). Without them it stands beyond its
    // middle pad, facing its pads.
    std::optional<glm::vec3> at;
    std::optional<float> yaw;
    int columns = 0;
    int rows = 0;
    std::vector<DoorPieceBlueprint> pieces;
    Color unlitColor{0.5f, 0.5f, 0.5f, 1};
    Color gemColor = Color::Black();
    std::string openSound = "event:/SFX/InGame/Door Open";
    std::string unlockSound = "event:/SFX/InGame/Door Unlock";
    std::string celebrationSound = "event:/SFX/InGame/Celebration";
    // The designer's count of the fewest turns that unlock it (0: none given).
    int fewestMoves = 0;

    // The pad of a piece: its own, else the third of the lock its column lies in.
    int PadOf(const DoorPieceBlueprint& piece) const;
};

// What the search over the pieces' turns found.
struct DoorPuzzleCheck {
    bool solvable = false;
    // The search stopped before it could tell.
    bool tooLarge = false;
};

// Whether some turn of the turning pieces fills every channel of every stone
// piece (a lock without stones is solved as it stands). The search stops
// after `budget` whole arrangements.
DoorPuzzleCheck CheckDoorPuzzle(const DoorBlueprint& door, size_t budget = 500'000);

// Reads the level's "door" entry (raw, at pointer "/door") into door,
// reporting every problem; the level's last checkpoint must be the door's.
// False when the entry has a problem.
bool ReadDoor(const Json& raw, const std::string& pointer, bool lastIsDoor, DoorBlueprint& door,
              ContentProblems& problems);

}  // namespace trio
