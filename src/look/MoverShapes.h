// The shapes of the mechanisms that move: a slider's rails, beam and trim, a
// spinner's hub and spokes, a weighted platform's cradle, rope and pulley,
// gears, the sled and its chute, the water wheel with its stand, and the
// sinking wall.
#pragma once

#include "look/ShapeBuilder.h"

namespace trio {

// As in DioramaShapes.h, every shape stands on its origin and faces +z unless
// it says otherwise; without colours a shape takes its own palette.
//   "Trim"        a thin square frame on a tile's top edge, size.x by size.z; colors: trim
//                 (the button that drives its moveable paints it).
//   "HubRing"     a ring round a spinner's hub, 0.7 * size.x across; colors: trim.
//   "Rail"        two rails from z = 0 to z = 1 (scaled along z to a run), 0.6 apart; colors: iron.
//   "Beam"        a glowing bar from z = 0 to z = -1 (scaled to the beam's length); colors: beam.
//   "Hub"         a stone post from y = -size.y to just under 0, 0.5 * size.x across, with a
//                 round cap; colors: stone, cap.
//   "Spoke"       a wooden bar from z = 0 to z = 1 (scaled to the spoke's length); colors: wood.
//   "Cradle"      a weighted platform's frame: two posts 0.84 apart up to y = 1 and a crossbar;
//                 colors: wood.
//   "Rope"        a rope from z = 0 to z = 1 (scaled to its length); colors: rope.
//   "Pulley"      a wheel 0.84 across about the z axis, centred on the origin; colors: wood, iron.
//   "Gear"        a cog 0.9 across with ten teeth about the z axis, centred
//                 on the origin; colors: iron, hub.
//   "Sled"        a sled whose deck top lies just under y = 0, runners curling up at +z;
//                 colors: deck, runners.
//   "SledChute"   a snowy chute from z = 0 to z = 1 (scaled along z), its top 0.27 under
//                 y = 0, with low sides; colors: snow, sides.
//   "WaterWheel"  a paddle wheel 1.7 across about the z axis, centred on the origin;
//                 colors: wood, paddles.
//   "WheelStand"  the wheel's two posts down to y = -1.2 and its flume above, from the
//                 origin (the axle); colors: wood.
//   "Wall"        posed: a sinking wall, top at y = 0, size.x by size.z, size.y deep, that
//                 goes down as its animation lowers it; colors: top, sides.
namespace shapes {
inline constexpr const char* kTrim = "Trim";
inline constexpr const char* kHubRing = "HubRing";
inline constexpr const char* kRail = "Rail";
inline constexpr const char* kBeam = "Beam";
inline constexpr const char* kHub = "Hub";
inline constexpr const char* kSpoke = "Spoke";
inline constexpr const char* kCradle = "Cradle";
inline constexpr const char* kRope = "Rope";
inline constexpr const char* kPulley = "Pulley";
inline constexpr const char* kGear = "Gear";
inline constexpr const char* kSled = "Sled";
inline constexpr const char* kSledChute = "SledChute";
inline constexpr const char* kWaterWheel = "WaterWheel";
inline constexpr const char* kWheelStand = "WheelStand";
inline constexpr const char* kWall = "Wall";
}  // namespace shapes

// The table with the shapes above added.
ShapeTable WithMoverShapes(ShapeTable shapes);

}  // namespace trio
