// Pathfinder: the route of one character over the tile graph, and how each
// step of it is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "board/Waypoint.h"
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/physics/Layers.h"

#include <glm/glm.hpp>

namespace trio {

class GameObject;
class PhysicsWorld;
struct RaycastHit;

// A route: options from start to target, both included.
using WaypointList = std::vector<Ref<Waypoint>>;

// A best-first search of the A* family over tile options. Neighbours are found
// by short ray casts (ordinary steps), links (ladders, portals), climbing up from
// the top of a stack, and stepping down onto another character. The open and
// closed sets are ordered lists whose order decides the tie-breaks; membership
// is tested by a mark on each option, which gives the same answers as a scan.
// Searches are not re-entrant: the queries share OpenSet, ClosedSet and Neighbours.
class Pathfinder : public Component, public Singleton<Pathfinder> {
  public:
    std::vector<Waypoint*> OpenSet;
    std::vector<Waypoint*> ClosedSet;
    std::vector<Waypoint*> Neighbours;
    WaypointList Path;
    LayerMask waypointMask = 0;
    LayerMask waypointBlockMask = 0;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // The route from start to target for character pNum; empty when there is
    // none, or when either end is missing or has no tile record.
    WaypointList FindPath(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum);
    // Whether FindPath finds a route.
    bool PathPossible(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum);
    // The route to the nearest option (other than the start) whose tile nobody
    // stands on; empty when none is reachable.
    WaypointList FindPathToEmptyTile(Waypoint* StartWaypoint, int pNum);

    // The four neighbour queries: each replaces Neighbours (left empty for an
    // option without a tile record).
    void GetGenericNeighbours(Waypoint& waypoint, int pNum);
    void GetLinkedNeighbours(Waypoint& waypoint, int pNum);
    void GetBoostUpNeighbours(Waypoint& waypoint, int pNum);
    void GetBoostDownNeighbours(Waypoint& waypoint, int pNum);

    // The step cost from A to B: 10 per horizontal unit of |rx - rz|, 20 per
    // level down (minus 20 per level up), 20 more leaving an elevator, 30 more
    // when anyone stands on A.
    static int GetDistance(const Waypoint& waypointA, const Waypoint& waypointB);
    // Follows the parents back from target to start and returns start..target,
    // writing each option's moveMethod and nextTilePosition. The options of a
    // tile share one parent; where that chain repeats itself (a tile entered
    // by one option and reached again by another) the route follows instead
    // the option each step was reached from in the last search. A chain that
    // still breaks or repeats logs a line and gives an empty list.
    WaypointList RetracePath(Waypoint* startWaypoint, Waypoint* targetWaypoint);

  private:
    enum class Goal { Target, EmptyTile };

    WaypointList Search(Waypoint* start, Waypoint* target, int pNum, Goal goal);
    void Expand(Waypoint& current, Waypoint& goalRef, int pNum, Goal goal);
    void Visit(Waypoint& current, Waypoint& n, Waypoint& goalRef, int pNum, Goal goal, int group);
    // The chain from target back to start by shared parents (or by the options
    // reached from); false when it breaks or repeats itself.
    bool Chain(Waypoint& start, Waypoint& target, bool sharedParents, std::vector<Waypoint*>& chain);

    bool InOpen(const Waypoint& w) const { return w.openSearch_ == search_; }
    bool InClosed(const Waypoint& w) const { return w.closedSearch_ == search_; }
    // Adds the options of a tile object hit by a probe, as a query allows them.
    template <class Admit>
    void AddOptionsOf(GameObject& tile, Admit admit);
    // The tile record of an object hit by a probe, or none. Remembered by the
    // object's id, so each object's components are searched once.
    WaypointGlobals* TileOf(GameObject& object);

    // What the probes in one axis direction of an option found: a blocker on
    // the way, and the tile object at the same level beyond it. The generic
    // and boost-down queries of one expansion cast the same rays, and nothing
    // moves during a search, so an expansion casts them once.
    struct AxisProbe {
        bool cast = false;
        bool blocked = false;
        GameObject* sameLevel = nullptr;
    };
    enum Axis { kRight, kLeft, kForward, kBack };
    // Where an option's probes start (a quarter unit above it) and its own axes.
    struct Frame {
        glm::vec3 origin{0};
        glm::vec3 up{0, 1, 0};
        glm::vec3 axes[4];  // by Axis
    };
    static Frame FrameOf(const Waypoint& waypoint);
    const Frame& FrameFor(const Waypoint& waypoint);
    const AxisProbe& Probe(const Waypoint& waypoint, Axis axis);
    // A ray along a unit direction; hit may be null.
    bool Cast(const glm::vec3& origin, const glm::vec3& direction, float length, LayerMask mask,
              RaycastHit* hit) const;

    uint32_t search_ = 0;
    uint32_t retrace_ = 0;
    const Waypoint* probesOf_ = nullptr;  // the option being expanded, while its probes are kept
    Frame frame_;                         // its frame
    Frame scratchFrame_;
    AxisProbe probes_[4];
    AxisProbe scratchProbe_;
    PhysicsWorld* world_ = nullptr;
    struct KnownTile {
        ObjectId object;
        Ref<WaypointGlobals> globals;
    };
    std::vector<KnownTile> knownTiles_;          // by the object's id slot
    std::vector<WaypointGlobals*> openGlobals_;  // the tile record of each OpenSet entry, same order
};

}  // namespace trio
