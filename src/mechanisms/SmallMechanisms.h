// The small mechanisms of a level — laser platforms and their beams,
// collapsing bridges, ladder middles, pots and boost-chain arrows — by name.
#pragma once

namespace trio {

// Makes them known to content by name: LaserPlatform, LaserBridge,
// CollapseBridge, LadderMiddle, Breakable, BoostChainArrow.
void RegisterSmallMechanismComponents();

}  // namespace trio
