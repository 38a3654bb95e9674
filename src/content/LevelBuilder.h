// LevelBuilder: turns a checked level blueprint into the scene's objects —
// tiles with their options, links and colliders, blockers, checkpoints with
// their pads, the door, the managers, the three characters and the camera.
#pragma once

#include <string>

#include "content/LevelBlueprint.h"

namespace trio {

// Builds the level into the running engine; call it while the level's scene
// is being built. Tile objects are named by their tile ids (a portal's own
// option, on the doorway's first child, by the doorway's id and ".portal").
// False, with a message, when the blueprint names a tile it does not hold
// (never for a blueprint ParseLevel accepted).
bool BuildLevel(const LevelBlueprint& level, std::string& error);

// The id of the tile an option belongs to (its object's name); empty for none.
std::string TileIdOf(const Waypoint* option);

}  // namespace trio
