// `trio validate [FILES...]`: checks content files with the game's own readers.
#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace trio {

// Adds the `validate` command to app. It checks the named content files (a
// folder stands for its .json files; none: every content file of the content
// folder: levels, animation controllers, input bindings, the sound bank and
// the colours), each by the reader of its kind (a file in animation/, input/
// or audio/ is of that folder's kind, colors.json the colours, any other a
// level), and prints every problem, one a line ("FILE POINTER: message", or
// "FILE:LINE:COLUMN: message" for text that is not JSON), then a count. Its
// exit status, left in status: 0 when every file is sound, 1 when any has a
// problem, 2 without a content folder to take the files from. `contentOption`
// is --content, read when the command runs.
void AddValidateCommand(CLI::App& app, int& status, const std::string& contentOption);

}  // namespace trio
