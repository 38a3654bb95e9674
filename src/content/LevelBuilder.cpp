#include "content/LevelBuilder.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "board/BoardBuilder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/DoorBuilder.h"
#include "content/LevelPrefabs.h"
#include "content/LevelRegistry.h"
#include "content/MechanismBuilder.h"
#include "content/TutorialBuilder.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "flow/GameManager.h"
#include "interface/AutoActions.h"
#include "interface/CameraUI.h"
#include "interface/MessagePopUp.h"
#include "interface/ResetManager.h"
#include "interface/TutorialMessage.h"
#include "interface/UIMessage.h"
#include "mechanisms/BoostChainArrow.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/LaserPlatform.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "services/TurnOnObjects.h"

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

// A laser bridge's beam runs just over its tile, from the near edge; the
// beams of a bridge start their runs this far apart per tile (a fraction of a run).
constexpr float kBeamLift = 0.06f;
constexpr float kBeamStagger = 0.3f;
// A ladder middle is tapped on the ladder between its ends, clear of both ends' tiles.
constexpr float kMiddleWidth = 0.6f;
constexpr float kMiddleDepth = 0.15f;
constexpr float kMiddleClearance = 0.3f;
// A pot is tapped on a box around it, on the pots' layer.
const glm::vec3 kPotBox{0.5f, 0.6f, 0.5f};
// A hint arrow hangs this high over its tile, above a character standing there.
constexpr float kArrowHeight = 1.5f;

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
        mechanismsRoot_ = &GameObject::Create("Mechanisms");
        mechanisms_.emplace(level_, *mechanismsRoot_);
        FindLadderEnds();
        mechanisms_->BuildMoveables();
        BuildTiles();
        if (!Link(error) || !Portals(error)) return false;
        if (!Bridges(error) || !LadderMiddles(error)) return false;
        LaserBeams();
        BuildPots();
        BuildBlockers();
        if (!Checkpoints(*managers.checkpoints, error)) return false;
        lookup_ = Lookup(*managers.checkpoints);
        mechanisms_->Finish(lookup_);
        Events(*managers.checkpoints);
        if (!Buttons(*managers.checkpoints, error)) return false;
        if (!Characters(*managers.party, error)) return false;
        mechanisms_->HideStartHidden(lookup_);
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
        BuildTutorials(level_, Site());
        BuildAutoActions();
        return true;
    }

    // The booth's script, asleep on a hidden object until a booth plays the
    // level (ExhibitorBooth shows it), its steps' tiles and pieces found.
    void BuildAutoActions() {
        if (!level_.autoActions) return;
        const AutoActionsBlueprint& blueprint = *level_.autoActions;
        GameObject& object = GameObject::Create("AutoActions");
        object.SetActive(false);
        AutoActions& script = object.AddComponent<AutoActions>();
        script.changeWalkSpeed = blueprint.changeWalkSpeed;
        script.overrideGameManagerSettings = blueprint.overrideGameManagerSettings;
        script.useWalkTargets = blueprint.useWalkTargets;
        script.useLevelFadeIn = blueprint.useLevelFadeIn;
        script.useCharacterHighlighting = blueprint.useCharacterHighlighting;
        script.useCharacterFakeLighting = blueprint.useCharacterFakeLighting;
        script.buttonsAlwaysOn = blueprint.buttonsAlwaysOn;
        script.turnPlayersOffInstantly = blueprint.turnPlayersOffInstantly;
        for (const AutoActionBlueprint& step : blueprint.Actions) {
            AutoAction action;
            action.waitBeforeAction = step.waitBeforeAction;
            action.autoAction = step.autoAction;
            action.targetCharacter = step.targetCharacter;
            if (auto tile = tiles_.find(step.targetWaypoint); tile != tiles_.end())
                action.targetWaypoint = tile->second->gameObject().GetComponent<Waypoint>();
            if (!step.doorPiece.empty()) action.doorPiece = FindDoorPiece(step.doorPiece);
            script.Actions.push_back(action);
        }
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
            GameObject* carrier = mechanisms_->ParentOf(tile.id);
            design.parent = carrier ? carrier : &root;
            design.moveable = mechanisms_->CarrierOf(tile.id);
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
            const BlockerBlueprint& design = level_.blockers[i];
            GameObject& blocker = board_.Blocker(design.center, design.size);
            blocker.SetName(design.id.empty() ? "Blocker " + std::to_string(i) : design.id);
            blocker.SetParent(&root);
            if (!design.id.empty()) walls_[design.id] = &blocker;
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
    void AddMessages(Checkpoint& checkpoint, const std::vector<MessageBlueprint>& messages) {
        for (size_t m = 0; m < messages.size(); ++m)
            checkpoint.messages.emplace_back(
                &MakeMessage(messages[m], checkpoint.gameObject(), "Message " + std::to_string(m)));
    }

    // A message under parent, with its arrows; a tutorial's with its overlay.
    UIMessage& MakeMessage(const MessageBlueprint& blueprint, GameObject& parent, const std::string& name) {
        GameObject& object = GameObject::Create(name, &parent);
        UIMessage& message = object.AddComponent<UIMessage>();
        message.messageType = blueprint.messageType;
        message.player = blueprint.player;
        message.messageKey = blueprint.messageKey;
        message.canMovePlayersWhileActive = blueprint.canMovePlayersWhileActive;
        message.canSwitchPlayersWhileActive = PlayersOf(blueprint.canSwitchPlayersWhileActive);
        message.canMovePlayersOnClose = blueprint.canMovePlayersOnClose;
        message.canSwitchPlayersOnClose = PlayersOf(blueprint.canSwitchPlayersOnClose);
        message.appearDelay = blueprint.appearDelay;
        message.dismissAfterTime = blueprint.dismissAfterTime;
        message.dismissDelay = blueprint.dismissDelay;
        message.audioClip = blueprint.audioClip;
        AddArrows(message, blueprint.arrows);
        if (blueprint.messageType == UIMessage::MessageTypes::Tutorial)
            if (CameraUI* ui = Engine::Current().FindObjectOfType<CameraUI>(true))
                message.tutorialMessage = &BuildTutorialOverlay(*ui, blueprint.messageKey);
        return message;
    }

    static Players PlayersOf(const std::vector<int>& numbers) {
        Players set = Players::None;
        for (int who : numbers) set = set | static_cast<Players>(1 << who);
        return set;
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

    // What the mechanisms take from the level as it is built.
    TutorialSite Site() {
        TutorialSite site;
        site.tile = lookup_.tile;
        site.pot = [](const std::string& id) -> Breakable* {
            for (Breakable* pot : Engine::Current().FindObjectsOfType<Breakable>(true))
                if (pot->gameObject().name() == id) return pot;
            return nullptr;
        };
        site.lever = [this](const std::string& id) -> Lever* {
            WaypointGlobals* tile = lookup_.tile(id);
            return tile ? tile->gameObject().GetComponent<Lever>() : nullptr;
        };
        site.moveable = [this](const std::string& id) { return mechanisms_->MoveableNamed(id); };
        site.checkpoint = lookup_.checkpoint;
        site.message = [this](const MessageBlueprint& blueprint, GameObject& parent,
                              const std::string& name) -> UIMessage& {
            return MakeMessage(blueprint, parent, name);
        };
        return site;
    }

    MechanismLookup Lookup(CheckpointManager& manager) {
        MechanismLookup lookup;
        lookup.tile = [this](const std::string& id) -> WaypointGlobals* {
            auto it = tiles_.find(id);
            return it == tiles_.end() ? nullptr : it->second;
        };
        lookup.wall = [this](const std::string& id) -> GameObject* {
            auto it = walls_.find(id);
            return it == walls_.end() ? nullptr : it->second;
        };
        lookup.checkpoint = [&manager](int index) { return CheckpointAt(manager, index); };
        lookup.makeSwitch = [this](const SwitchBlueprint& targets, GameObject& parent,
                                   const std::string& name) -> LeverControlled& {
            return MakeSwitch(targets, parent, name);
        };
        return lookup;
    }

    // A LeverControlled on its own object: the ladders' and portals' options
    // it opens, the objects it shows and the walls it sinks.
    LeverControlled& MakeSwitch(const SwitchBlueprint& targets, GameObject& parent, const std::string& name) {
        GameObject& switched = GameObject::Create(name, &parent);
        LeverControlled& controlled = switched.AddComponent<LeverControlled>();
        controlled.enableDelay = targets.enableDelay;
        for (int ladder : targets.ladders) {
            const LinkBlueprint& link = level_.ladders[static_cast<size_t>(ladder)];
            for (const std::string& end : {link.first, link.second})
                if (tiles_.contains(end))
                    if (Waypoint* option = LadderOption(end, static_cast<size_t>(ladder)))
                        controlled.enableLinks.emplace_back(option);
        }
        for (int portal : targets.portals) {
            const LinkBlueprint& pair = level_.portals[static_cast<size_t>(portal)];
            for (const std::string& doorway : {pair.first, pair.second}) {
                auto it = tiles_.find(doorway);
                if (it == tiles_.end()) continue;
                GameObject& tile = it->second->gameObject();
                for (Waypoint* option : tile.GetComponents<Waypoint>())
                    if (option->Is(TileType::PortalDoor)) controlled.enableLinks.emplace_back(option);
                GameObject* inner = tile.GetChild(0);
                if (Waypoint* option = inner ? inner->GetComponent<Waypoint>() : nullptr)
                    controlled.enableLinks.emplace_back(option);
            }
        }
        mechanisms_->AddTargets(controlled, targets, lookup_);
        return controlled;
    }

    // Combined events under the "Mechanisms" object; an action that switches
    // drives a LeverControlled of its own, one that animates a sinking wall's animator.
    void Events(CheckpointManager& manager) {
        for (size_t i = 0; i < level_.events.size(); ++i) {
            const EventBlueprint& blueprint = level_.events[i];
            GameObject& object = GameObject::Create("Event " + std::to_string(i), mechanismsRoot_);
            MultiGroundButtonEvent& event = object.AddComponent<MultiGroundButtonEvent>();
            event.myCheckpoint = CheckpointAt(manager, blueprint.checkpoint);
            for (size_t a = 0; a < blueprint.actions.size(); ++a) {
                const EventActionBlueprint& action = blueprint.actions[a];
                GroundButtonEvent& step = event.Actions.emplace_back();
                step.action = action.action;
                step.waitBeforeAction = action.waitBeforeAction;
                step.checkpoint = CheckpointAt(manager, action.checkpoint);
                if (action.action == GroundButtonEvent::AvailableActions::TriggerAnimator)
                    step.anim = mechanisms_->WallAnimator(action.wall);
                if (action.action == GroundButtonEvent::AvailableActions::LeverControlledAction)
                    step.leverControlled = &MakeSwitch(action, object, "Action " + std::to_string(a));
            }
            events_.push_back(&event);
        }
    }

    bool Buttons(CheckpointManager& manager, std::string& error) {
        for (const ButtonBlueprint& blueprint : level_.buttons) {
            WaypointGlobals* tile = TileNamed(blueprint.tile, error);
            if (!tile) return false;
            // A moveable button: it wakes with its section, drives what it
            // controls, and goes dark when its section is solved.
            GroundButtonMoveable& button = board_.Button<GroundButtonMoveable>(*tile, blueprint.player);
            button.oneWay = blueprint.oneWay;
            button.releaseDelay = blueprint.releaseDelay;
            Sound(button, blueprint.onSound, blueprint.offSound);
            button.myCheckpoint = CheckpointAt(manager, blueprint.checkpoint);
            if (blueprint.event >= 0 && static_cast<size_t>(blueprint.event) < events_.size())
                button.multiGroundButtonEvent = events_[static_cast<size_t>(blueprint.event)];
            for (const ButtonControlBlueprint& design : blueprint.controlledByMe) {
                ControlledByGroundButton& entry = button.controlledByMe.emplace_back();
                entry.moveable = mechanisms_->MoveableNamed(design.moveable);
                entry.moveDirection = design.moveDirection;
                entry.animator = mechanisms_->WallAnimator(design.wall);
                entry.offsetOnStart = design.offsetOnStart;
                entry.onDelay = design.onDelay;
                entry.offDelay = design.offDelay;
            }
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

    // The small mechanisms.

    // A bridge tile goes under an object of its own that holds its
    // CollapseBridge; the tile collapses by its own animation.
    bool Bridges(std::string& error) {
        for (const BridgeBlueprint& blueprint : level_.bridges) {
            WaypointGlobals* tile = TileNamed(blueprint.tile, error);
            WaypointGlobals* start = TileNamed(blueprint.ends[0], error);
            WaypointGlobals* end = TileNamed(blueprint.ends[1], error);
            if (!tile || !start || !end) return false;
            GameObject& object = tile->gameObject();
            GameObject& holder = GameObject::Create(blueprint.tile + " bridge", object.parent());
            holder.SetPositionAndRotation(object.position(), object.rotation());
            object.SetParent(&holder, true);
            CollapseBridge& bridge = holder.AddComponent<CollapseBridge>();
            bridge.waypointStart = start->gameObject().GetComponent<Waypoint>();
            bridge.waypointEnd = end->gameObject().GetComponent<Waypoint>();
            bridge.stopTarget = bridge.waypointEnd;
            Animator& animator = object.AddComponent<Animator>();
            animator.controller = "CollapseBridge";
            if (Waypoint* option = object.GetComponent<Waypoint>()) option->activatedAnimator = &animator;
        }
        return true;
    }

    // A ladder middle: an upright tile against the ladder that no path
    // enters, tapped to climb to the ladder's top or down to its foot.
    bool LadderMiddles(std::string& error) {
        if (level_.ladderMiddles.empty()) return true;
        GameObject& root = GameObject::Create("LadderMiddles");
        for (const LadderMiddleBlueprint& blueprint : level_.ladderMiddles) {
            const LinkBlueprint& ladder = level_.ladders[blueprint.ladder];
            WaypointGlobals* a = TileNamed(ladder.first, error);
            WaypointGlobals* b = TileNamed(ladder.second, error);
            if (!a || !b) return false;
            const bool firstIsFoot = a->gameObject().position().y < b->gameObject().position().y;
            Waypoint* foot = LadderOption(firstIsFoot ? ladder.first : ladder.second, blueprint.ladder);
            Waypoint* top = LadderOption(firstIsFoot ? ladder.second : ladder.first, blueprint.ladder);
            if (!foot || !top) {
                error = "ladder " + std::to_string(blueprint.ladder) + " has no options on its tiles";
                return false;
            }
            BoardBuilder::TileDesign design;
            design.options = {TileType::LadderMiddle};
            design.walkable = false;
            design.yaw = blueprint.yaw;
            design.parent = &root;
            design.name = blueprint.id;
            WaypointGlobals& tile = board_.Tile(blueprint.at, design);
            if (BoxCollider* box = tile.GetComponent<BoxCollider>()) {
                box->size = {kMiddleWidth, blueprint.span - 2 * kMiddleClearance, kMiddleDepth};
                box->center = glm::vec3(0);
            }
            LadderMiddle& middle = tile.gameObject().AddComponent<LadderMiddle>();
            middle.upperWaypoint = top;
            middle.lowerWaypoint = foot;
        }
        return true;
    }

    // Each laser bridge tile opens by its own animation and carries its beam as
    // its first child, running along the bridge.
    void LaserBeams() {
        for (const TileBlueprint& blueprint : level_.tiles) {
            if (blueprint.kind != TileType::LaserBridge) continue;
            GameObject& object = tiles_[blueprint.id]->gameObject();
            LaserPlatform* platform = object.GetComponent<LaserPlatform>();
            if (!platform) continue;
            Animator& animator = object.AddComponent<Animator>();
            animator.controller = "LaserPlatform";
            platform->activatedAnimator = &animator;

            const glm::vec3 along = BridgeAxis(blueprint);
            GameObject& beam = GameObject::Create(blueprint.id + " beam", &object);
            beam.SetSiblingIndex(0);
            beam.SetPositionAndRotation(blueprint.at - along * 0.5f + glm::vec3(0, kBeamLift, 0),
                                        math::LookRotation(along));
            beam.AddComponent<Animator>().controller = "LaserBridge";
            LaserBridge& bridge = beam.AddComponent<LaserBridge>();
            bridge.player = blueprint.playerSpecificTile;
            const float run = kBeamStagger * (blueprint.at.x + blueprint.at.z);
            bridge.startDelay = run - std::floor(run);
        }
    }

    // A laser bridge runs along x when a tile stands beside it on x, else along z.
    glm::vec3 BridgeAxis(const TileBlueprint& laser) const {
        for (const TileBlueprint& other : level_.tiles)
            if (std::fabs(std::fabs(other.at.x - laser.at.x) - 1) < 0.01f &&
                std::fabs(other.at.z - laser.at.z) < 0.01f && std::fabs(other.at.y - laser.at.y) < 0.5f)
                return {1, 0, 0};
        return {0, 0, 1};
    }

    // Pots under a "Pots" object, each on the pots' layer with its whole pot,
    // its shards (hidden) and, holding a collectable, the sparkle of its
    // finding (hidden). A pot that rides a tile goes under it as the level
    // wakes, where it stands, and moves with it from then on.
    void BuildPots() {
        if (level_.pots.empty()) return;
        GameObject& root = GameObject::Create("Pots");
        int layer = Layers::NameToLayer("Pots");
        if (layer < 0) {
            Log::Line("Level: no layer is named \"Pots\"; the pots take layer 0");
            layer = 0;
        }
        Reparent* riders = nullptr;
        for (const PotBlueprint& blueprint : level_.pots) {
            GameObject& object = GameObject::Create(blueprint.id, &root);
            object.SetPositionAndRotation(blueprint.at, math::Euler({0, blueprint.yaw, 0}));
            object.SetLayer(layer);
            BoxCollider& box = object.AddComponent<BoxCollider>();
            box.size = kPotBox;
            box.center = {0, kPotBox.y / 2, 0};
            Breakable& pot = object.AddComponent<Breakable>();
            pot.hasCollectable = blueprint.hasCollectable;
            pot.ID = blueprint.ID;
            pot.smashSound = blueprint.smashSound;
            pot.shinySound = blueprint.shinySound;
            pot.triggersAchievement = blueprint.triggersAchievement;
            pot.achievement = blueprint.achievement;
            pot.collectionDelay = blueprint.collectionDelay;
            pot.normalObject = &GameObject::Create("Whole", &object);
            GameObject& shards = GameObject::Create("Shards", &object);
            shards.SetActive(false);
            pot.smashedObject = &shards;
            if (blueprint.hasCollectable) {
                GameObject& sparkle = GameObject::Create("Sparkle", &object);
                sparkle.SetActive(false);
                pot.particles = &sparkle;
            }
            if (auto tile = tiles_.find(blueprint.ridesOn); tile != tiles_.end()) {
                if (!riders) riders = &root.AddComponent<Reparent>();
                riders->reparentList.push_back({&object, &tile->second->gameObject()});
            }
        }
    }

    // A message's hint arrows, each over its tile and after the one before it.
    void AddArrows(UIMessage& message, const std::vector<ArrowBlueprint>& arrows) {
        BoostChainArrow* previous = nullptr;
        for (size_t a = 0; a < arrows.size(); ++a) {
            const ArrowBlueprint& blueprint = arrows[a];
            auto tile = tiles_.find(blueprint.tile);
            if (tile == tiles_.end()) continue;
            GameObject& object = GameObject::Create("Arrow " + std::to_string(a), &message.gameObject());
            object.SetPosition(tile->second->gameObject().position() + glm::vec3(0, kArrowHeight, 0));
            object.AddComponent<Animator>().controller = "BoostChainArrow";
            BoostChainArrow& arrow = object.AddComponent<BoostChainArrow>();
            arrow.previousArrow = previous;
            arrow.targetWaypoint = tile->second;
            arrow.playerRequired = blueprint.playerRequired;
            message.boostChainArrows.emplace_back(&arrow);
            previous = &arrow;
        }
    }

    const LevelBlueprint& level_;
    BoardBuilder board_;
    std::map<std::string, std::vector<LadderEnd>> ends_;
    std::map<std::string, WaypointGlobals*> tiles_;
    std::vector<std::pair<LaserPlatform*, int>> platforms_;
    std::vector<MultiGroundButtonEvent*> events_;
    std::map<std::string, GameObject*> walls_;  // wall id -> its blocker object
    GameObject* mechanismsRoot_ = nullptr;
    MechanismLookup lookup_;
    std::optional<MechanismBuilder> mechanisms_;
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
