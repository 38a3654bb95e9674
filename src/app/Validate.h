// `trio validate [FILES...]`: checks level files with the game's own loader.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace trio {

// Adds the `validate` command to app. It checks the named level files (a
// folder stands for its .json files; none: every level of the content folder)
// and prints every problem, one a line, then a count. Its exit status, left in
// status: 0 when every file is sound, 1 when any has a problem, 2 without a
// content folder to take the levels from. `contentOption` is --content, read
// when the command runs.
void AddValidateCommand(CLI::App& app, int& status, const std::string& contentOption);

}  // namespace trio
