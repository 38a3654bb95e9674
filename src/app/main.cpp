// trio: the game in a window, the headless runner and the tools over the same code.
#include <CLI/CLI.hpp>

#include <iostream>

int main(int argc, char** argv) {
    CLI::App app{"Trio: guide three characters across a diorama of tiles."};
    app.set_version_flag("--version", std::string("trio ") + TRIO_VERSION);
    CLI11_PARSE(app, argc, argv);
    std::cout << "trio: no window yet; run 'trio --help' for the commands that exist.\n";
    return 0;
}
