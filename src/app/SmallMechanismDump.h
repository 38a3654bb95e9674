// The state dump's sections of the small mechanisms.
#pragma once

namespace trio {

class Engine;
class StateDump;

// pots (by id: broken, hasCollectable, ID, found: the collectable's flag in
// the level's progress, null without one); collectables (found and inGame:
// the progress store's totals; level: the loaded level's flags, null outside
// the catalogue); bridges (by tile id: collapsed, walkable, stopTarget);
// lasers (by tile id: player, open, checkpoint: the index of its section,
// null without one); ladderMiddles (by id: upper, lower, sends: where a tap
// sends the selected character); arrows (a list, a message's in chain order:
// object, tile, shown, target, complete, CurrentPlayerColor, allowablePlayers, alpha).
void AddSmallMechanismSections(StateDump& dump, Engine& engine);

}  // namespace trio
