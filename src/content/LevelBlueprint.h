// LevelBlueprint: a level as its designer writes it — tiles (one by one or as a
// height map), ladders, portals, blockers, checkpoints with their runes and
// messages, ground buttons and their combined events, camera positions, the
// door, and the small mechanisms (collapsing bridges, ladder middles, pots,
// hint arrows) — and the loader that reads a level file and reports
// everything wrong with it.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "board/Waypoint.h"
#include "content/AutoActionsBlueprint.h"
#include "content/DoorBlueprint.h"
#include "content/MechanismBlueprint.h"
#include "content/MessageBlueprint.h"
#include "content/TutorialBlueprint.h"
#include "engine/core/ContentProblem.h"
#include "interface/UIMessage.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "services/AchievementManager.h"

namespace trio {

class Fields;

// A tile: where a character stands, its kind and the settings of its tile
// record. Ladders and portals add their own options to their tiles.
struct TileBlueprint : TileSettings {
    std::string id;
    glm::vec3 at{0};
    Waypoint::TileType kind = Waypoint::TileType::Generic;
    float yaw = 0;  // degrees about the vertical axis
    // A laser bridge's section: the index of the checkpoint whose laser
    // platforms it joins; -1 for the first checkpoint played for.
    int checkpoint = -1;
    std::string note;  // for the designer; the game ignores it

    void Describe(Fields& f);
};

// Two tiles joined both ways: a ladder (its lower end is the foot) or a portal
// pair (each tile is a doorway).
struct LinkBlueprint {
    std::string first;
    std::string second;
    bool active = true;
};

// A wall or other geometry that separates tiles: a box on the blocker layer.
// Mechanisms name a wall by its id: to show it, sink it or raise it.
struct BlockerBlueprint {
    glm::vec3 center{0};
    glm::vec3 size{1};
    std::string id;
    bool active = true;  // it stands when the level starts
};

// A checkpoint: three tiles, the first character 1's, the second character 2's,
// the third character 3's, each with its character's pad (a door pad on the
// door's checkpoint). The first checkpoint of a level holds the start tiles.
// A rune checkpoint's runes hang over its pads and fly to runeTargets.
struct CheckpointBlueprint {
    Checkpoint::CheckpointModes mode = Checkpoint::CheckpointModes::runes;
    std::array<std::string, 3> tiles;
    std::array<glm::vec3, 3> runeTargets{};
    bool autoActivateButtons = true;
    std::vector<MessageBlueprint> messages;
    // The designer's count of the fewest moves that solve the section ending
    // here (0: none given); `trio solve` fails on a shorter way.
    int fewestMoves = 0;
    // The section ending here shows mechanisms and is never meant to be
    // solved: `trio solve` leaves it alone.
    bool showcase = false;
};

// A ground button on a tile: pressed by `player` (0 anyone), belonging to the
// section of checkpoint `checkpoint`, taking part in combined event `event`.
struct ButtonBlueprint {
    std::string tile;
    int player = 0;
    bool oneWay = false;
    float releaseDelay = 0;
    std::string onSound;
    std::string offSound;
    int checkpoint = -1;  // -1: the first checkpoint played for
    int event = -1;       // -1: none
    std::vector<ButtonControlBlueprint> controlledByMe;
    std::string note;

    void Describe(Fields& f);
};

// One action of a combined event: highlight a checkpoint's pads, switch
// ladders, portals, objects and sinking walls on (a LeverControlled without a
// lever; the targets are the SwitchBlueprint's), or sink a wall (TriggerAnimator).
struct EventActionBlueprint : SwitchBlueprint {
    GroundButtonEvent::AvailableActions action =
        GroundButtonEvent::AvailableActions::HighlightCheckpointButtons;
    float waitBeforeAction = 0;
    int checkpoint = -1;  // HighlightCheckpointButtons: whose pads
    std::string wall;     // TriggerAnimator: the wall that sinks

    void Describe(Fields& f);
};

// A combined event: it fires once when all the buttons that name it are held.
struct EventBlueprint {
    int checkpoint = -1;  // its section; -1: the first checkpoint played for
    std::vector<EventActionBlueprint> actions;
    std::string note;

    void Describe(Fields& f);
};

// A camera position: the point it frames and the view of it, for landscape
// screens at `distance` and for portrait screens at `portraitDistance`.
struct CameraBlueprint {
    glm::vec3 at{0};
    float yaw = 45;    // degrees about the vertical axis
    float pitch = 35;  // degrees down from the horizon
    float distance = 20;
    float portraitDistance = 28;
    float timeToNext = 4.5f;  // seconds of the move that leaves this position
    float FOV = 26;           // horizontal field of view, degrees
    std::string note;

    void Describe(Fields& f);
};

// A collapsing bridge: a tile between two tiles at its ends, side by side
// with it, that gives way under the first character to cross it. A character
// left standing on it walks off to the end it was heading for (at first the
// second end).
struct BridgeBlueprint {
    std::string tile;
    std::array<std::string, 2> ends;
};

// The middle of a ladder that climbs two levels or more: a tile of its own
// against the ladder, halfway up, that a tap turns into the ladder's top (for
// a character at its foot's height) or its foot (any other).
struct LadderMiddleBlueprint {
    std::string id;
    size_t ladder = 0;  // index into the level's ladders
    glm::vec3 at{0};    // where it stands: the middle of the ladder's face
    float yaw = 0;      // degrees: its face turned towards the ladder's foot
    float span = 0;     // the height of the ladder between its two ends
};

// A pot a tap breaks, that may hold one of the level's collectables.
struct PotBlueprint {
    std::string id;
    glm::vec3 at{0};  // where it stands
    float yaw = 0;
    bool hasCollectable = false;
    int ID = 0;  // which of the level's collectables, numbered from 0
    std::string smashSound = "event:/SFX/InGame/Pot Smash";
    std::string shinySound = "event:/SFX/InGame/Collectable Shine";
    bool triggersAchievement = false;
    AchievementTypes achievement = AchievementTypes::NearSighted;
    float collectionDelay = 0;
    // The tile it stands on and rides with, when that tile moves (a raft, a pan).
    std::string ridesOn;
    std::string note;

    void Describe(Fields& f);
};

// A whole level, checked: every id it names exists and every value is in range.
struct LevelBlueprint {
    std::string scene;  // the file's name without ".json"
    std::string title;
    float playerSpeed = 3.5f;
    std::vector<TileBlueprint> tiles;  // the floor's first, row by row, then the tiles list's
    std::vector<LinkBlueprint> ladders;
    std::vector<LinkBlueprint> portals;
    std::vector<BlockerBlueprint> blockers;
    std::vector<CheckpointBlueprint> checkpoints;
    std::vector<ButtonBlueprint> buttons;
    std::vector<EventBlueprint> events;
    std::vector<CameraBlueprint> cameras;
    // The door of the last checkpoint, when that is the door's (as written,
    // or a door without pieces when the file has none).
    std::optional<DoorBlueprint> door;
    std::vector<BridgeBlueprint> bridges;
    std::vector<LadderMiddleBlueprint> ladderMiddles;
    std::vector<PotBlueprint> pots;
    // How many collectables its pots hold (their IDs run from 0 to one less).
    int collectables = 0;
    MechanismsBlueprint mechanisms;
    TutorialsBlueprint tutorials;
    std::vector<StuckBlueprint> stuck;
    // How a booth plays the level by itself, when the level says.
    std::optional<AutoActionsBlueprint> autoActions;

    // The tile with this id; nullptr when there is none.
    const TileBlueprint* FindTile(std::string_view id) const;
};

struct LevelLoad {
    LevelBlueprint level;
    std::vector<ContentProblem> problems;

    bool ok() const { return problems.empty(); }
};

// Reads and checks a level from its JSON, reporting every problem it finds;
// on any problem the level is not fit to build. The file the problems name,
// without ".json", names the scene.
LevelBlueprint ReadLevel(const Json& root, ContentProblems& problems);
// The same from its text. `file` names it in problems.
LevelLoad ParseLevel(std::string_view text, const std::string& file);
// The same from a file; a file that cannot be read is one problem.
LevelLoad LoadLevelFile(const std::filesystem::path& path);

}  // namespace trio
