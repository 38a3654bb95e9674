// The board's invariants: what must hold between the characters and the tiles'
// occupancy and reservations after every frame, written as a check.
#pragma once

#include <string>

namespace trio {

class Engine;

// Checks the party against the tiles of the loaded scene and returns the first
// broken invariant, described with the characters and tiles involved; empty
// when all hold (also when the scene has no party). A character is at rest
// when it has no path, no running tile action and its walk has ended. Then:
//   - it stands on one tile: its master tile is its current tile;
//   - that tile names it as occupant, or (stacked) the character it stands on;
//   - no other tile names it as occupant;
//   - its body stands on the tile, not between tiles;
//   - it reserves no tile outside a path that has not started.
// At all times: positions are finite numbers, a tile is reserved only by a
// character whose path holds it or who stands on it, a path that has not
// started begins on its character's tile, and every tile a path still has to
// reach is reserved by its walker.
std::string FirstBrokenInvariant(const Engine& engine);

}  // namespace trio
