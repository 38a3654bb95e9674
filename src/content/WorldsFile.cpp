/*
 * Reads the designers' world list, checks it and lays its settings over the progress store's level
 * records. Load parses the file and passes the JSON to Read, which fills the records through their
 * Describe methods and then checks what a single field cannot show. ApplyTo later copies one
 * level's settings onto the store. CheckLevelFiles stands apart: it walks the raw JSON and
 * compares it with a levels folder, without needing a loaded WorldsFile.
 */
#include "content/WorldsFile.h"

#include <system_error>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"
#include "flow/GameManager.h"

namespace trio {

void WorldLevelSettings::Describe(Fields& f) {
    f("requiresCoins", requiresCoins);
    f("coinsRequired", coinsRequired).Min(0, "collectables");
    f("alwaysUnlocked", alwaysUnlocked);
    f("music", music);
    f("sprite", sprite);
}

void WorldSettings::Describe(Fields& f) {
    f("worldName", worldName);
    f("includeAllLevels", includeAllLevels);
    f("maxLevel", maxLevel).Min(0, "levels");
    f("music", music);
    f("levels", levels);
}

// Songs are laid on from general to particular. With world song "A" and an entry for level 0 with
// song "B", level 0 gets "B", while a level past the end of the list gets "A" and nothing else.
void WorldSettings::ApplyTo(size_t index, LevelManager::Level& level) const {
    if (!music.empty()) level.music = music;
    if (index >= levels.size()) return;
    const WorldLevelSettings& own = levels[index];
    // A listed level replaces these fields and the sprite outright, so values left at their
    // defaults in the entry also overwrite the store's; only an empty song leaves the earlier one.
    level.requiresCoins = own.requiresCoins;
    level.coinsRequired = own.coinsRequired;
    level.alwaysUnlocked = own.alwaysUnlocked;
    if (!own.music.empty()) level.music = own.music;
    level.LevelSprite = own.sprite;
}

namespace {

// The shape of the file's root object; only worlds is carried on into WorldsFile.
struct WorldsRecord {
    std::string about;  // for the designer
    std::vector<WorldSettings> worlds;

    void Describe(Fields& f) {
        f("about", about);
        f("worlds", worlds).Required("the list of worlds");
    }
};

}  // namespace

bool WorldsFile::Read(const Json& root, ContentProblems& problems) {
    WorldsRecord record;
    // The result is kept rather than returned at once, so the level counts are checked and
    // reported even when some entries were wrong.
    const bool read = ReadRecord(root, record, problems);
    bool fits = true;
    for (size_t w = 0; w < record.worlds.size(); ++w) {
        const WorldSettings& world = record.worlds[w];
        // maxLevel counts only when includeAllLevels is off. A world with maxLevel 5 and three
        // listed levels is reported; with includeAllLevels on it is not.
        if (!world.includeAllLevels && world.maxLevel > static_cast<int>(world.levels.size())) {
            problems.Add("/worlds/" + std::to_string(w) + "/maxLevel",
                         "shows " + std::to_string(world.maxLevel) + " levels, but the world lists " +
                             std::to_string(world.levels.size()));
            fits = false;
        }
    }
    // The old list is replaced even when the result is false.
    worlds = std::move(record.worlds);
    return read && fits;
}

bool WorldsFile::Load(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return true;
    ContentProblems problems(file.string());
    std::optional<Json> json = ReadContentJson(file, problems);
    const bool read = json && Read(*json, problems);
    // Logs the problems from parsing and from Read together, since both went into the same
    // collection.
    for (const ContentProblem& problem : problems.Take()) Log::Line(problem.Text());
    return read;
}

void WorldsFile::CheckLevelFiles(const Json& root, const std::filesystem::path& levels,
                                 ContentProblems& problems) {
    // The JSON may not have passed Read, so its shape is tested at each step, and parts of the
    // wrong kind are skipped here without a report.
    const Json* list = root.is_object() && root.contains("worlds") ? &root["worlds"] : nullptr;
    if (!list || !list->is_array()) return;
    for (size_t w = 0; w < list->size(); ++w) {
        const Json& world = (*list)[w];
        const Json* entries = world.is_object() && world.contains("levels") ? &world["levels"] : nullptr;
        if (!entries || !entries->is_array()) continue;
        for (size_t l = 0; l < entries->size(); ++l) {
            // Positions in the JSON start at 0 and level names at 1: the entry /worlds/0/levels/2
            // is world 1, level 3.
            const std::string name =
                GameManager::LevelSceneName(static_cast<int>(w) + 1, static_cast<int>(l) + 1);
            std::error_code error;
            // The error code form doesn't throw, so a path that cannot be examined is reported as
            // a missing file, as is a folder of that name.
            if (!std::filesystem::is_regular_file(levels / (name + ".json"), error))
                problems.Add("/worlds/" + std::to_string(w) + "/levels/" + std::to_string(l),
                             "no level file " + name + ".json in the levels folder");
        }
    }
}

}  // namespace trio
