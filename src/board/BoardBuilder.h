// BoardBuilder: the building blocks of a board — tiles with their options,
// blockers, ladders, portals, buttons, checkpoints, the characters and the
// services they need. Level builders and tests make boards with it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "board/Waypoint.h"
#include "engine/physics/Layers.h"
#include "mechanisms/Checkpoint.h"

namespace trio {

class CollapseBridge;
class GameObject;
class GroundButton;
class LaserPlatform;
class Moveable;
class Pathfinder;
class Player;
class PlayerManager;

// Makes the board's components known to content by name: Waypoint,
// WaypointGlobals, Pathfinder, Player, PlayerManager, WalkTarget,
// PlayerAnimationEvents, Footsteps, PlayerAppearance, PlayerColors.
void RegisterBoardComponents();

// Tiles are 1 unit apart; a tile's collider is a slab whose top lies at the
// standing height (the object's position), on the tile layer. Blockers are
// boxes on the blocker layer. Every object is made inside an engine
// construction, so its fields are set before it wakes.
class BoardBuilder {
  public:
    // A tile: its options, the settings its record takes, and where it stands.
    struct TileDesign : TileSettings {
        std::vector<Waypoint::TileType> options{Waypoint::TileType::Generic};
        float yaw = 0;                 // degrees about the vertical axis
        GameObject* parent = nullptr;  // e.g. the moving part of a moveable
        // LaserBridge options are LaserPlatforms; their caller gives them their
        // checkpoint before play starts.
        bool laserPlatforms = false;
        Moveable* moveable = nullptr;  // the moveable that carries the tile
        std::string name;              // default "Tile x,y,z"
    };

    static constexpr float kSlabHeight = 0.2f;

    // Tiles on tileLayer, blockers on blockerLayer (each 0..31).
    BoardBuilder(int tileLayer, int blockerLayer);
    // The layers named "Tiles" and "Blockers"; an unknown name logs a line and
    // takes layer 0, so the board still builds.
    BoardBuilder();

    int tileLayer() const { return tileLayer_; }
    int blockerLayer() const { return blockerLayer_; }
    LayerMask tileMask() const { return Layers::MaskOf(tileLayer_); }
    LayerMask blockerMask() const { return Layers::MaskOf(blockerLayer_); }

    // The path search with this board's masks (its existing instance when there is one).
    Pathfinder& CreatePathfinder();
    // The party controller (its existing instance when there is one).
    PlayerManager& CreatePlayerManager(float playerSpeed = 3.5f);

    // A tile at a standing position; its options in the order given (a Lever
    // option is a Lever).
    WaypointGlobals& Tile(const glm::vec3& position, const TileDesign& design);
    WaypointGlobals& Tile(const glm::vec3& position);
    // One more option on a tile, after those it has.
    Waypoint& AddOption(WaypointGlobals& tile, Waypoint::TileType kind);
    // A wall or other geometry between tiles: a box on the blocker layer.
    GameObject& Blocker(const glm::vec3& center, const glm::vec3& size);

    // Links two options both ways.
    static void Link(Waypoint& a, Waypoint& b, bool active = true);
    // A ladder between two new tiles: the foot's first option is a
    // LadderBottom, the top's a LadderTop, linked, each followed by a floor
    // option. The ladder options come first so that the search, which takes
    // a tile's options in order, climbs by them: a link followed from the
    // floor option leaves the far end's move method unwritten. Returns {bottom, top}.
    std::pair<Waypoint*, Waypoint*> Ladder(const glm::vec3& foot, const glm::vec3& top, bool active = true);
    // A ladder between two existing tiles, its options after theirs.
    std::pair<Waypoint*, Waypoint*> Ladder(WaypointGlobals& foot, WaypointGlobals& top, bool active = true);
    // A portal pair between two doorway tiles: each gets a PortalDoor option
    // linked to a Portal option on its first child object, and the two Portal
    // options link to each other. Returns the two Portal options.
    std::pair<Waypoint*, Waypoint*> Portals(WaypointGlobals& doorwayA, WaypointGlobals& doorwayB,
                                            bool active = true);

    // A laser platform of character `player`: a tile whose LaserBridge option
    // is the platform, joining `checkpoint`'s list when it starts. Its
    // animator runs the named controller.
    LaserPlatform& LaserPlatformTile(const glm::vec3& position, int player, Checkpoint& checkpoint,
                                     const std::string& controller = "LaserPlatform");
    // A collapsing bridge tile between the tiles of `start` and `end`: the
    // tile's parent object holds the CollapseBridge, whose stop target starts
    // at `end`. The tile's animator runs the named controller.
    CollapseBridge& Bridge(const glm::vec3& position, Waypoint& start, Waypoint& end,
                           const std::string& controller = "CollapseBridge");

    // A ground button of kind T on the tile, for character `player` (0: anyone).
    template <class T>
    T& Button(WaypointGlobals& tile, int player);

    // The level's checkpoint registry (its existing instance when there is one).
    CheckpointManager& CreateCheckpointManager();
    // A checkpoint over tiles, appended to the registry.
    Checkpoint& AddCheckpoint(Checkpoint::CheckpointModes mode, std::initializer_list<Waypoint*> tiles);

    // A character with its body (head and shadow joints), ground marker and
    // tap marker, standing on `start`; listed in the party controller when one
    // exists. The body and marker animators use the named controllers.
    Player& Character(int number, Waypoint& start, const std::string& bodyController = "CharacterMovement",
                      const std::string& markerController = "TapMarker");

  private:
    void AddButton(WaypointGlobals& tile, GroundButton& button, int player);

    int tileLayer_ = 0;
    int blockerLayer_ = 0;
};

template <class T>
T& BoardBuilder::Button(WaypointGlobals& tile, int player) {
    T& button = tile.gameObject().AddComponent<T>();
    AddButton(tile, button, player);
    return button;
}

}  // namespace trio
