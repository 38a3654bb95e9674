// `trio solve LEVEL`: the shortest solution of each section of a level, found
// by playing it on the game headless.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace trio {

// Adds the `solve` command to app: LEVEL (a name or a level file),
// --checkpoint K (only the section played from checkpoint K; the number of
// checkpoints names the door's lock), --max-states N (the search of a section
// gives up after N distinct states: "unknown") and --script OUT (a runner
// script of the shortest solutions). It prints a line per section: solvable
// with its minimum number of moves, unsolvable, or unknown, with the states
// explored and the time taken. Its exit status, left in status: 0 when every
// section is solvable in no fewer moves than its design note says, 1 when one
// is unsolvable or shorter than its note (a shortcut), 3 when one is unknown,
// 2 for bad usage or a level with problems. `contentOption` is --content.
void AddSolveCommand(CLI::App& app, int& status, const std::string& contentOption);

}  // namespace trio
