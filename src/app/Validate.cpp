#include "app/Validate.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>
#include <vector>

#include "content/GameContent.h"
#include "content/LevelBlueprint.h"

namespace trio {

namespace {

// The files a list of arguments names: a folder's .json files, sorted, or the file itself.
std::vector<std::filesystem::path> Expand(const std::vector<std::string>& arguments) {
    std::vector<std::filesystem::path> files;
    for (const std::string& argument : arguments) {
        std::error_code error;
        if (!std::filesystem::is_directory(argument, error)) {
            files.emplace_back(argument);
            continue;
        }
        std::vector<std::filesystem::path> found;
        for (std::filesystem::directory_iterator it(argument, error), end; !error && it != end;
             it.increment(error))
            if (it->path().extension() == ".json") found.push_back(it->path());
        std::sort(found.begin(), found.end());
        files.insert(files.end(), found.begin(), found.end());
    }
    return files;
}

int Validate(std::vector<std::string> arguments, const std::string& contentOption) {
    if (arguments.empty()) {
        std::string error;
        std::filesystem::path content = LocateContentFolder(contentOption, error);
        if (content.empty()) {
            std::cerr << "trio validate: " << error << "\n";
            return 2;
        }
        arguments.push_back((content / "levels").string());
    }
    const std::vector<std::filesystem::path> files = Expand(arguments);
    size_t problems = 0;
    for (const std::filesystem::path& file : files) {
        LevelLoad load = LoadLevelFile(file);
        for (const LevelProblem& problem : load.problems) std::cout << problem.Text() << "\n";
        problems += load.problems.size();
    }
    std::cout << "validate: " << files.size() << (files.size() == 1 ? " file, " : " files, ") << problems
              << (problems == 1 ? " problem" : " problems") << "\n";
    return problems == 0 ? 0 : 1;
}

}  // namespace

void AddValidateCommand(CLI::App& app, int& status, const std::string& contentOption) {
    CLI::App* validate = app.add_subcommand("validate", "Check level files and print every problem");
    validate->fallthrough();
    auto files = std::make_shared<std::vector<std::string>>();
    validate->add_option("FILES", *files,
                         "Level files or folders (default: every level of the content folder)");
    validate->callback([&status, &contentOption, files] { status = Validate(*files, contentOption); });
}

}  // namespace trio
