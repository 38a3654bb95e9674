// The tile graph: Waypoint (one option of a tile, a node of the path search),
// WaypointGlobals (the record shared by every option of a tile) and
// TileSettings (the part of that record a designer sets).
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "services/AchievementManager.h"

namespace trio {

class GroundButton;
class Moveable;
class WaypointGlobals;

// One option of a tile. Most tiles carry one; a tile that is both a floor and
// a ladder foot carries two. Each option is a node of its own in the path
// search, while all options of a tile share its WaypointGlobals.
class Waypoint : public Component {
  public:
    enum class TileType {
        Generic = 0,
        LadderBottom = 1,
        LadderTop = 2,
        Lever = 3,
        CollapseBridge = 4,
        WeightButton = 5,
        CheckpointRune = 6,
        DoorButton = 7,
        PortalDoor = 8,
        Portal = 9,
        SpinPlatform = 10,
        LaserBridge = 11,
        LadderMiddle = 12,
        Elevator = 13,
        Sled = 14,
    };

    TileType tileOption = TileType::Generic;
    bool offMeshLink = false;
    Ref<Waypoint> linkedWaypoint;
    bool linkActive = false;
    bool activated = false;
    Ref<Animator> activatedAnimator;
    Ref<WaypointGlobals> globals;
    // How a character would arrive here (a Player::PlayerStates value), written by the search.
    int pathfinderMoveMethod = 0;
    // How the character walking a path arrives here; copied from pathfinderMoveMethod on retrace.
    int moveMethod = 0;
    // This option's position minus that of the one before it on the path, at retrace.
    glm::vec3 nextTilePosition{0};

    // Looks up the tile record on the same object (none when content forgot
    // it) and joins its list of options when it is not there yet.
    void Awake() override;
    // Leaves the tile record's list of options.
    void OnDestroy() override;
    void Describe(Fields& f) override;

    // Sets activated and mirrors it on the animator's "Activate" when there is one.
    virtual void ActivateTile(bool activate);
    // Sets this option's linkActive; on a ladder top also every ladder-foot
    // option of the linked tile. indexInGlobals is not used.
    void SetLinkStates(bool state, int indexInGlobals);
    // On a Portal option: this link and its partner's; on a PortalDoor: the same
    // for the Portal option of the first child object. Other kinds: nothing.
    void EnablePortals(bool enabled);

    // The world position of the option (where a character stands).
    glm::vec3 position() const;
    bool Is(TileType kind) const { return tileOption == kind; }

  private:
    friend class Pathfinder;
    friend class WaypointGlobals;
    // Search bookkeeping: this option's node among the search's (valid in
    // the search's cache epoch `nodeEpoch_`), the option it was last reached
    // from (its own, unlike the tile's shared parent) and in which search, and
    // the retrace that last passed it.
    uint64_t nodeEpoch_ = 0;
    uint32_t node_ = 0;
    uint32_t reachedSearch_ = 0;
    Waypoint* reachedFrom_ = nullptr;
    uint32_t retraceMark_ = 0;
    // Counts every option and tile record made or destroyed: what the
    // search's kept probes name depends on them.
    static inline uint64_t boardVersion_ = 0;
};

// The fields of a tile record that a designer sets: one record written in
// level files (TileBlueprint), carried by the board builder's design of a
// tile (BoardBuilder::TileDesign) and held by the tile (WaypointGlobals).
struct TileSettings {
    enum class SurfaceTypes { Stone = 0, Wood = 1, Snow = 2, Laser = 3 };

    int playerSpecificTile = 0;  // the one character the tile is for; 0 everyone
    int animClip = 0;
    bool canBoostIn = true;
    bool canBoostOut = true;
    bool walkable = true;
    SurfaceTypes SurfaceType = SurfaceTypes::Stone;
    bool triggersAchievement = false;
    AchievementTypes achievement = AchievementTypes::BoostUp;
    int playerRequiredForAchievement = 0;  // 0: any character
    float collectionDelay = 0;

    // The fields with their ranges. Level files name the surface "surface",
    // the tile record's own fields "SurfaceType".
    void Describe(Fields& f, std::string_view surfaceKey = "surface");
};

// The record of a tile, shared by its options: the designer's settings, links
// to the tile's button and moveable, occupancy, reservation and search scratch.
class WaypointGlobals : public Component, public TileSettings {
  public:
    Ref<GameObject> groundTarget;
    Ref<GroundButton> myButton;
    Ref<Moveable> myMoveable;
    int gCost = 0;
    int hCost = 0;
    Ref<Waypoint> parent;
    int playerPathUsing = 0;
    int playerUsing = 0;
    std::vector<Ref<Waypoint>> waypointOptions;

    // Clears the reservation and collects the tile's options in component
    // order; options added later join the list themselves.
    void Awake() override;
    void OnDestroy() override;
    void Describe(Fields& f) override;

    int fCost() const { return gCost + hCost; }
    int PlayerUsing() const { return playerUsing; }
    // Stores the occupant; a character (not 0) stepping on an achievement tile
    // unlocks it once. Without an achievement manager only the value is stored.
    void SetPlayerUsing(int value);
};

template <>
struct EnumNames<Waypoint::TileType> {
    using T = Waypoint::TileType;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Generic, "Generic"},
        {T::LadderBottom, "LadderBottom"},
        {T::LadderTop, "LadderTop"},
        {T::Lever, "Lever"},
        {T::CollapseBridge, "CollapseBridge"},
        {T::WeightButton, "WeightButton"},
        {T::CheckpointRune, "CheckpointRune"},
        {T::DoorButton, "DoorButton"},
        {T::PortalDoor, "PortalDoor"},
        {T::Portal, "Portal"},
        {T::SpinPlatform, "SpinPlatform"},
        {T::LaserBridge, "LaserBridge"},
        {T::LadderMiddle, "LadderMiddle"},
        {T::Elevator, "Elevator"},
        {T::Sled, "Sled"},
    };
};

template <>
struct EnumNames<WaypointGlobals::SurfaceTypes> {
    using T = WaypointGlobals::SurfaceTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Stone, "Stone"}, {T::Wood, "Wood"}, {T::Snow, "Snow"}, {T::Laser, "Laser"}};
};

}  // namespace trio
