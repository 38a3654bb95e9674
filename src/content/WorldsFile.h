// The worlds file (content/worlds.json): the progress store's catalogue as
// designers set it — each world's name, playable levels and song, and each
// level's own song, picture, coin gate and always-unlocked flag where it has
// them. Level n of world w is the level file "Level" + w + "_" + n; its
// checkpoints and collectables come from that file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/ContentProblem.h"
#include "engine/core/Engine.h"
#include "flow/LevelManager.h"

namespace trio {

// What the worlds file says of one level; an empty song is its world's.
struct WorldLevelSettings {
    bool requiresCoins = false;
    int coinsRequired = 0;
    bool alwaysUnlocked = false;
    std::string music;
    std::string sprite;

    void Describe(Fields& f);
};

// A world: its name, how many of its levels are played, the song of its
// levels, and the levels that differ from the rest (in order from its first).
struct WorldSettings {
    std::string worldName;
    bool includeAllLevels = true;
    int maxLevel = 1;
    std::string music;
    std::vector<WorldLevelSettings> levels;

    void Describe(Fields& f);
    // Onto the store's record of level `index` (0-based) of this world: the
    // file's entry for it, if any, and the world's song unless it has its own.
    void ApplyTo(size_t index, LevelManager::Level& level) const;
};

// The running engine's worlds file, read with the content.
class WorldsFile : public EngineSystem {
  public:
    static constexpr const char* kName = "worlds.json";

    std::vector<WorldSettings> worlds;

    // Reads the file's JSON: each problem goes to problems, and what is well
    // formed is kept. A world that shows more levels than it lists
    // (includeAllLevels off, maxLevel beyond them) is a problem. Returns
    // whether everything was read.
    bool Read(const Json& root, ContentProblems& problems);
    // Reads the file; a file that cannot be read or a wrong entry is logged
    // with the file and the entry's pointer. No file: no worlds, no message.
    bool Load(const std::filesystem::path& file);
    // The problems of the file against a levels folder: a listed level without
    // its level file, at the level's pointer.
    static void CheckLevelFiles(const Json& root, const std::filesystem::path& levels,
                                ContentProblems& problems);
};

}  // namespace trio
