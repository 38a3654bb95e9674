/*
 * Searches the tile graph for one character's cheapest route and labels each step with the way it
 * is taken. Search pops the best open node, Prepare brings its kept ray casts up to date, Expand
 * offers candidates and live links to Visit, and Improve records cost, parent and move method;
 * RetracePath then follows the parents back from the goal. Costs and the parent sit on the tile
 * record that all options of a tile share, so an improvement to one option also changes its
 * siblings' keys. Nodes, marks and pooled candidates refer to each other by index and hold for one
 * cache epoch, which is why RefreshEpoch runs before a search asks for its first node. The public
 * neighbour queries apply the same admission rules but cast their own rays.
 */
#include "board/Pathfinder.h"

#include <algorithm>
#include <cstdlib>

#include "board/PlayerStates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "mechanisms/Moveable.h"

namespace trio {

namespace {

using TileType = Waypoint::TileType;

// Probes start a quarter unit above the standing height and reach 0.15 below it.
constexpr glm::vec3 kLift{0, 0.25f, 0};
constexpr float kStepLength = 1.0f;
constexpr float kProbeLength = 0.4f;

// Used as the template argument of Visit and Improve, so each group gets its own instance in which
// the tests on the group are constant.
enum Group { kGeneric, kLinked, kBoostUp, kBoostDown };

// Epochs are counted for every pathfinder alike, so an option's kept probes
// never pass for another pathfinder's.
uint64_t lastEpoch = 0;

// 0 means nobody stands there. The searching character's own tile does not count, so its start is
// not taken for a stack.
bool Other(const WaypointGlobals& g, int pNum) {
    return g.playerUsing != 0 && g.playerUsing != pNum;
}
bool Reserved(const WaypointGlobals& g, int pNum) {
    return g.playerPathUsing != 0 && g.playerPathUsing != pNum;
}
// A lever not yet activated counts as an obstacle in Improve: stepping onto its tile becomes a hop
// up, as if a character stood there.
bool RaisedLever(TileType kind, const Waypoint& w) {
    return kind == TileType::Lever && !w.activated;
}
bool HopsOver(const Moveable& m) {
    return m.moveableType == MoveableTypes::WeightedPlatform || m.moveableType == MoveableTypes::Sled;
}

// Which options of a tile a probe's hit offers, by query.
bool AdmitGeneric(TileType kind, const WaypointGlobals& g, int pNum) {
    // A door button is refused while anyone stands on it, even pNum. On other kinds an occupant is
    // left for Visit to judge, since the tile may still serve as a stack. Portals are not entered
    // by an ordinary step, only over a link.
    if (Reserved(g, pNum)) return false;
    if (kind == TileType::LaserBridge && g.playerSpecificTile != pNum) return false;
    if (kind == TileType::Portal) return false;
    if (kind == TileType::DoorButton && g.playerUsing != 0) return false;
    return true;
}
bool AdmitBoostUp(const WaypointGlobals& g, int pNum) {
    return !Reserved(g, pNum) && g.canBoostIn;
}
// One level down is reachable this way only with another character there to land on; an empty
// lower tile is refused.
bool AdmitBoostDown(const WaypointGlobals& g, int pNum) {
    return !Reserved(g, pNum) && Other(g, pNum) && g.canBoostIn;
}

// The step cost from A (its position, kind and tile) to a position B.
inline int Distance(const glm::vec3& a, TileType kindA, const WaypointGlobals* tileA, const glm::vec3& b) {
    // From (2,1,0) to (1,0,0) the rounded difference is (1,1,0), which costs 10 + 20 = 30. From
    // (0,0,0) to (0,1,1) it is (0,-1,-1), which costs 10 - 20 = -10, so a climbing step can lower
    // the total.
    const glm::ivec3 r = math::RoundHalfToEven(a - b);
    int distance = 10 * std::abs(r.x - r.z) + 20 * r.y;
    if (kindA == TileType::Elevator) distance += 20;
    if (tileA && tileA->playerUsing != 0) distance += 30;
    return distance;
}

}  // namespace

void Pathfinder::Awake() {
    // A duplicate stops here and keeps its null engine and world pointers.
    if (!ClaimSingleton()) return;
    engine_ = &gameObject().engine();
    world_ = &engine_->System<PhysicsWorld>();
}

bool Pathfinder::Cast(const glm::vec3& origin, const glm::vec3& direction, float length, LayerMask mask,
                      RaycastHit* hit) const {
    // Without a physics world every ray misses, which leaves links as the only neighbours a search
    // can find.
    return world_ && world_->Raycast(origin, direction, length, mask, hit);
}

void Pathfinder::Describe(Fields& f) {
    f("waypointMask", waypointMask);
    f("waypointBlockMask", waypointBlockMask);
}

WaypointList Pathfinder::FindPath(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum) {
    return Search(StartWaypoint, TargetWaypoint, pNum, Goal::Target);
}

// Runs the whole search and retrace, so it replaces Path and rewrites moveMethod and
// nextTilePosition along a found route just as FindPath does.
bool Pathfinder::PathPossible(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum) {
    return !FindPath(StartWaypoint, TargetWaypoint, pNum).empty();
}

WaypointList Pathfinder::FindPathToEmptyTile(Waypoint* StartWaypoint, int pNum) {
    return Search(StartWaypoint, nullptr, pNum, Goal::EmptyTile);
}

// The search.

WaypointList Pathfinder::Search(Waypoint* start, Waypoint* target, int pNum, Goal goal) {
    // Raising the number makes all marks of earlier searches stale at once, so marks_ needs no
    // clearing between searches. It happens before the early returns, so a refused query leaves no
    // node open or closed either.
    ++search_;
    OpenSet.Clear();
    ClosedSet.clear();
    if (!start || !start->globals) return {};
    if (goal == Goal::Target && (!target || !target->globals)) return {};
    RefreshEpoch();
    // With no target the estimate is measured back to the start, which favours options close to
    // it.
    goalPosition_ = (goal == Goal::Target ? target : start)->position();

    WaypointGlobals& startTile = *start->globals;
    const uint32_t first = NodeOf(*start, startTile);
    // The start is alone in the set, so whatever costs its tile still holds cannot affect the
    // first pop.
    OpenSet.Push(first, startTile.fCost(), startTile.hCost);
    marks_[first].open = search_;

    for (uint32_t index; (index = OpenSet.Pop()) != PathfinderOpenList::kNone;) {
        // 0 matches no running search, because search_ is raised before its first use.
        marks_[index].open = 0;
        marks_[index].closed = search_;
        // This reference is good only until Prepare: casting probes can add nodes and move the
        // table. Later steps therefore work from the index and the copied Expanding.
        const Node& node = nodes_[index];
        Waypoint* current = node.option;
        ClosedSet.push_back(current);

        // The goal is tested when popped, not when first reached, so a cheaper way to it found in
        // the meantime still counts.
        if (goal == Goal::Target && current == target) return RetracePath(start, target);
        // Empty means nobody at all, so a tile the searching character is recorded on does not
        // qualify.
        if (goal == Goal::EmptyTile && current != start && node.tile->playerUsing == 0)
            return RetracePath(start, current);

        Expanding expanding;
        Prepare(index, expanding);
        Expand(expanding, pNum, goal);
    }
    return {};
}

template <int group>
void Pathfinder::Visit(const Expanding& current, const Candidate& candidate, int pNum, Goal goal) {
    // The search's own marks first: they lie together, while the tile records
    // lie apart, and most neighbours are closed or reached no better.
    const Marks& marks = marks_[candidate.node];
    if (marks.closed == search_) return;
    // For example, 40 so far, a step of 30 and an elevator being left (20) give 90.
    const int cost = current.gCost + candidate.step + current.leaving;
    const bool open = marks.open == search_;
    // An equal cost does not replace the earlier one, so among equal ways the first visited keeps
    // the parent. The order of groups and axes therefore influences the route.
    if (open && cost >= marks.gCost) return;

    const WaypointGlobals& ng = *candidate.tile;
    if (!ng.walkable) return;
    if (group == kGeneric && !AdmitGeneric(candidate.kind, ng, pNum)) return;
    if (group == kBoostUp && !AdmitBoostUp(ng, pNum)) return;
    if (group == kBoostDown && !AdmitBoostDown(ng, pNum)) return;
    const WaypointGlobals& cg = *current.tile;
    // A neighbour occupied by another character is open at the same level only if this tile lets
    // characters boost out and that one lets them boost in.
    if (group == kGeneric && Other(ng, pNum) && !(cg.canBoostOut && ng.canBoostIn)) return;
    // A link (a ladder, a portal's doorway) onto another character needs the
    // tile's canBoostIn as well: no move stacks characters where it is false.
    if (group == kLinked && Other(ng, pNum) && !ng.canBoostIn) return;
    Improve<group>(current, candidate, cost, open, pNum, goal);
}

template <int group>
void Pathfinder::Improve(const Expanding& current, const Candidate& candidate, int cost, bool open, int pNum,
                         Goal goal) {
    Waypoint& n = *candidate.option;
    WaypointGlobals& ng = *candidate.tile;
    const WaypointGlobals& cg = *current.tile;
    // The tile's value is shared by its options; the copy in marks_ lets Visit compare costs
    // without touching the tile record.
    ng.gCost = cost;
    marks_[candidate.node].gCost = cost;
    // The estimate carries the same surcharges as a step and turns negative for a goal above:
    // three levels straight up gives -60 before surcharges.
    ng.hCost = Distance(candidate.position, candidate.kind, &ng, goalPosition_);
    // The shared parent is overwritten by whichever option of the tile improved last. The option's
    // own reachedFrom_, stamped with the search number, is what Chain falls back on when the
    // shared parents form a loop.
    ng.parent = current.option;
    n.reachedFrom_ = current.option;
    n.reachedSearch_ = search_;

    const bool blocked = Other(ng, pNum) || RaisedLever(candidate.kind, n);
    const bool onStack = Other(cg, pNum);
    PlayerStates method = PlayerStates::Walking;
    bool keepMethod = false;
    switch (group) {
        case kGeneric:
            if (onStack) {
                method = blocked ? PlayerStates::JumpToNext : PlayerStates::HopDown;
            } else if (blocked) {
                // Ids are compared first so that the references are resolved only when they
                // differ. Once the two pointers differ at least one is set, so decides is not
                // null; the destination's moveable takes precedence over the one being left.
                method = PlayerStates::HopUp;
            } else if (goal == Goal::Target && cg.myMoveable.id() != ng.myMoveable.id()) {
                const Moveable* from = cg.myMoveable.get();
                const Moveable* to = ng.myMoveable.get();
                if (from != to) {
                    const Moveable* decides = to ? to : from;
                    if (HopsOver(*decides)) method = PlayerStates::HopOver;
                }
            }
            break;
        case kLinked: {
            // Rounding absorbs small offsets in placement. A rise of 1 takes the one-level moves,
            // and any other height takes the two-level ones.
            int dy = math::RoundHalfToEven(candidate.position.y - current.position.y);
            switch (current.kind) {
                case TileType::LadderBottom:
                    if (dy == 1) {
                        if (onStack)
                            method = blocked ? PlayerStates::BoostUp_IntoBoosted : PlayerStates::BoostUp;
                        else
                            method = blocked ? PlayerStates::LadderUp1_IntoBoosted : PlayerStates::LadderUp1;
                    } else {
                        method = blocked ? PlayerStates::LadderUp2_IntoBoosted : PlayerStates::LadderUp2;
                    }
                    break;
                case TileType::LadderTop:
                    // Going down one level onto an occupied tile is the same move as stepping down
                    // onto a character, hence BoostDown.
                    if (dy == -1)
                        method = blocked ? PlayerStates::BoostDown : PlayerStates::LadderDown1;
                    else
                        method = blocked ? PlayerStates::LadderDown2_IntoBoosted : PlayerStates::LadderDown2;
                    break;
                case TileType::PortalDoor:
                    method = onStack ? PlayerStates::HopDown : PlayerStates::Walking;
                    break;
                case TileType::Portal:
                    // A raised lever at the far end counts as blocked only when heading for a
                    // target; the search for an empty tile looks at occupants alone.
                    if (candidate.kind == TileType::Portal)
                        method = PlayerStates::Teleport;
                    else if (goal == Goal::Target)
                        method = blocked ? PlayerStates::HopUp : PlayerStates::Walking;
                    else
                        method = Other(ng, pNum) ? PlayerStates::HopUp : PlayerStates::Walking;
                    break;
                default:
                    // Other kinds carry no linked rule: the far end keeps its earlier method.
                    keepMethod = true;
                    break;
            }
            break;
        }
        case kBoostUp:
            method = blocked ? PlayerStates::BoostUp_IntoBoosted : PlayerStates::BoostUp;
            break;
        case kBoostDown:
            method = PlayerStates::BoostDown;
            break;
    }
    if (!keepMethod) n.pathfinderMoveMethod = MoveMethod(method);

    // An option already open is rekeyed instead of pushed, so it has a single entry in the set.
    if (open) {
        OpenSet.Set(candidate.node, ng.fCost(), ng.hCost);
    } else {
        marks_[candidate.node].open = search_;
        OpenSet.Push(candidate.node, ng.fCost(), ng.hCost);
    }
    // The new costs belong to the whole tile, so siblings still waiting in the open set must be
    // keyed by them too.
    if (ng.waypointOptions.size() > 1) RekeyOthers(n, ng);
}

void Pathfinder::Expand(const Expanding& current, int pNum, Goal goal) {
    // The runs by value: the nodes made for links below may move the table.
    const ProbeCache& probes = nodes_[current.node].probes;
    const uint32_t own = probes.own, ownCount = probes.ownCount;
    const uint32_t down = probes.boostDown, downCount = probes.boostDownCount;
    for (uint32_t i = probes.generic, end = i + probes.genericCount; i < end; ++i)
        Visit<kGeneric>(current, pool_[i], pNum, goal);

    // Links are read as they are now: no ray is cast for them.
    for (uint32_t i = own; i < own + ownCount; ++i) {
        // This refers to the Waypoint itself, not to its pool entry.
        const Waypoint& linker = *pool_[i].option;
        if (!linker.offMeshLink || !linker.linkActive) continue;
        Waypoint* linked = linker.linkedWaypoint.get();
        WaypointGlobals* tile = linked ? linked->globals.get() : nullptr;
        if (!tile || Reserved(*tile, pNum)) continue;
        const glm::vec3 position = linked->position();
        const uint32_t node = NodeOf(*linked, *tile);
        const Candidate n{linked,   tile,
                          position, Distance(current.position, TileType::Generic, nullptr, position),
                          node,     nodes_[node].kind};
        Visit<kLinked>(current, n, pNum, goal);
    }

    // Climbing starts from the top of another character, so these rays are cast only when someone
    // else stands here and the tile lets characters out.
    if (Other(*current.tile, pNum) && current.tile->canBoostOut) {
        if (!nodes_[current.node].probes.boostUpCast) CastBoostUp(current.node);
        // Fetched again after CastBoostUp, which may have moved the node table. The pool does not
        // grow during the loop, so the candidates stay in place.
        const ProbeCache& up = nodes_[current.node].probes;
        for (uint32_t i = up.boostUp, end = i + up.boostUpCount; i < end; ++i)
            Visit<kBoostUp>(current, pool_[i], pNum, goal);
    }

    if (current.kind != TileType::Elevator)
        for (uint32_t i = down; i < down + downCount; ++i) Visit<kBoostDown>(current, pool_[i], pNum, goal);
}

// The epoch is checked before node_ is used, since an index from an older epoch could point at
// another option or past the table. Closed siblings are left alone; open ones also get the new
// cost in marks_, so Visit measures later steps against it.
void Pathfinder::RekeyOthers(const Waypoint& n, const WaypointGlobals& tile) {
    for (const Ref<Waypoint>& ref : tile.waypointOptions)
        if (Waypoint* other = ref.get();
            other && other != &n && other->nodeEpoch_ == epoch_ && InOpen(other->node_)) {
            OpenSet.Set(other->node_, tile.fCost(), tile.hCost);
            marks_[other->node_].gCost = tile.gCost;
        }
}

// What the probes found, kept.

void Pathfinder::RefreshEpoch() {
    const CacheKey key{world_ ? world_->QueryVersion(waypointMask | waypointBlockMask) : 0,
                       Waypoint::boardVersion_, waypointMask, waypointBlockMask};
    // Epoch 0 means nothing has been built yet, so the first search builds even if its key equals
    // the default one.
    if (epoch_ != 0 && key == key_) return;
    key_ = key;
    epoch_ = ++lastEpoch;
    // The three tables go together: nodes hold ranges of the pool, candidates hold node numbers,
    // and marks are indexed by node.
    nodes_.clear();
    marks_.clear();
    pool_.clear();
}

// An option's node_ means something only while its nodeEpoch_ matches. Adding a node can move
// nodes_ and marks_, so callers must not hold references into them across this call.
uint32_t Pathfinder::NodeOf(Waypoint& option, WaypointGlobals& tile) {
    if (option.nodeEpoch_ != epoch_) {
        option.nodeEpoch_ = epoch_;
        option.node_ = static_cast<uint32_t>(nodes_.size());
        nodes_.push_back({&option, &tile, option.tileOption, {}});
        marks_.emplace_back();
    }
    return option.node_;
}

void Pathfinder::Prepare(uint32_t index, Expanding& out) {
    // Nothing has moved since the probes were last found current: the option's
    // own stamp need not be read.
    const uint64_t moved = engine_ ? engine_->transformEpoch() : 0;
    Node* node = &nodes_[index];
    if (!node->probes.cast || node->probes.checked != moved) {
        // Movement elsewhere changes the engine's epoch but not this option's stamp; then the
        // probes are kept and only checked is renewed.
        if (!node->probes.cast || node->probes.stamp != node->option->gameObject().transformStamp()) {
            CastProbes(index);
            node = &nodes_[index];
        }
        node->probes.checked = moved;
    }
    // Field by field: a whole struct built aside and copied over stalls on the copy.
    out.option = node->option;
    out.tile = node->tile;
    out.position = node->probes.position;
    out.gCost = node->tile->gCost;
    // Read at each expansion, not kept with the probes, because occupants change without any
    // collider moving. An occupied elevator adds 20 + 30 = 50.
    out.leaving = (node->kind == TileType::Elevator ? 20 : 0) + (node->tile->playerUsing != 0 ? 30 : 0);
    out.node = index;
    out.kind = node->kind;
}

void Pathfinder::CastProbes(uint32_t index) {
    Waypoint& option = *nodes_[index].option;
    WaypointGlobals& tile = *nodes_[index].tile;
    const Frame frame = FrameOf(option);
    AxisProbe found[4];
    // One set of rays serves both the generic and the boost-down runs.
    for (Axis axis : {kRight, kLeft, kForward, kBack}) found[axis] = CastAxis(frame, axis, true);
    ProbeCache probes;
    probes.cast = true;
    probes.stamp = option.gameObject().transformStamp();
    probes.position = option.position();
    // Records what fill appends as one run: with 12 candidates pooled and 3 added, begin is 12 and
    // count is 3. Indexes stay right when the pool grows; runs replaced by a recast remain unused
    // until the next epoch.
    auto run = [&](uint32_t& begin, uint32_t& count, auto&& fill) {
        begin = static_cast<uint32_t>(pool_.size());
        fill();
        count = static_cast<uint32_t>(pool_.size()) - begin;
    };
    run(probes.own, probes.ownCount, [&] {
        for (const Ref<Waypoint>& ref : tile.waypointOptions)
            // Only their links are read: they need no node.
            if (Waypoint* own = ref.get())
                pool_.push_back({own, &tile, probes.position, 0, PathfinderOpenList::kNone, own->tileOption});
    });
    run(probes.generic, probes.genericCount, [&] {
        for (Axis axis : {kRight, kLeft, kForward, kBack}) Collect(found[axis].sameLevel, probes.position);
    });
    run(probes.boostDown, probes.boostDownCount, [&] {
        for (Axis axis : {kForward, kBack, kRight, kLeft}) Collect(found[axis].below, probes.position);
    });
    // Stored last and by index, because Collect may have moved the table. The fresh record also
    // has boostUpCast false, so a moved option casts its upward rays again when next needed.
    nodes_[index].probes = probes;
}

void Pathfinder::CastBoostUp(uint32_t index) {
    Waypoint& option = *nodes_[index].option;
    // Copied, since Collect below can move the table.
    const glm::vec3 position = nodes_[index].probes.position;
    const uint32_t begin = static_cast<uint32_t>(pool_.size());
    const Frame frame = FrameOf(option);
    // A tile right above leaves no way up.
    if (!Cast(frame.origin, frame.up, kStepLength, waypointMask, nullptr)) {
        // For an upright option at height 0 the rays start at 1.25 and the downward one ends at
        // 0.85, so it meets a tile whose surface is at 1.
        const glm::vec3 raised = frame.origin + glm::vec3(0, 1, 0);
        for (Axis axis : {kForward, kBack, kRight, kLeft}) {
            const glm::vec3& d = frame.axes[axis];
            if (Cast(raised, d, kStepLength, waypointBlockMask, nullptr)) continue;
            RaycastHit hit;
            if (Cast(raised + d, -frame.up, kProbeLength, waypointMask, &hit))
                Collect(&hit.gameObject(), position);
        }
    }
    ProbeCache& probes = nodes_[index].probes;
    // Set even when nothing was found, so an option with no way up is not cast again while its
    // probes hold.
    probes.boostUpCast = true;
    probes.boostUp = begin;
    probes.boostUpCount = static_cast<uint32_t>(pool_.size()) - begin;
}

void Pathfinder::Collect(GameObject* object, const glm::vec3& from) {
    WaypointGlobals* tile = object ? TileOf(*object) : nullptr;
    if (!tile) return;
    for (const Ref<Waypoint>& ref : tile->waypointOptions) {
        Waypoint* option = ref.get();
        // An option is taken only if it names this tile as its own; one listed here but belonging
        // to another record is skipped.
        if (!option || option->globals.get() != tile) continue;
        const glm::vec3 position = option->position();
        const uint32_t node = NodeOf(*option, *tile);
        // The distance is taken without kind or tile, leaving out the elevator and occupant
        // surcharges. Those come from Expanding::leaving, so the kept step stays right when
        // occupants change.
        pool_.push_back({option, tile, position, Distance(from, TileType::Generic, nullptr, position), node,
                         nodes_[node].kind});
    }
}

// Casting.

WaypointGlobals* Pathfinder::TileOf(GameObject& object) {
    const ObjectId id = object.id();
    if (id.slot >= knownTiles_.size()) knownTiles_.resize(id.slot + 1);
    KnownTile& known = knownTiles_[id.slot];
    // The whole id is compared, not just the slot, so a different object now using the slot is not
    // mistaken for the old one.
    WaypointGlobals* globals = known.object == id ? known.globals.get() : nullptr;
    if (globals && &globals->gameObject() == &object) return globals;
    globals = object.GetComponent<WaypointGlobals>();
    // Only a found record is remembered; an object without one is looked up again at the next hit.
    if (globals) known = {id, globals};
    return globals;
}

template <class Admit>
void Pathfinder::AddOptionsOf(GameObject& tile, Admit admit) {
    WaypointGlobals* g = TileOf(tile);
    if (!g) return;
    for (const Ref<Waypoint>& ref : g->waypointOptions) {
        Waypoint* option = ref.get();
        if (option && option->globals.get() == g && admit(option->tileOption, *g))
            Neighbours.push_back(option);
    }
}

Pathfinder::Frame Pathfinder::FrameOf(const Waypoint& waypoint) {
    const GameObject& object = waypoint.gameObject();
    const glm::quat rotation = object.rotation();
    Frame frame;
    // The lift is along the world's up, while the axes turn with the object, so a rotated option
    // looks along its own sides.
    frame.origin = object.position() + kLift;
    frame.up = rotation * math::kUp;
    frame.axes[kRight] = rotation * math::kRight;
    frame.axes[kLeft] = -frame.axes[kRight];
    frame.axes[kForward] = rotation * math::kForward;
    frame.axes[kBack] = -frame.axes[kForward];
    return frame;
}

Pathfinder::AxisProbe Pathfinder::CastAxis(const Frame& frame, Axis axis, bool below) const {
    const glm::vec3& d = frame.axes[axis];
    AxisProbe probe;
    probe.blocked = Cast(frame.origin, d, kStepLength, waypointBlockMask, nullptr);
    if (probe.blocked) return probe;
    RaycastHit hit;
    // For an upright option at height 0 this ray covers 0.25 to -0.15, and the lower one -0.75 to
    // -1.15, which finds a tile one level down. A tile at the same level hides any below it.
    if (Cast(frame.origin + d, -frame.up, kProbeLength, waypointMask, &hit))
        probe.sameLevel = &hit.gameObject();
    else if (below && Cast(frame.origin + d - frame.up, -frame.up, kProbeLength, waypointMask, &hit))
        probe.below = &hit.gameObject();
    return probe;
}

// Gives the tiles the generic rule admits; walkability and the boost rules for occupied tiles are
// checked only in Visit, so a search may refuse some of these.
void Pathfinder::GetGenericNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    const Frame frame = FrameOf(waypoint);
    for (Axis axis : {kRight, kLeft, kForward, kBack}) {
        const AxisProbe probe = CastAxis(frame, axis, false);
        if (probe.sameLevel)
            AddOptionsOf(*probe.sameLevel, [pNum](TileType kind, const WaypointGlobals& g) {
                return AdmitGeneric(kind, g, pNum);
            });
    }
}

// Lists the far ends of active links on any option of the tile, not just the given one, since a
// tile's options share their links.
void Pathfinder::GetLinkedNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    if (!waypoint.globals) return;
    for (const Ref<Waypoint>& ref : waypoint.globals->waypointOptions) {
        Waypoint* option = ref.get();
        if (!option || !option->offMeshLink || !option->linkActive) continue;
        Waypoint* linked = option->linkedWaypoint.get();
        if (!linked) continue;
        const WaypointGlobals* g = linked->globals.get();
        if (g && !Reserved(*g, pNum)) Neighbours.push_back(linked);
    }
}

void Pathfinder::GetBoostUpNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    const WaypointGlobals* wg = waypoint.globals.get();
    // The same conditions Expand sets before casting upward: another character underfoot and a
    // tile that lets characters out.
    if (!wg || !Other(*wg, pNum) || !wg->canBoostOut) return;
    const Frame frame = FrameOf(waypoint);
    if (Cast(frame.origin, frame.up, kStepLength, waypointMask, nullptr)) return;
    const glm::vec3 raised = frame.origin + glm::vec3(0, 1, 0);
    for (Axis axis : {kForward, kBack, kRight, kLeft}) {
        const glm::vec3& d = frame.axes[axis];
        if (Cast(raised, d, kStepLength, waypointBlockMask, nullptr)) continue;
        RaycastHit hit;
        if (!Cast(raised + d, -frame.up, kProbeLength, waypointMask, &hit)) continue;
        AddOptionsOf(hit.gameObject(),
                     [pNum](TileType, const WaypointGlobals& g) { return AdmitBoostUp(g, pNum); });
    }
}

void Pathfinder::GetBoostDownNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    if (waypoint.tileOption == TileType::Elevator) return;
    const Frame frame = FrameOf(waypoint);
    for (Axis axis : {kForward, kBack, kRight, kLeft}) {
        const AxisProbe probe = CastAxis(frame, axis, true);
        if (probe.below)
            AddOptionsOf(*probe.below,
                         [pNum](TileType, const WaypointGlobals& g) { return AdmitBoostDown(g, pNum); });
    }
}

int Pathfinder::GetDistance(const Waypoint& waypointA, const Waypoint& waypointB) {
    return Distance(waypointA.position(), waypointA.tileOption, waypointA.globals.get(),
                    waypointB.position());
}

// The route.

bool Pathfinder::Chain(Waypoint& start, Waypoint& target, bool sharedParents) {
    chain_.clear();
    const uint32_t mark = ++retrace_;
    Waypoint* node = &target;
    while (node != &start) {
        // Each walk has its own number, so meeting it again means the parents loop, and the walk
        // ends instead of running for ever.
        if (node->retraceMark_ == mark) return false;
        node->retraceMark_ = mark;
        chain_.push_back(node);
        if (sharedParents)
            node = node->globals ? node->globals->parent.get() : nullptr;
        else
            node = node->reachedSearch_ == search_ ? node->reachedFrom_ : nullptr;
        if (!node) return false;
    }
    return true;
}

WaypointList Pathfinder::RetracePath(Waypoint* startWaypoint, Waypoint* targetWaypoint) {
    Path.clear();
    if (!startWaypoint || !targetWaypoint) return {};
    // The second attempt starts over, as Chain empties chain_ first.
    if (!Chain(*startWaypoint, *targetWaypoint, true) && !Chain(*startWaypoint, *targetWaypoint, false)) {
        Log::Line("Path not retraced: the chain of parents from " + targetWaypoint->gameObject().Path() +
                  " does not lead back to " + startWaypoint->gameObject().Path());
        return {};
    }
    // The start is added on its own because chain_ leaves it out. Its moveMethod and
    // nextTilePosition are not written: both describe how an option is reached from the one
    // before.
    Path.emplace_back(startWaypoint);
    // chain_ runs from the target backwards, so it is read from its end.
    for (size_t i = chain_.size(); i-- > 0;) {
        Waypoint* node = chain_[i];
        // The offset from the previous option: from (1,0,0) to (1,1,0) it is (0,1,0).
        node->nextTilePosition = node->position() - Path.back()->position();
        // Searches overwrite pathfinderMoveMethod on every option they improve; copying it here
        // gives moveMethod only to options on the route returned.
        node->moveMethod = node->pathfinderMoveMethod;
        Path.emplace_back(node);
    }
    return Path;
}

}  // namespace trio
