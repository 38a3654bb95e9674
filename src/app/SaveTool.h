// `trio save show FILE` and `trio save write JSON FILE`: a save file as JSON, and a save file from JSON.
#pragma once

#include <CLI/CLI.hpp>

namespace trio {

// Adds the `save` command with `show` and `write` to app. The chosen command runs while app parses and
// leaves its exit status in status: 0, or 1 after a message on standard error for a missing, unreadable
// or damaged input or an output that cannot be written.
void AddSaveCommands(CLI::App& app, int& status);

}  // namespace trio
