// The desktop game: the window loop over the engine, with the level list as
// its first scene, screenshots and a frame-rate measurement.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/input/InputDevices.h"

namespace trio {

struct DesktopOptions {
    std::string screenshot;  // write the window's image here after `frames` frames, then quit
    int frames = 120;
    int benchFrames = 0;  // draw this many frames as fast as possible, print the figures, quit
    int width = 1280, height = 720;
    bool fullscreen = false;
};

// What the window's focus does to the loop: losing it holds the game, after
// one still frame that lets the game see the loss, until the focus comes back.
// Screenshots and measurements never hold.
class FocusHold {
  public:
    enum class Frame {
        Run,     // an ordinary frame
        Still,   // a frame of no time, so the game hears of the lost focus; the sound stops
        Held,    // no frame at all
        Resume,  // the focus is back: the sound goes on and the frame runs
    };

    explicit FocusHold(bool canHold) : canHold_(canHold) {}
    // Takes in one frame's device events and says what the frame does.
    Frame Next(const std::vector<InputEvent>& events);
    bool holding() const { return lost_; }

  private:
    bool canHold_;
    bool lost_ = false;
    bool stilled_ = false;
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
