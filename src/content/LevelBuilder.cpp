#include "content/LevelBuilder.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "board/BoardBuilder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/LevelPrefabs.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LaserPlatform.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;

// A ladder end on a tile: which ladder, and whether it is the top.
struct LadderEnd {
    size_t ladder = 0;
    bool top = false;
};

class Builder {
  public:
    explicit Builder(const LevelBlueprint& level) : level_(level) {}

    bool Build(std::string& error) {
        Engine::Construction construction(Engine::Current());
        LevelManagers managers = BuildManagers(board_, level_.playerSpeed);
        FindLadderEnds();
        BuildTiles();
        if (!Link(error) || !Portals(error)) return false;
        BuildBlockers();
        if (!Checkpoints(*managers.checkpoints, error)) return false;
        if (!Characters(*managers.party, error)) return false;
        GameManager* game = GameManager::Instance();
        const size_t current =
            game && game->CurrentCheckpoint > 0 ? static_cast<size_t>(game->CurrentCheckpoint) : 0;
        managers.party->camera = &BuildCameras(level_.cameras, bounds_, current);
        return true;
    }

  private:
    // A ladder's lower end is its foot.
    void FindLadderEnds() {
        for (size_t i = 0; i < level_.ladders.size(); ++i) {
            const LinkBlueprint& ladder = level_.ladders[i];
            const TileBlueprint* a = level_.FindTile(ladder.first);
            const TileBlueprint* b = level_.FindTile(ladder.second);
            if (!a || !b) continue;
            const bool firstIsFoot = a->at.y < b->at.y;
            ends_[ladder.first].push_back({i, !firstIsFoot});
            ends_[ladder.second].push_back({i, firstIsFoot});
        }
    }

    // Each tile's ladder options come before its own kind, so that the search,
    // which takes a tile's options in order, climbs by them.
    void BuildTiles() {
        GameObject& root = GameObject::Create("Tiles");
        bool first = true;
        for (const TileBlueprint& tile : level_.tiles) {
            BoardBuilder::TileSpec spec;
            spec.options.clear();
            for (const LadderEnd& end : ends_[tile.id])
                spec.options.push_back(end.top ? TileType::LadderTop : TileType::LadderBottom);
            spec.options.push_back(tile.kind);
            spec.playerSpecificTile = tile.playerSpecificTile;
            spec.animClip = tile.animClip;
            spec.canBoostIn = tile.canBoostIn;
            spec.canBoostOut = tile.canBoostOut;
            spec.walkable = tile.walkable;
            spec.surface = tile.surface;
            spec.yaw = tile.yaw;
            spec.parent = &root;
            spec.name = tile.id;
            spec.laserPlatforms = true;
            WaypointGlobals& globals = board_.Tile(tile.at, spec);
            if (auto* platform = globals.gameObject().GetComponent<LaserPlatform>())
                platforms_.push_back({platform, tile.checkpoint});
            globals.triggersAchievement = tile.triggersAchievement;
            globals.achievement = tile.achievement;
            globals.playerRequiredForAchievement = tile.playerRequiredForAchievement;
            globals.collectionDelay = tile.collectionDelay;
            tiles_[tile.id] = &globals;

            bounds_[0] = first ? tile.at : glm::min(bounds_[0], tile.at);
            bounds_[1] = first ? tile.at : glm::max(bounds_[1], tile.at);
            first = false;
        }
    }

    WaypointGlobals* TileNamed(const std::string& id, std::string& error) {
        auto it = tiles_.find(id);
        if (it != tiles_.end()) return it->second;
        error = "the level names a tile it does not hold: \"" + id + "\"";
        return nullptr;
    }

    // The option of a tile made for ladder `ladder`.
    Waypoint* LadderOption(const std::string& id, size_t ladder) {
        const std::vector<LadderEnd>& ends = ends_[id];
        std::vector<Waypoint*> options = tiles_[id]->gameObject().GetComponents<Waypoint>();
        for (size_t i = 0; i < ends.size() && i < options.size(); ++i)
            if (ends[i].ladder == ladder) return options[i];
        return nullptr;
    }

    bool Link(std::string& error) {
        for (size_t i = 0; i < level_.ladders.size(); ++i) {
            const LinkBlueprint& ladder = level_.ladders[i];
            if (!TileNamed(ladder.first, error) || !TileNamed(ladder.second, error)) return false;
            Waypoint* a = LadderOption(ladder.first, i);
            Waypoint* b = LadderOption(ladder.second, i);
            if (!a || !b) {
                error = "ladder " + std::to_string(i) + " has no options on its tiles";
                return false;
            }
            BoardBuilder::Link(*a, *b, ladder.active);
        }
        return true;
    }

    bool Portals(std::string& error) {
        for (const LinkBlueprint& pair : level_.portals) {
            WaypointGlobals* a = TileNamed(pair.first, error);
            WaypointGlobals* b = TileNamed(pair.second, error);
            if (!a || !b) return false;
            auto [portalA, portalB] = board_.Portals(*a, *b, pair.active);
            portalA->gameObject().SetName(pair.first + ".portal");
            portalB->gameObject().SetName(pair.second + ".portal");
        }
        return true;
    }

    void BuildBlockers() {
        GameObject& root = GameObject::Create("Blockers");
        for (size_t i = 0; i < level_.blockers.size(); ++i) {
            GameObject& blocker = board_.Blocker(level_.blockers[i].center, level_.blockers[i].size);
            blocker.SetName("Blocker " + std::to_string(i));
            blocker.SetParent(&root);
        }
    }

    // Each checkpoint tile gets the pad of its character.
    bool Checkpoints(CheckpointManager& manager, std::string& error) {
        for (size_t i = 0; i < level_.checkpoints.size(); ++i) {
            const CheckpointBlueprint& blueprint = level_.checkpoints[i];
            GameObject& object = GameObject::Create("Checkpoint " + std::to_string(i), &manager.gameObject());
            Checkpoint& checkpoint = object.AddComponent<Checkpoint>();
            checkpoint.checkpointMode = blueprint.mode;
            for (size_t n = 0; n < blueprint.tiles.size(); ++n) {
                WaypointGlobals* tile = TileNamed(blueprint.tiles[n], error);
                if (!tile) return false;
                board_.Button<GroundButtonCheckpoint>(*tile, static_cast<int>(n) + 1);
                checkpoint.waypoints.emplace_back(tile->gameObject().GetComponent<Waypoint>());
            }
            manager.checkpoints.emplace_back(&checkpoint);
        }
        // Each laser platform joins its section's checkpoint (by default the first played for).
        const int last = static_cast<int>(manager.checkpoints.size()) - 1;
        for (const auto& [platform, index] : platforms_) {
            const int section = index >= 0 ? index : std::min(1, last);
            if (section >= 0 && section <= last)
                platform->myCheckpoint = manager.checkpoints[static_cast<size_t>(section)];
        }
        return true;
    }

    // The characters stand on the first checkpoint's tiles until the level's
    // start puts them on the current checkpoint's.
    bool Characters(PlayerManager& party, std::string& error) {
        if (level_.checkpoints.empty()) {
            error = "the level has no checkpoint to start the characters on";
            return false;
        }
        const CheckpointBlueprint& start = level_.checkpoints.front();
        for (int number = 1; number <= 3; ++number) {
            WaypointGlobals* tile = TileNamed(start.tiles[static_cast<size_t>(number - 1)], error);
            if (!tile) return false;
            BuildCharacter(board_, party, number, *tile->gameObject().GetComponent<Waypoint>());
        }
        return true;
    }

    const LevelBlueprint& level_;
    BoardBuilder board_;
    std::map<std::string, std::vector<LadderEnd>> ends_;
    std::map<std::string, WaypointGlobals*> tiles_;
    std::vector<std::pair<LaserPlatform*, int>> platforms_;
    glm::vec3 bounds_[2] = {glm::vec3(0), glm::vec3(0)};
};

}  // namespace

bool BuildLevel(const LevelBlueprint& level, std::string& error) {
    Builder builder(level);
    return builder.Build(error);
}

std::string TileIdOf(const Waypoint* option) {
    return option ? option->gameObject().name() : std::string();
}

}  // namespace trio
