/*
 * Maps level names to files and turns a file into a scene on demand. Adding a file registers a
 * scene under its name, with a callback that loads the blueprint by that name and hands it to the
 * level builder, so the file is looked up when the scene builds. Loads pass through a cache that
 * compares file stamps, and the callbacks hold a pointer to the registry, which must live as long
 * as they can run.
 */
#include "content/LevelRegistry.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <tuple>

#include "content/LevelBuilder.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "look/LevelDressing.h"

namespace trio {

LevelFileStamp LevelFileStamp::Of(const std::filesystem::path& file) {
    LevelFileStamp stamp;
    std::error_code error;
    stamp.time = std::filesystem::last_write_time(file, error);
    // Errors come back as codes, not exceptions: a file that cannot be examined gives a stamp
    // whose `exists` is false.
    if (error) return {};
    stamp.size = std::filesystem::file_size(file, error);
    stamp.exists = !error;
    return stamp;
}

size_t LevelRegistry::AddFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == ".json" && it->is_regular_file(error)) files.push_back(it->path());
    // A directory is walked in no set order; sorting makes the registration the same on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) AddFile(file);
    return files.size();
}

std::string LevelRegistry::AddFile(const std::filesystem::path& file) {
    std::string name = file.stem().string();
    files_[name] = file;
    // The cache goes by name, so a different file with the same time and size would otherwise be
    // answered with the old file's load.
    kept_.erase(name);
    SceneManager& scenes = Engine::Current().scenes();
    scenes.Register(name, -1, [this, name](std::string& error) { return Build(name, error); });
    // One hook serves all levels; adding it per file would dress a level several times. Scenes
    // that are not levels pass through it untouched.
    if (!dressing_) {
        dressing_ = true;
        scenes.AddLoadedHook([this](const std::string& scene) {
            if (Has(scene)) DressLevel();
        });
    }
    return name;
}

std::string LevelRegistry::Resolve(const std::string& option, std::string& error) {
    // "Level1_2.json" is taken as a path from the working directory, even when Level1_2 is
    // registered; only a bare name is looked up.
    if (option.find('/') != std::string::npos || option.ends_with(".json")) {
        std::error_code missing;
        if (std::filesystem::is_regular_file(option, missing)) return AddFile(option);
        error = "no such file";
        return {};
    }
    if (Has(option)) return option;
    std::string known;
    for (const std::string& level : Names()) known += (known.empty() ? "" : ", ") + level;
    error = "no such level (the levels: " + (known.empty() ? "none" : known) + ")";
    return {};
}

std::vector<std::string> LevelRegistry::Names() const {
    std::vector<std::tuple<int, int, int, std::string>> order;
    for (const auto& [name, file] : files_) {
        int world = 0;
        int level = 0;
        bool numbered = LevelNumbers(name, world, level);
        // Names without numbers keep 0 and 0 and so sort by name: (0, 1, 2, "Level1_2"), (0, 1,
        // 10, "Level1_10"), (1, 0, 0, "Test").
        order.emplace_back(numbered ? 0 : 1, world, level, name);
    }
    std::sort(order.begin(), order.end());
    std::vector<std::string> names;
    for (const auto& entry : order) names.push_back(std::get<3>(entry));
    return names;
}

std::filesystem::path LevelRegistry::FileOf(const std::string& name) const {
    auto it = files_.find(name);
    return it == files_.end() ? std::filesystem::path() : it->second;
}

LevelLoad LevelRegistry::Load(const std::string& name) const {
    auto it = files_.find(name);
    if (it == files_.end()) {
        LevelLoad load;
        load.level.scene = name;
        load.problems.push_back({name, "", 0, 0, "no level of this name"});
        return load;
    }
    // Stamped before the reading, so that a change made while it reads shows next time.
    const LevelFileStamp stamp = LevelFileStamp::Of(it->second);
    auto kept = kept_.find(name);
    // A load with problems is kept as well and repeated until the file changes. A missing file is
    // read anew each time, because two stamps of missing files would compare equal.
    if (kept != kept_.end() && stamp.exists && kept->second.stamp == stamp) return kept->second.load;
    LevelLoad load = LoadLevelFile(it->second);
    kept_.insert_or_assign(name, Kept{stamp, load});
    return load;
}

bool LevelNumbers(const std::string& name, int& world, int& level) {
    const std::string prefix = "Level";
    if (!name.starts_with(prefix)) return false;
    size_t split = name.find('_', prefix.size());
    if (split == std::string::npos || split == prefix.size() || split + 1 == name.size()) return false;
    auto digits = [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
        // At most six digits, so that std::stoi below cannot overflow and throw.
        return to - from <= 6;
    };
    if (!digits(prefix.size(), split) || !digits(split + 1, name.size())) return false;
    world = std::stoi(name.substr(prefix.size(), split - prefix.size()));
    level = std::stoi(name.substr(split + 1));
    return true;
}

bool LevelRegistry::Build(const std::string& name, std::string& error) const {
    LevelLoad load = Load(name);
    if (!load.ok()) {
        // All problems go to the log, but the message carries the first and a count: three
        // problems end in "(and 2 more)".
        for (const ContentProblem& problem : load.problems) Log::Line(problem.Text());
        error = load.problems.front().Text();
        if (load.problems.size() > 1) error += " (and " + std::to_string(load.problems.size() - 1) + " more)";
        return false;
    }
    return BuildLevel(load.level, error);
}

}  // namespace trio
