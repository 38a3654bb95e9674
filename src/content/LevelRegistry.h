// LevelRegistry: the level scenes — every level file of the content's levels
// folder, registered with the scene manager by its name and built from its
// blueprint when the scene loads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/LevelBlueprint.h"
#include "engine/core/Engine.h"

namespace trio {

// What tells a change of a level file: its time, its size, whether it is there.
struct LevelFileStamp {
    std::filesystem::file_time_type time{};
    uintmax_t size = 0;
    bool exists = false;

    static LevelFileStamp Of(const std::filesystem::path& file);
    friend bool operator==(const LevelFileStamp&, const LevelFileStamp&) = default;
};

// The running engine's levels (Engine::System<LevelRegistry>()). A level that
// does not load writes each of its problems to the log and fails its scene
// load with the first one, so the scene manager returns to the scene before.
// A level that loads is dressed in the game's look (look/LevelDressing.h)
// once its objects have woken, in the window and headless alike.
class LevelRegistry : public EngineSystem {
  public:
    // Registers every "*.json" file of folder; returns how many. A folder that
    // does not exist holds none.
    size_t AddFolder(const std::filesystem::path& folder);
    // Registers one level file under its name without ".json", in place of a
    // level of that name; returns the name.
    std::string AddFile(const std::filesystem::path& file);

    // The level names in play order: by world, then level, numbers compared as
    // numbers (Level1_2 before Level1_10); other names after them, sorted.
    std::vector<std::string> Names() const;
    bool Has(const std::string& name) const { return files_.contains(name); }
    // The file of a level; empty for an unknown name.
    std::filesystem::path FileOf(const std::string& name) const;
    // The level a command line names: a registered level by its name, or a level
    // file (a path, or a name ending in ".json"), registered now. Empty, with
    // the reason in error ("no such file", or "no such level" and the names
    // there are), when there is none.
    std::string Resolve(const std::string& option, std::string& error);
    // The level's blueprint; an unknown name is one problem. The file is read
    // and checked when first asked for and again only once it has changed, so
    // start-up's progress catalogue, the command line's level, its scene build
    // and every restart of the level share one reading.
    LevelLoad Load(const std::string& name) const;

  private:
    // A level's last load and the stamp of the file it was read from.
    struct Kept {
        LevelFileStamp stamp;
        LevelLoad load;
    };

    // Builds the level's scene: false, with the first problem as the message,
    // when it does not load.
    bool Build(const std::string& name, std::string& error) const;

    std::map<std::string, std::filesystem::path> files_;
    mutable std::map<std::string, Kept> kept_;
    bool dressing_ = false;  // the scene manager dresses the levels as they load
};

// The world and level of a level scene's name ("Level3_12": 3 and 12); false
// for other names.
bool LevelNumbers(const std::string& name, int& world, int& level);

}  // namespace trio
