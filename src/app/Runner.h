// The headless runner: plays a level without a window, at a fixed step and a
// fixed seed, driven by a script of waits, walks and input, and checks the
// game's state on the way (expect) through the state dump.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

namespace trio {

#ifdef NDEBUG
inline constexpr bool kDebugBuild = false;
#else
inline constexpr bool kDebugBuild = true;
#endif

class Engine;
struct DesktopOptions;
struct WindowHooks;

struct RunnerOptions {
    bool headless = false;
    std::string level;    // a level's name, or a level file
    std::string scene;    // another scene of the game by its name (a story scene, the menu)
    int checkpoint = -1;  // the checkpoint the level is entered at; -1: a fresh entry (0)
    std::string script;   // the script file; none: the level starts and the run ends
    uint32_t seed = 1;
    double dt = 1.0 / 60.0;  // seconds per frame
    std::string dump;        // where the final state dump goes; none: nowhere
    // Check the board's invariants after every frame; always on in debug builds.
    bool checkInvariants = kDebugBuild;
};

// One command of a script, with the line it stands on.
struct ScriptCommand {
    enum class Kind {
        Wait,
        Frames,
        Walk,
        Tap,
        Select,
        Turn,
        Action,
        Hold,
        Scroll,
        Focus,
        Idle,
        Expect,
        Language,
        Dump,
        Screenshot,
        Achievements,
        Monkey,
        Profile,
        Click,
        Drag,
        Swipe
    };

    Kind kind = Kind::Frames;
    int line = 0;
    std::string text;    // the command as written, without its comment
    double seconds = 0;  // wait, hold, swipe; idle's limit
    float pixels = 0;    // swipe: how far across, right positive
    int64_t frames = 0;  // frames, monkey; scroll's notches
    int player = 0;      // walk, select, profile
    int index = 0;       // profile: which of the character's profiles
    bool touch = false;  // tap, select, swipe: with a finger rather than the mouse
    bool back = false;   // turn: the other way (a right click)
    // the tile (walk, tap), the piece (turn), the action (action, hold), "lost"
    // or "gained" (focus), the language, the file (dump, screenshot), the
    // widget (click, drag, swipe), or expect's pointer
    std::string name;
    // drag: the pointer's moves in turn, each in screen pixels
    std::vector<std::pair<float, float>> moves;
    std::string op;        // expect: == != < <= > >=
    nlohmann::json value;  // expect
    // expect: the pointer, read from name
    nlohmann::json::json_pointer pointer;
};

// Reads a script: one command a line; '#' outside a quoted string starts a
// comment. Each problem is appended to errors as "FILE:LINE: what"; among them
// a wait, frames, idle or monkey longer than a day of game time at dt seconds
// a frame.
std::vector<ScriptCommand> ParseScript(std::string_view text, const std::string& file, double dt,
                                       std::vector<std::string>& errors);

// Adds --headless and the options of a headless run: --level, --scene,
// --checkpoint, --script, --seed, --dt, --dump, --check-invariants.
void AddRunnerOptions(CLI::App& app, RunnerOptions& options);

// Exit statuses of a run.
inline constexpr int kRunSucceeded = 0;  // the script ran and every expect held
inline constexpr int kRunFailed = 1;     // an expect or an idle failed, or an invariant broke
inline constexpr int kRunBadUsage = 2;   // bad options, script or content

// Runs the game headless from its first scene (a level, another scene, or the
// splash screen as the game starts) as the options say, on a screen of the
// desktop options' size and safe area, printing what happens; returns an exit
// status above. `contentOption` is --content, if given.
int RunHeadless(const RunnerOptions& options, const DesktopOptions& screen, const std::string& contentOption);

// Plays the options' script in the desktop window, frame by frame through the
// window's hooks (the screenshot command writes the window's picture); returns
// an exit status above.
int RunScriptInWindow(Engine& engine, const RunnerOptions& options, const WindowHooks& window);

}  // namespace trio
