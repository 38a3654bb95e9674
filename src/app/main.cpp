// trio: the game in a window, the headless runner and the tools over the same code.
#include <CLI/CLI.hpp>

#include <chrono>
#include <iostream>

#include "app/Desktop.h"
#include "app/Runner.h"
#include "app/SaveTool.h"
#include "app/Solve.h"
#include "app/Validate.h"
#include "engine/service/GameService.h"
#include "engine/store/DataFolder.h"
#include "flow/GameManager.h"

int main(int argc, char** argv) {
    // Taken before option parsing, so the time RunDesktop is given also covers reading the command
    // line.
    const auto started = std::chrono::steady_clock::now();
    CLI::App app{"Trio: guide three characters across a diorama of tiles."};
    app.set_version_flag("--version", std::string("trio ") + TRIO_VERSION);
    std::string dataDir;
    app.add_option(
        "--data-dir", dataDir,
        "Folder for progress and settings (else $TRIO_DATA_DIR, $XDG_DATA_HOME/trio, ~/.local/share/trio)");
    // CLI11 runs this once the options are read and before a subcommand's own callback, so the
    // save, validate and solve commands already find the data folder chosen. It runs without
    // --data-dir too, with dataDir empty. An error is printed, but the start goes on.
    app.parse_complete_callback([&dataDir] {
        std::string error;
        trio::DataFolder::Choose(trio::DataFolder(trio::DataFolder::Locate(dataDir, error)));
        if (!error.empty()) std::cerr << "trio: " << error << "\n";
    });
    std::string contentDir;
    app.add_option("--content", contentDir,
                   "Folder of the game's content (else $TRIO_CONTENT_DIR, the source tree's, "
                   "../share/trio/content beside the binary)");
    app.add_option_function<std::string>(
           "--mode",
           [](const std::string& name) {
               if (auto mode = trio::GameManager::ModeFromName(name)) trio::GameManager::ChooseMode(*mode);
           },
           "normal, exhibitor (trade-show booth) or demo; else the settings' \"GameMode\", else normal")
        ->check(CLI::IsMember({"normal", "exhibitor", "demo"}, CLI::ignore_case));
    app.add_option_function<std::string>(
           "--game-service",
           [](const std::string& name) {
               if (auto backend = trio::GameServiceFromName(name)) trio::ChooseGameService(*backend);
           },
           "local (achievements kept in the data folder, the default) or none (play signed out)")
        ->check(CLI::IsMember({"local", "none"}, CLI::ignore_case));
    // The subcommands keep references to status and contentDir and run inside app.parse, so both
    // must be declared before it and outlive it. At registration contentDir is still empty.
    int status = 0;
    trio::AddSaveCommands(app, status);
    trio::AddValidateCommand(app, status, contentDir);
    trio::AddSolveCommand(app, status, contentDir);
    trio::RunnerOptions run;
    trio::AddRunnerOptions(app, run);
    trio::DesktopOptions desktop;
    trio::AddDesktopOptions(app, desktop);
    // CLI11 reports bad usage by exception; this is the boundary. Bad usage exits with 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // app.exit prints the help, version or error text. Help and version give 0; CLI11's
        // various error codes all become kRunBadUsage.
        return app.exit(e) == 0 ? 0 : trio::kRunBadUsage;
    }
    // The command has already done its work during the parse, so only its status is left to
    // return, before any game starts.
    if (app.got_subcommand("save") || app.got_subcommand("validate") || app.got_subcommand("solve"))
        return status;
    if (run.headless) return trio::RunHeadless(run, desktop, contentDir);
    trio::WindowScript script;
    // Without a script the function stays empty. The lambda holds run by reference, which works
    // because run lives in main until RunDesktop returns.
    if (!run.script.empty())
        script = [&run](trio::Engine& engine, const trio::WindowHooks& window) {
            return trio::RunScriptInWindow(engine, run, window);
        };
    return trio::RunDesktop(desktop, run.level, run.scene, run.checkpoint, contentDir, started, script);
}
