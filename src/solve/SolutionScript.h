// SolutionScript: the shortest solutions of a level's sections as a runner
// script, timed by playing them once more on the game from the entry.
#pragma once

#include <string>
#include <vector>

#include "solve/SectionSearch.h"

namespace trio {

class SolveSession;

// What writing the script came to.
struct SolutionScriptText {
    std::string text;
    // The sections it plays, from the first searched; it stops before the
    // first one without a solution.
    int sections = 0;
    // Why a solution did not play out again as found (then the script stops
    // before it); empty otherwise.
    std::string problem;
};

// Plays the solutions of `results` (consecutive sections, the first entered
// at checkpoint `entry`, 0 for the level's start) on the session's game from
// a fresh load, one after the other as a player would, and writes them as
// runner commands: a click on the character to select, a click on the tile
// (or on a piece of the lock), then as long a wait as the game took to come
// to rest; after each section, the wait until the next can be played and an
// expect that the section is over. A run of the script with the same entry
// (`--checkpoint`) replays every section to its end.
SolutionScriptText WriteSolutionScript(SolveSession& session, int entry,
                                       const std::vector<SectionResult>& results);

}  // namespace trio
