#include "content/LevelBuilder.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "board/BoardBuilder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/DoorBuilder.h"
#include "content/LevelPrefabs.h"
#include "content/LevelRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "interface/ResetManager.h"
#include "interface/UIMessage.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/Lever.h"
#include "mechanisms/MultiGroundButtonEvent.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;

// How high a rune hangs over its pad.
constexpr float kRuneHeight = 1.6f;

// The sounds of the board's mechanisms, unless the level names its own.
constexpr const char* kPadOnSound = "event:/SFX/InGame/Pad On";
constexpr const char* kPadOffSound = "event:/SFX/InGame/Pad Off";
constexpr const char* kRuneHitSound = "event:/SFX/InGame/Rune Hit";
constexpr const char* kCheckpointCompleteSound = "event:/SFX/InGame/Checkpoint Complete";

void Sound(GroundButton& pad, const std::string& on = {}, const std::string& off = {}) {
    pad.onSound = on.empty() ? kPadOnSound : on;
    pad.offSound = off.empty() ? kPadOffSound : off;
}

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
        if (!Events(*managers.checkpoints, error) || !Buttons(*managers.checkpoints, error)) return false;
        if (!Characters(*managers.party, error)) return false;
        GameManager* game = GameManager::Instance();
        // The level the game has loaded, whichever way it was opened; a level
        // outside the numbered ones is none, so no progress is kept for it.
        if (game) {
            int world = 0;
            int number = 0;
            if (!LevelNumbers(level_.scene, world, number)) world = number = 0;
            game->loadedWorld = world;
            game->loadedLevel = number;
        }
        const size_t current =
            game && game->CurrentCheckpoint > 0 ? static_cast<size_t>(game->CurrentCheckpoint) : 0;
        // A stage per checkpoint, and the view of the door once it opens.
        const size_t stages = level_.checkpoints.size() + (level_.door ? 1 : 0);
        managers.party->camera = &BuildCameras(level_.cameras, bounds_, stages, current);
        // Started last: the party's reset and first restore point come after
        // the checkpoints have taken their states (a passed section's
        // combined event empties the current restore points).
        managers.root->AddComponent<ResetManager>();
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
            BoardBuilder::TileDesign design;
            design.options.clear();
            for (const LadderEnd& end : ends_[tile.id])
                design.options.push_back(end.top ? TileType::LadderTop : TileType::LadderBottom);
            design.options.push_back(tile.kind);
            static_cast<TileSettings&>(design) = tile;
            design.yaw = tile.yaw;
            design.parent = &root;
            design.name = tile.id;
            design.laserPlatforms = true;
            WaypointGlobals& globals = board_.Tile(tile.at, design);
            if (auto* platform = globals.gameObject().GetComponent<LaserPlatform>())
                platforms_.push_back({platform, tile.checkpoint});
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

    // The checkpoint of a mode: the door's, a rune checkpoint or a basic one.
    static Checkpoint& MakeCheckpoint(GameObject& object, Checkpoint::CheckpointModes mode) {
        switch (mode) {
            case Checkpoint::CheckpointModes::exitDoor:
                return object.AddComponent<CheckpointDoor>();
            case Checkpoint::CheckpointModes::runes:
                return object.AddComponent<CheckpointRunes>();
            case Checkpoint::CheckpointModes::basic:
                break;
        }
        return object.AddComponent<Checkpoint>();
    }

    // A pad's animation, unless its tile's object runs one already.
    static void Animate(GameObject& object, const char* controller) {
        if (!object.GetComponent<Animator>()) object.AddComponent<Animator>().controller = controller;
    }

    // Character n's rune over its pad, flying to `target`: the rune's object
    // holds a frame and, in it, the spinning part.
    void AddRune(CheckpointRunes& checkpoint, int n, WaypointGlobals& tile, GroundButtonCheckpoint& pad,
                 const glm::vec3& target) {
        GameObject& object = GameObject::Create("Rune " + std::to_string(n), &checkpoint.gameObject());
        object.SetPosition(tile.gameObject().position() + glm::vec3(0, kRuneHeight, 0));
        GameObject::Create("Spinner", &GameObject::Create("Frame", &object));
        object.AddComponent<Animator>().controller = "Rune";
        Rune& rune = object.AddComponent<Rune>();
        rune.player = n;
        rune.myButton = &pad;
        rune.myWaypoint = tile.gameObject().GetComponent<Waypoint>();
        rune.hitWallSound = kRuneHitSound;
        GameObject& mark = GameObject::Create("Rune target " + std::to_string(n), &checkpoint.gameObject());
        mark.SetPosition(target);
        mark.AddComponent<RuneTarget>().myParent = &rune;
        rune.runeTarget = &mark;
        pad.rune = &rune;
        checkpoint.runes.emplace_back(&rune);
    }

    // The messages shown when the checkpoint becomes active, each on an object of its own.
    static void AddMessages(Checkpoint& checkpoint, const std::vector<MessageBlueprint>& messages) {
        for (size_t m = 0; m < messages.size(); ++m) {
            const MessageBlueprint& blueprint = messages[m];
            GameObject& object = GameObject::Create("Message " + std::to_string(m), &checkpoint.gameObject());
            UIMessage& message = object.AddComponent<UIMessage>();
            message.messageType = blueprint.messageType;
            message.player = blueprint.player;
            message.messageKey = blueprint.messageKey;
            message.canMovePlayersWhileActive = blueprint.canMovePlayersWhileActive;
            message.canSwitchPlayersWhileActive = Players::None;
            for (int who : blueprint.canSwitchPlayersWhileActive)
                message.canSwitchPlayersWhileActive =
                    message.canSwitchPlayersWhileActive | static_cast<Players>(1 << who);
            message.appearDelay = blueprint.appearDelay;
            message.dismissAfterTime = blueprint.dismissAfterTime;
            message.dismissDelay = blueprint.dismissDelay;
            checkpoint.messages.emplace_back(&message);
        }
    }

    // Each checkpoint tile gets the pad of its character (a door pad on the
    // door's checkpoint); a rune checkpoint gets its runes and their targets,
    // but for the level start, which is never solved.
    bool Checkpoints(CheckpointManager& manager, std::string& error) {
        for (size_t i = 0; i < level_.checkpoints.size(); ++i) {
            const CheckpointBlueprint& blueprint = level_.checkpoints[i];
            GameObject& object = GameObject::Create("Checkpoint " + std::to_string(i), &manager.gameObject());
            Checkpoint& checkpoint = MakeCheckpoint(object, blueprint.mode);
            checkpoint.checkpointMode = blueprint.mode;
            checkpoint.AutoActivateCheckpointButtons = blueprint.autoActivateButtons;
            auto* runes = i > 0 ? dynamic_cast<CheckpointRunes*>(&checkpoint) : nullptr;
            if (runes) runes->checkpointComplete = kCheckpointCompleteSound;
            for (size_t n = 0; n < blueprint.tiles.size(); ++n) {
                WaypointGlobals* tile = TileNamed(blueprint.tiles[n], error);
                if (!tile) return false;
                const int character = static_cast<int>(n) + 1;
                GroundButton* pad = nullptr;
                if (blueprint.mode == Checkpoint::CheckpointModes::exitDoor) {
                    pad = &board_.Button<GroundButtonDoor>(*tile, character);
                } else {
                    auto& runePad = board_.Button<GroundButtonCheckpoint>(*tile, character);
                    if (runes) AddRune(*runes, character, *tile, runePad, blueprint.runeTargets[n]);
                    pad = &runePad;
                }
                pad->myCheckpoint = &checkpoint;
                Sound(*pad);
                Animate(tile->gameObject(), "GroundButton");
                checkpoint.waypoints.emplace_back(tile->gameObject().GetComponent<Waypoint>());
            }
            AddMessages(checkpoint, blueprint.messages);
            manager.checkpoints.emplace_back(&checkpoint);
            if (auto* exit = dynamic_cast<CheckpointDoor*>(&checkpoint);
                exit && level_.door && i + 1 == level_.checkpoints.size())
                BuildDoor(*level_.door, *exit);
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

    // A checkpoint of the registry by its index, which the blueprint checked.
    static Checkpoint* CheckpointAt(CheckpointManager& manager, int index) {
        if (index < 0 || static_cast<size_t>(index) >= manager.checkpoints.size()) return nullptr;
        return manager.checkpoints[static_cast<size_t>(index)].get();
    }

    // Combined events under a "Mechanisms" object; an action that switches
    // links drives a LeverControlled of its own with the ladders' and portals' options.
    bool Events(CheckpointManager& manager, std::string& error) {
        if (level_.events.empty()) return true;
        GameObject& root = GameObject::Create("Mechanisms");
        for (size_t i = 0; i < level_.events.size(); ++i) {
            const EventBlueprint& blueprint = level_.events[i];
            GameObject& object = GameObject::Create("Event " + std::to_string(i), &root);
            MultiGroundButtonEvent& event = object.AddComponent<MultiGroundButtonEvent>();
            event.myCheckpoint = CheckpointAt(manager, blueprint.checkpoint);
            for (size_t a = 0; a < blueprint.actions.size(); ++a) {
                const EventActionBlueprint& action = blueprint.actions[a];
                GroundButtonEvent& step = event.Actions.emplace_back();
                step.action = action.action;
                step.waitBeforeAction = action.waitBeforeAction;
                step.checkpoint = CheckpointAt(manager, action.checkpoint);
                if (action.action != GroundButtonEvent::AvailableActions::LeverControlledAction) continue;
                GameObject& switched = GameObject::Create("Action " + std::to_string(a), &object);
                LeverControlled& controlled = switched.AddComponent<LeverControlled>();
                controlled.enableDelay = action.enableDelay;
                for (int ladder : action.ladders) {
                    const LinkBlueprint& link = level_.ladders[static_cast<size_t>(ladder)];
                    if (!TileNamed(link.first, error) || !TileNamed(link.second, error)) return false;
                    for (const auto& [id, option] :
                         {std::pair{link.first, LadderOption(link.first, static_cast<size_t>(ladder))},
                          std::pair{link.second, LadderOption(link.second, static_cast<size_t>(ladder))}})
                        if (option) controlled.enableLinks.emplace_back(option);
                }
                for (int portal : action.portals) {
                    const LinkBlueprint& pair = level_.portals[static_cast<size_t>(portal)];
                    for (const std::string& doorway : {pair.first, pair.second}) {
                        WaypointGlobals* tile = TileNamed(doorway, error);
                        if (!tile) return false;
                        for (Waypoint* option : tile->gameObject().GetComponents<Waypoint>())
                            if (option->Is(TileType::PortalDoor)) controlled.enableLinks.emplace_back(option);
                        GameObject* inner = tile->gameObject().GetChild(0);
                        if (Waypoint* option = inner ? inner->GetComponent<Waypoint>() : nullptr)
                            controlled.enableLinks.emplace_back(option);
                    }
                }
                step.leverControlled = &controlled;
            }
            events_.push_back(&event);
        }
        return true;
    }

    bool Buttons(CheckpointManager& manager, std::string& error) {
        for (const ButtonBlueprint& blueprint : level_.buttons) {
            WaypointGlobals* tile = TileNamed(blueprint.tile, error);
            if (!tile) return false;
            // A moveable button without moveables: it wakes with its section and goes dark when it completes.
            GroundButton& button = board_.Button<GroundButtonMoveable>(*tile, blueprint.player);
            button.oneWay = blueprint.oneWay;
            button.releaseDelay = blueprint.releaseDelay;
            Sound(button, blueprint.onSound, blueprint.offSound);
            button.myCheckpoint = CheckpointAt(manager, blueprint.checkpoint);
            if (blueprint.event >= 0 && static_cast<size_t>(blueprint.event) < events_.size())
                button.multiGroundButtonEvent = events_[static_cast<size_t>(blueprint.event)];
            Animate(tile->gameObject(), "GroundButton");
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
    std::vector<MultiGroundButtonEvent*> events_;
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
