// trio: the game in a window, the headless runner and the tools over the same code.
#include <CLI/CLI.hpp>

#include <iostream>

#include "app/SaveTool.h"
#include "engine/store/DataFolder.h"

int main(int argc, char** argv) {
    CLI::App app{"Trio: guide three characters across a diorama of tiles."};
    app.set_version_flag("--version", std::string("trio ") + TRIO_VERSION);
    std::string dataDir;
    app.add_option(
        "--data-dir", dataDir,
        "Folder for progress and settings (else $TRIO_DATA_DIR, $XDG_DATA_HOME/trio, ~/.local/share/trio)");
    app.parse_complete_callback([&dataDir] {
        std::string error;
        trio::DataFolder::Choose(trio::DataFolder(trio::DataFolder::Locate(dataDir, error)));
        if (!error.empty()) std::cerr << "trio: " << error << "\n";
    });
    int status = 0;
    trio::AddSaveCommands(app, status);
    CLI11_PARSE(app, argc, argv);
    if (app.got_subcommand("save")) return status;
    std::cout << "trio: no window yet; run 'trio --help' for the commands that exist.\n";
    return 0;
}
