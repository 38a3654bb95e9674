// DoorBuilder: the level's door from its blueprint — the door on its
// checkpoint's object, its shell, its lock of pieces with their channels,
// connectors and stones, and the line from each pad to it.
#pragma once

#include <string>

#include "content/DoorBlueprint.h"

namespace trio {

class CheckpointDoor;
class DoorPiece;

// The door's geometry, in units: pieces stand this far apart on the lock.
inline constexpr float kDoorPieceSpacing = 0.5f;

// Builds the door on the object of the level's last checkpoint, whose three
// pads exist: the checkpoint's object takes the door's place and facing and
// carries the Door and its animation ("Door"); under it the shell
// ("outerDoor"), the lock ("innerDoor", hidden until the door opens) with a
// DoorPiece per piece, and a line from each pad to the door (the pad's
// innerLine). Each piece's turning part holds its channels, each channel its
// grooves (painted by the piece) and its openings: trigger volumes tagged
// "DoorConnector" on the "DoorConnectors" layer. The piece itself takes taps
// on the "DoorPieces" layer. Call it while the level is being built.
void BuildDoor(const DoorBlueprint& door, CheckpointDoor& checkpoint);

// A lock's piece is the object "Piece " and its id ("Piece 1,0"): the runner,
// the state dump and the booth's script name pieces by their ids.
std::string DoorPieceId(const DoorPiece& piece);
// The piece with this id of the running engine's lock; none when no door has it.
DoorPiece* FindDoorPiece(const std::string& id);

}  // namespace trio
