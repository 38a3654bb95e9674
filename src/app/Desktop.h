// The desktop game: the window loop over the engine, with the level list as
// its first scene, screenshots and a frame-rate measurement.
#pragma once

#include <chrono>
#include <string>

#include <CLI/CLI.hpp>

namespace trio {

struct DesktopOptions {
    std::string screenshot;  // write the window's image here after `frames` frames, then quit
    int frames = 120;
    int benchFrames = 0;  // draw this many frames as fast as possible, print the figures, quit
    int width = 1280, height = 720;
    bool fullscreen = false;
};

// Adds --screenshot, --frames, --bench-frames, --width, --height and --fullscreen.
void AddDesktopOptions(CLI::App& app, DesktopOptions& options);

// Opens the window and plays: `level` when given (a level's name or a level
// file, entered at `checkpoint`, -1 for a fresh entry), else the level list. Returns the exit
// status: 0, 1 when the window or a screenshot fails, 2 for bad usage or
// content. `started` is when the program began, for the start-up figure.
int RunDesktop(const DesktopOptions& options, const std::string& level, int checkpoint,
               const std::string& contentOption, std::chrono::steady_clock::time_point started);

}  // namespace trio
