// Pathfinder: the route of one character over the tile graph, and how each
// step of it is taken.
#pragma once

#include <cstdint>
#include <vector>

#include "board/PathfinderOpenList.h"
#include "board/Waypoint.h"
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "engine/physics/Layers.h"

#include <glm/glm.hpp>

namespace trio {

class Engine;
class GameObject;
class PhysicsWorld;
struct RaycastHit;

// A route: options from start to target, both included.
using WaypointList = std::vector<Ref<Waypoint>>;

// A best-first search of the A* family over tile options. Neighbours are found
// by short ray casts (ordinary steps), links (ladders, portals), climbing up from
// the top of a stack, and stepping down onto another character.
//
// The open set is a list whose order decides the tie-breaks; the selection
// rule is answered by blocks over it, and membership of both sets by a mark on
// each option's search node, which give the same answers as scanning lists.
// The nodes are a dense table of the options the searches reached, kept with
// what each option's ray casts found and used again by later searches until
// something the casts see changes: a collider on the tile or blocker layers
// placed, moved, switched on or off, any layer or the masks changed, a tile's
// options made or destroyed, or the option itself moved. Who stands on or has
// reserved a tile, walkability and links are read afresh by every search.
// Searches are not re-entrant: the queries share the sets and Neighbours.
class Pathfinder : public Component, public Singleton<Pathfinder> {
  public:
    // The open options in the order they joined.
    PathfinderOpenList OpenSet;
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

    // The four neighbour queries, casting their rays afresh: each replaces
    // Neighbours (left empty for an option without a tile record).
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
    enum Axis { kRight, kLeft, kForward, kBack };

    // Where an option's probes start (a quarter unit above it) and its own axes.
    struct Frame {
        glm::vec3 origin{0};
        glm::vec3 up{0, 1, 0};
        glm::vec3 axes[4];  // by Axis
    };
    // What the probes in one axis direction found: a blocker on the way, the
    // tile object at the same level beyond it, and (only when neither) the
    // tile object one level lower.
    struct AxisProbe {
        bool blocked = false;
        GameObject* sameLevel = nullptr;
        GameObject* below = nullptr;
    };
    // A neighbour an option's probes found, before the rules of the moment
    // (reservations, occupants, laser bridges) are applied, with the part of
    // the step's cost that follows from the two positions.
    struct Candidate {
        Waypoint* option;
        WaypointGlobals* tile;
        glm::vec3 position;
        int step;
        uint32_t node;  // the option's search node
        Waypoint::TileType kind;
    };
    // What a search knows of the option it expands.
    struct Expanding {
        Waypoint* option;
        WaypointGlobals* tile;
        glm::vec3 position;
        int gCost;
        int leaving;  // what leaving it adds to every step: an elevator, someone standing on it
        uint32_t node;
        Waypoint::TileType kind;
    };
    // What an option's probes found: runs of the candidate pool for the tile's
    // own options and the generic, boost-down and boost-up groups (the last
    // cast only once needed), made while the option's transform stamp was
    // `stamp`; `checked` is the engine's transform epoch when that was last
    // seen to hold, so that nothing is read again while nothing has moved.
    struct ProbeCache {
        bool cast = false;
        bool boostUpCast = false;
        uint64_t stamp = 0;
        uint64_t checked = 0;
        glm::vec3 position{0};
        uint32_t own = 0, ownCount = 0;  // the tile's options, for their links
        uint32_t generic = 0, genericCount = 0;
        uint32_t boostDown = 0, boostDownCount = 0;
        uint32_t boostUp = 0, boostUpCount = 0;
    };
    // One option of the tile graph as the searches of a cache epoch know it,
    // with its kind (set when the option is made) and its kept probes.
    struct Node {
        Waypoint* option;
        WaypointGlobals* tile;
        Waypoint::TileType kind;
        ProbeCache probes;
    };
    // The search that last put a node in each set, and the gCost it gave the
    // node's tile while open; apart from the nodes, so that the marks of a
    // whole board stay in the nearest cache.
    struct Marks {
        uint32_t open = 0;
        uint32_t closed = 0;
        int gCost = 0;
    };

    WaypointList Search(Waypoint* start, Waypoint* target, int pNum, Goal goal);
    void Expand(const Expanding& current, int pNum, Goal goal);
    // A neighbour of one of the four groups (generic, linked, boost-up,
    // boost-down): whether it is open to the step (not closed, walkable,
    // admitted by the group) and the step improves on what the search knew.
    template <int group>
    void Visit(const Expanding& current, const Candidate& n, int pNum, Goal goal);
    // The tile reached by a better step: its costs, parent and move method.
    template <int group>
    void Improve(const Expanding& current, const Candidate& n, int cost, bool open, int pNum, Goal goal);
    // The search node of an option with a tile record, made when the epoch has none.
    uint32_t NodeOf(Waypoint& option, WaypointGlobals& tile);
    // Brings a node's kept probes up to date and tells what expanding it needs.
    void Prepare(uint32_t node, Expanding& out);
    void CastProbes(uint32_t node);
    void CastBoostUp(uint32_t node);
    // Appends the options of a tile object (none: nothing) to the pool, as
    // reached from `from`.
    void Collect(GameObject* tile, const glm::vec3& from);
    // The cache epoch: moves on when anything the kept probes depend on changed.
    void RefreshEpoch();
    // The chain from target back to start by shared parents (or by the options
    // reached from); false when it breaks or repeats itself.
    bool Chain(Waypoint& start, Waypoint& target, bool sharedParents);

    bool InOpen(uint32_t node) const { return marks_[node].open == search_; }
    // Sets the open-list keys of the tile's other open options from its costs.
    void RekeyOthers(const Waypoint& n, const WaypointGlobals& tile);
    // The tile record of an object hit by a probe, or none. Remembered by the
    // object's id, so each object's components are searched once.
    WaypointGlobals* TileOf(GameObject& object);

    static Frame FrameOf(const Waypoint& waypoint);
    AxisProbe CastAxis(const Frame& frame, Axis axis, bool below) const;
    // A ray along a unit direction; hit may be null.
    bool Cast(const glm::vec3& origin, const glm::vec3& direction, float length, LayerMask mask,
              RaycastHit* hit) const;
    // Adds the options of a tile object hit by a probe, as a query allows them.
    template <class Admit>
    void AddOptionsOf(GameObject& tile, Admit admit);

    uint32_t search_ = 0;
    uint32_t retrace_ = 0;
    Engine* engine_ = nullptr;
    PhysicsWorld* world_ = nullptr;
    // The cache key as last seen, and the epoch it was given.
    struct CacheKey {
        uint64_t physics = 0;
        uint64_t board = 0;
        LayerMask tiles = 0;
        LayerMask blockers = 0;
        friend bool operator==(const CacheKey&, const CacheKey&) = default;
    };
    CacheKey key_;
    uint64_t epoch_ = 0;
    std::vector<Node> nodes_;      // the options reached in this epoch
    std::vector<Marks> marks_;     // by node
    std::vector<Candidate> pool_;  // the candidates of every node's probes
    glm::vec3 goalPosition_{0};
    std::vector<Waypoint*> chain_;
    struct KnownTile {
        ObjectId object;
        Ref<WaypointGlobals> globals;
    };
    std::vector<KnownTile> knownTiles_;  // by the object's id slot
};

}  // namespace trio
