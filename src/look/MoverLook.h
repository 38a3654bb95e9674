// The look of the mechanisms that move: each moveable, gear, sled, water
// wheel and sinking wall of a level gets its meshes on the parts that move,
// so that they are drawn where the mechanism has them, frame by frame.
#pragma once

namespace trio {

// Sliders get rails along their stops, their beam and the trim a button
// paints; spinners a hub and spokes to their tiles; weighted platforms a
// cradle, ropes and a pulley; gears their cog; sleds their sled and chute;
// water wheels their wheel and stand; sinking walls a posed wall. Parts that
// have a renderer already are left as content made them. Call it before the
// tiles and walls are dressed (DressLevel does).
void DressMovers();

}  // namespace trio
