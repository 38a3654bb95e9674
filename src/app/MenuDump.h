// The state dump's sections of the main menu, the progress store and the level's title.
#pragma once

namespace trio {

class StateDump;

// menu (null outside the main menu: menuState, hasAgreed, canInteract,
// canOpenLevels, playPressed, currentUnlockCode, highlighted: the level
// button nearest the carousel's centre, carousel: the panel's position and
// whether it drags or snaps, and levels: each button's name, number, locked,
// coinsNeeded, coins (its found/required text, null without a coin gate),
// checkpointReached, complete, clickable, continue (its checkpoint buttons
// show) and checkpoints (each shown button's usable flag), and
// achievementsScroll: the achievements list's scroll bar, 1 at the top); progress
// (collectablesFound, collectablesInGame, lastWorldOpened, lastLevelOpened,
// unlockedWorld, unlockedLevel, gameComplete, and worlds: worldName,
// complete, maxLevel, and levels: complete, checkpointReached, collectables,
// requiresCoins, coinsRequired, alwaysUnlocked, music); levelName (null
// without a title in the scene: shown, the animation's state, alpha, the
// text and its colour as "#RRGGBBAA").
void AddMenuSections(StateDump& dump);

}  // namespace trio
