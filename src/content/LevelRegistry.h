// LevelRegistry: the level scenes — every level file of the content's levels
// folder, registered with the scene manager by its name and built from its
// blueprint when the scene loads.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "content/LevelBlueprint.h"
#include "engine/core/Engine.h"

namespace trio {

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
    // The level's blueprint, read and checked now; an unknown name is one problem.
    LevelLoad Load(const std::string& name) const;

  private:
    std::map<std::string, std::filesystem::path> files_;
    bool dressing_ = false;  // the scene manager dresses the levels as they load
};

// Reads, checks and builds a level file as its scene's builder does: false,
// with the first problem as the message, when it does not load.
bool BuildLevelFile(const std::filesystem::path& file, std::string& error);

// The world and level of a level scene's name ("Level3_12": 3 and 12); false
// for other names.
bool LevelNumbers(const std::string& name, int& world, int& level);

}  // namespace trio
