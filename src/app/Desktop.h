// The desktop game: the window loop over the engine, starting at the splash
// screen, screenshots and a frame-rate measurement.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/core/Math.h"
#include "engine/input/InputDevices.h"

namespace trio {

class Engine;

// How far the screen's safe area keeps from each edge, in pixels: a notch or
// rounded corners as a phone has them, for trying the layout on a desktop.
struct SafeAreaInsets {
    int left = 0, top = 0, right = 0, bottom = 0;

    bool none() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // The safe area of a screen of that size (at least a pixel each way).
    Rect On(int width, int height) const;
    // Reads "L,T,R,B" (four whole numbers of pixels, none negative); false for anything else.
    static bool Parse(const std::string& text, SafeAreaInsets& out);
};

struct DesktopOptions {
    std::string screenshot;  // write the window's image here after `frames` frames, then quit
    int frames = 120;
    int benchFrames = 0;  // draw this many frames as fast as possible, print the figures, quit
    int width = 1280, height = 720;
    bool fullscreen = false;
    SafeAreaInsets safeArea;  // the window's safe area: all of it, unless told
    bool watch = false;       // the level's file is played again whenever it changes on disk (LevelWatch)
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

// Adds --screenshot, --frames, --bench-frames, --width, --height, --fullscreen,
// --safe-area and --watch.
void AddDesktopOptions(CLI::App& app, DesktopOptions& options);

// Registers the menus beside the levels and story scenes of the content (the
// main menu and the question before leaving a level: RegisterMenuScenes);
// then loads the first scene: `level` when given (a level's name or a level
// file), else `scene` (any registered scene by its name), else the splash
// screen, which leads to the main menu. An empty string, or the reason it
// cannot (bad usage).
std::string LoadFirstScene(Engine& engine, const std::string& level, const std::string& scene);

// What a script played in the window may do there: one frame of the game,
// stepped at the fixed 1/60 s, drawn and shown; a picture of the last frame.
struct WindowHooks {
    std::function<void()> frame;
    // False, with the reason in error, when the file cannot be written.
    std::function<bool(const std::string& file, std::string& error)> screenshot;
};
// A script played in the window instead of the player's hands; returns the exit status.
using WindowScript = std::function<int(Engine& engine, const WindowHooks& window)>;

// Opens the window and plays from the first scene (LoadFirstScene); a level is
// entered at `checkpoint` (-1 for a fresh entry). With options.watch the
// level's file is watched (LevelWatch); it needs a level. With a script, the script
// plays the game frame by frame and the run ends with it (and --screenshot
// then pictures its last frame). Returns the exit status: 0, 1 when the window
// or a screenshot fails, 2 for bad usage or content; a script's own.
// `started` is when the program began, for the start-up figure.
int RunDesktop(const DesktopOptions& options, const std::string& level, const std::string& scene,
               int checkpoint, const std::string& contentOption,
               std::chrono::steady_clock::time_point started, const WindowScript& script = {});

}  // namespace trio
