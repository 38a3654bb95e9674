// The game's procedural meshes by shape name: tiles, the base under the board,
// ladders, levers, pads, runes, portals, the characters, the tap marker, soft
// shadows, the door with its lock's pieces, the small mechanisms (pots and
// their collectables, laser platforms, collapsing bridges, ladder middles) and
// the props of the story screens. Some shapes are made of parts that their
// ShapePose moves.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace trio {

// The shapes, as content names them in a MeshRenderer's shape. Every shape
// stands on its origin (y = 0 is the floor it stands on) and faces +z.
// size and colors read as follows; without colours a shape takes its own palette:
//   "Tile"      a bevelled block, top at y = 0, footprint size.x by size.z, size.y deep;
//               colors: top, sides.
//   "Base"      the plinth under the board: a top layer and an inset stone layer below,
//               top at y = 0, size.x by size.z, size.y deep; colors: top, sides, stone.
//   "Ladder"    two rails and rungs from y = 0 to size.y, size.x wide, in the xy plane; colors: wood.
//   "Lever"     posed: a block and a handle with a knob, scaled by size (1: 0.44 wide);
//               colors: block, handle, knob.
//   "Pad"       a ground button: a raised disc in a rim, 0.88 * size.x across; colors: pad, rim.
//   "PadRim", "PadLight"
//               the rim and the disc of "Pad" alone, for a button that paints them
//               apart; colors: rim; pad.
//   "Rune"      a standing stone 0.6 * size.y tall with a glyph on front and back; colors: stone, glyph.
//   "RuneStone", "RuneGlyph"
//               the stone and the glyph of "Rune" alone, for a rune that paints its
//               stone as it glows; colors: stone; glyph.
//   "Portal"    an upright ring 0.96 * size.y tall with a veil inside; colors: ring, veil
//               (the veil's alpha makes it see-through).
//   "Character" posed: a rounded body with a belly, a head with eyes and a tuft, scaled by
//               size (1: 1.05 tall); colors: body, belly, eyes.
//   "TapMarker" posed: a ring on the floor with four arrows, 1.08 * size.x across; colors: ring.
//   "Shadow"    a soft dark disc of diameter size.x just above the floor; colors: shade.
//   "Door"      posed: the exit door, two posts and a lintel around a niche closed by two
//               leaves that swing open towards +z, 2.2 wide and 2.6 tall at size 1;
//               colors: stone, leaves.
//   "PieceEmpty", "PieceStraight", "PieceCorner", "PieceEndCap", "PieceT"
//               a piece of the door's lock: a flat stone 0.9 square and 0.15 high with its
//               channel on top (straight along z; corner +z and +x; end cap +z; T +z, +x
//               and -x); colors: stone, channel.
//   "Groove"    the fill of a run of a lock piece's channel: a bar 0.11 wide and 0.03 high
//               along z, 1 long at size 1; colors: fill.
//   "PowerStone", "PowerStoneRim"
//               a lock piece's power stone, a cut gem 0.28 across, and the ring it sits
//               in; colors: stone; ring.
//   "Pot"       a breakable pot 0.54 tall; colors: body, neck.
//   "PotShards" the broken pot's pieces on the floor; colors: clay.
//   "Collectable" a cut gem 0.3 * size.y tall standing on its point; colors: gem.
//   "LaserSlab" posed: a laser platform's sheet of light, its top at y = 0, footprint size.x
//               by size.z, size.y deep; it narrows across x as it closes; colors: light.
//   "LaserEmitter"
//               the bar at an end of a laser bridge, across x, lit along its top, scaled
//               by size (1: 0.94 wide); colors: bar, light.
//   "CollapseBridge"
//               posed: a plank bridge 1 long along z between four posts, scaled by size;
//               its deck swings down from one end as it collapses; colors: planks, ropes, posts.
//   "Lamp"      posed: a glowing ball size.x across, centred on its origin; it flickers
//               as its animation's "Cycle" plays; colors: light.
//   "LadderMiddle"
//               a chevron on a round plate, facing +z, centred on y = 0, 0.4 * size.x across;
//               part "Chevron" points up (a pose turns it down); colors: plate, chevron.
// The story screens' props:
//   "Peak"      a faceted mountain, size.y tall on a ring size.x across with `segments`
//               faces, its top third snowy; colors: rock, snow.
//   "Tree"      a round tree on a trunk, 1 tall at size 1; colors: crown, trunk.
//   "Pine"      three faceted cones on a trunk, 1 tall at size 1; colors: needles, trunk.
//   "Cloud"     lumps around its origin, 1 wide at size 1; colors: cloud.
//   "Lantri"    the lantern spirit: a round body with a glowing belly, a cap with a ring and
//               two eyes, 0.95 tall at size 1; colors: body, belly, cap, eyes.
//   "Chest"     a banded chest 1 wide and 0.48 tall at size 1; colors: wood, bands.
//   "ChestLid"  its lid, hinged at its origin and lying towards +z; colors: wood, bands.
//   "Coins"     a heap of coins around its origin, 0.26 tall at size 1; colors: gold.
//   "Campfire"  a ring of stones around crossed logs, 0.9 across at size 1; colors: stones, logs.
// One colour tints every entry but a character's eyes; otherwise give one per entry.
namespace shapes {
inline constexpr const char* kTile = "Tile";
inline constexpr const char* kBase = "Base";
inline constexpr const char* kLadder = "Ladder";
inline constexpr const char* kLever = "Lever";
inline constexpr const char* kPad = "Pad";
inline constexpr const char* kPadRim = "PadRim";
inline constexpr const char* kPadLight = "PadLight";
inline constexpr const char* kRune = "Rune";
inline constexpr const char* kRuneStone = "RuneStone";
inline constexpr const char* kRuneGlyph = "RuneGlyph";
inline constexpr const char* kPortal = "Portal";
inline constexpr const char* kCharacter = "Character";
inline constexpr const char* kTapMarker = "TapMarker";
inline constexpr const char* kShadow = "Shadow";
inline constexpr const char* kDoor = "Door";
inline constexpr const char* kPieceEmpty = "PieceEmpty";
inline constexpr const char* kPieceStraight = "PieceStraight";
inline constexpr const char* kPieceCorner = "PieceCorner";
inline constexpr const char* kPieceEndCap = "PieceEndCap";
inline constexpr const char* kPieceT = "PieceT";
inline constexpr const char* kGroove = "Groove";
inline constexpr const char* kPowerStone = "PowerStone";
inline constexpr const char* kPowerStoneRim = "PowerStoneRim";
inline constexpr const char* kPot = "Pot";
inline constexpr const char* kPotShards = "PotShards";
inline constexpr const char* kCollectable = "Collectable";
inline constexpr const char* kLaserSlab = "LaserSlab";
inline constexpr const char* kLaserEmitter = "LaserEmitter";
inline constexpr const char* kCollapseBridge = "CollapseBridge";
inline constexpr const char* kLadderMiddle = "LadderMiddle";
inline constexpr const char* kLamp = "Lamp";
inline constexpr const char* kPeak = "Peak";
inline constexpr const char* kTree = "Tree";
inline constexpr const char* kPine = "Pine";
inline constexpr const char* kCloud = "Cloud";
inline constexpr const char* kLantri = "Lantri";
inline constexpr const char* kChest = "Chest";
inline constexpr const char* kChestLid = "ChestLid";
inline constexpr const char* kCoins = "Coins";
inline constexpr const char* kCampfire = "Campfire";
}  // namespace shapes

// How thick the door's leaves are, and where the left one's hinge stands, at size 1.
inline constexpr float kDoorLeafDepth = 0.1f;
inline constexpr glm::vec3 kDoorLeftHinge{-0.7f, 0, 0.1f};

// Registers every shape above with MeshShapes, so MeshRenderers (in a window or
// headless) find them by name. Calling it again changes nothing.
void RegisterDioramaShapes();

// The mesh of one of the shapes above with its parts in build order (a shape
// without parts has one, "All"); nullopt with a message in error for another
// name or bad parameters (negative size, wrong colour count).
std::optional<Mesh> MakeDioramaShape(const MeshShape& shape, std::string& error);

// Whether one of the shapes above by that name is posed from its object's animation.
bool IsPosedShape(std::string_view name);

}  // namespace trio
