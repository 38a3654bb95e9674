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

enum Group { kGeneric, kLinked, kBoostUp, kBoostDown };

// Epochs are counted for every pathfinder alike, so an option's kept probes
// never pass for another pathfinder's.
uint64_t lastEpoch = 0;

bool Other(const WaypointGlobals& g, int pNum) {
    return g.playerUsing != 0 && g.playerUsing != pNum;
}
bool Reserved(const WaypointGlobals& g, int pNum) {
    return g.playerPathUsing != 0 && g.playerPathUsing != pNum;
}
bool RaisedLever(const Waypoint& w) {
    return w.tileOption == TileType::Lever && !w.activated;
}
bool Blocked(const Waypoint& w, const WaypointGlobals& g, int pNum) {
    return Other(g, pNum) || RaisedLever(w);
}
bool HopsOver(const Moveable& m) {
    return m.moveableType == MoveableTypes::WeightedPlatform || m.moveableType == MoveableTypes::Sled;
}

// Which options of a tile a probe's hit offers, by query.
bool AdmitGeneric(const Waypoint& option, const WaypointGlobals& g, int pNum) {
    if (Reserved(g, pNum)) return false;
    if (option.tileOption == TileType::LaserBridge && g.playerSpecificTile != pNum) return false;
    if (option.tileOption == TileType::Portal) return false;
    if (option.tileOption == TileType::DoorButton && g.playerUsing != 0) return false;
    return true;
}
bool AdmitBoostUp(const WaypointGlobals& g, int pNum) {
    return !Reserved(g, pNum) && g.canBoostIn;
}
bool AdmitBoostDown(const WaypointGlobals& g, int pNum) {
    return !Reserved(g, pNum) && Other(g, pNum) && g.canBoostIn;
}

// The step cost from A (its position, kind and tile) to a position B.
inline int Distance(const glm::vec3& a, TileType kindA, const WaypointGlobals* tileA, const glm::vec3& b) {
    const glm::ivec3 r = math::RoundHalfToEven(a - b);
    int distance = 10 * std::abs(r.x - r.z) + 20 * r.y;
    if (kindA == TileType::Elevator) distance += 20;
    if (tileA && tileA->playerUsing != 0) distance += 30;
    return distance;
}

}  // namespace

void Pathfinder::Awake() {
    if (!ClaimSingleton()) return;
    world_ = &gameObject().engine().System<PhysicsWorld>();
}

bool Pathfinder::Cast(const glm::vec3& origin, const glm::vec3& direction, float length, LayerMask mask,
                      RaycastHit* hit) const {
    return world_ && world_->Raycast(origin, direction, length, mask, hit);
}

void Pathfinder::Describe(Fields& f) {
    f("waypointMask", waypointMask);
    f("waypointBlockMask", waypointBlockMask);
}

WaypointList Pathfinder::FindPath(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum) {
    return Search(StartWaypoint, TargetWaypoint, pNum, Goal::Target);
}

bool Pathfinder::PathPossible(Waypoint* StartWaypoint, Waypoint* TargetWaypoint, int pNum) {
    return !FindPath(StartWaypoint, TargetWaypoint, pNum).empty();
}

WaypointList Pathfinder::FindPathToEmptyTile(Waypoint* StartWaypoint, int pNum) {
    return Search(StartWaypoint, nullptr, pNum, Goal::EmptyTile);
}

// The search.

WaypointList Pathfinder::Search(Waypoint* start, Waypoint* target, int pNum, Goal goal) {
    ++search_;
    OpenSet.Clear();
    ClosedSet.clear();
    if (!start || !start->globals) return {};
    if (goal == Goal::Target && (!target || !target->globals)) return {};
    RefreshEpoch();
    goalPosition_ = (goal == Goal::Target ? target : start)->position();

    const WaypointGlobals& startTile = *start->globals;
    OpenSet.Push(*start, startTile.fCost(), startTile.hCost);
    start->openSearch_ = search_;

    while (Waypoint* current = OpenSet.Select()) {
        OpenSet.Remove(*current);
        current->openSearch_ = 0;
        ClosedSet.push_back(current);
        current->closedSearch_ = search_;

        if (goal == Goal::Target && current == target) return RetracePath(start, target);
        if (goal == Goal::EmptyTile && current != start && current->globals->playerUsing == 0)
            return RetracePath(start, current);

        Expanding expanding;
        if (Prepare(*current, expanding)) Expand(expanding, pNum, goal);
    }
    return {};
}

template <int group>
void Pathfinder::Visit(const Expanding& current, const Candidate& candidate, int pNum, Goal goal) {
    Waypoint& n = *candidate.option;
    WaypointGlobals& ng = *candidate.tile;
    const WaypointGlobals& cg = *current.tile;
    if (group == kGeneric && Other(ng, pNum) && !(cg.canBoostOut && ng.canBoostIn)) return;
    // A link (a ladder, a portal's doorway) onto another character needs the
    // tile's canBoostIn as well: no move stacks characters where it is false.
    if (group == kLinked && Other(ng, pNum) && !ng.canBoostIn) return;
    const int cost = cg.gCost + candidate.step + current.leaving;
    if (cost >= ng.gCost && InOpen(n)) return;

    ng.gCost = cost;
    ng.hCost = Distance(candidate.position, n.tileOption, &ng, goalPosition_);
    ng.parent = current.option;
    n.reachedFrom_ = current.option;
    n.reachedSearch_ = search_;

    const bool blocked = Blocked(n, ng, pNum);
    const bool onStack = Other(cg, pNum);
    PlayerStates method = PlayerStates::Walking;
    bool keepMethod = false;
    switch (group) {
        case kGeneric:
            if (onStack) {
                method = blocked ? PlayerStates::JumpToNext : PlayerStates::HopDown;
            } else if (blocked) {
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
            int dy = math::RoundHalfToEven(candidate.position.y - current.position.y);
            switch (current.option->tileOption) {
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
                    if (dy == -1)
                        method = blocked ? PlayerStates::BoostDown : PlayerStates::LadderDown1;
                    else
                        method = blocked ? PlayerStates::LadderDown2_IntoBoosted : PlayerStates::LadderDown2;
                    break;
                case TileType::PortalDoor:
                    method = onStack ? PlayerStates::HopDown : PlayerStates::Walking;
                    break;
                case TileType::Portal:
                    if (n.tileOption == TileType::Portal)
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

    if (InOpen(n)) {
        OpenSet.Set(n, ng.fCost(), ng.hCost);
    } else {
        n.openSearch_ = search_;
        OpenSet.Push(n, ng.fCost(), ng.hCost);
    }
    RekeyOthers(n, ng);
}

void Pathfinder::Expand(const Expanding& current, int pNum, Goal goal) {
    Waypoint& option = *current.option;
    const Waypoint::ProbeCache& probes = option.probes_;
    for (uint32_t i = 0; i < probes.genericCount; ++i) {
        const Candidate& n = pool_[probes.generic + i];
        if (Enterable(n) && AdmitGeneric(*n.option, *n.tile, pNum)) Visit<kGeneric>(current, n, pNum, goal);
    }

    // Links are read as they are now: no ray is cast for them.
    for (uint32_t i = 0; i < probes.ownCount; ++i) {
        const Waypoint& linker = *pool_[probes.own + i].option;
        if (!linker.offMeshLink || !linker.linkActive) continue;
        Waypoint* linked = linker.linkedWaypoint.get();
        WaypointGlobals* tile = linked ? linked->globals.get() : nullptr;
        if (!tile || Reserved(*tile, pNum)) continue;
        const glm::vec3 position = linked->position();
        const Candidate n{linked, tile, position,
                          Distance(current.position, TileType::Generic, nullptr, position)};
        if (Enterable(n)) Visit<kLinked>(current, n, pNum, goal);
    }

    if (Other(*current.tile, pNum) && current.tile->canBoostOut) {
        if (!probes.boostUpCast) CastBoostUp(option);
        for (uint32_t i = 0; i < probes.boostUpCount; ++i) {
            const Candidate& n = pool_[probes.boostUp + i];
            if (Enterable(n) && AdmitBoostUp(*n.tile, pNum)) Visit<kBoostUp>(current, n, pNum, goal);
        }
    }

    if (option.tileOption != TileType::Elevator)
        for (uint32_t i = 0; i < probes.boostDownCount; ++i) {
            const Candidate& n = pool_[probes.boostDown + i];
            if (Enterable(n) && AdmitBoostDown(*n.tile, pNum)) Visit<kBoostDown>(current, n, pNum, goal);
        }
}

void Pathfinder::RekeyOthers(Waypoint& n, WaypointGlobals& tile) {
    if (tile.waypointOptions.size() < 2) return;
    for (const Ref<Waypoint>& ref : tile.waypointOptions)
        if (Waypoint* other = ref.get(); other && other != &n && InOpen(*other))
            OpenSet.Set(*other, tile.fCost(), tile.hCost);
}

// What the probes found, kept.

void Pathfinder::RefreshEpoch() {
    const CacheKey key{world_ ? world_->QueryVersion(waypointMask | waypointBlockMask) : 0,
                       Waypoint::boardVersion_, waypointMask, waypointBlockMask};
    if (epoch_ != 0 && key == key_) return;
    key_ = key;
    epoch_ = ++lastEpoch;
    pool_.clear();
}

bool Pathfinder::Prepare(Waypoint& option, Expanding& out) {
    WaypointGlobals* tile = option.globals.get();
    if (!tile) return false;
    Waypoint::ProbeCache& probes = option.probes_;
    const uint64_t stamp = option.gameObject().transformStamp();
    if (probes.epoch != epoch_ || probes.stamp != stamp) {
        const Frame frame = FrameOf(option);
        AxisProbe found[4];
        for (Axis axis : {kRight, kLeft, kForward, kBack}) found[axis] = CastAxis(frame, axis, true);
        probes = {};
        probes.epoch = epoch_;
        probes.stamp = stamp;
        probes.position = option.position();
        auto run = [&](uint32_t& begin, uint32_t& count, auto&& fill) {
            begin = static_cast<uint32_t>(pool_.size());
            fill();
            count = static_cast<uint32_t>(pool_.size()) - begin;
        };
        run(probes.own, probes.ownCount, [&] {
            for (const Ref<Waypoint>& ref : tile->waypointOptions)
                if (Waypoint* own = ref.get()) pool_.push_back({own, tile, probes.position, 0});
        });
        run(probes.generic, probes.genericCount, [&] {
            for (Axis axis : {kRight, kLeft, kForward, kBack})
                Collect(found[axis].sameLevel, probes.position);
        });
        run(probes.boostDown, probes.boostDownCount, [&] {
            for (Axis axis : {kForward, kBack, kRight, kLeft}) Collect(found[axis].below, probes.position);
        });
    }
    out = {&option, tile, probes.position,
           (option.tileOption == TileType::Elevator ? 20 : 0) + (tile->playerUsing != 0 ? 30 : 0)};
    return true;
}

void Pathfinder::CastBoostUp(Waypoint& option) {
    Waypoint::ProbeCache& probes = option.probes_;
    probes.boostUpCast = true;
    probes.boostUp = static_cast<uint32_t>(pool_.size());
    const Frame frame = FrameOf(option);
    // A tile right above leaves no way up.
    if (!Cast(frame.origin, frame.up, kStepLength, waypointMask, nullptr)) {
        const glm::vec3 raised = frame.origin + glm::vec3(0, 1, 0);
        for (Axis axis : {kForward, kBack, kRight, kLeft}) {
            const glm::vec3& d = frame.axes[axis];
            if (Cast(raised, d, kStepLength, waypointBlockMask, nullptr)) continue;
            RaycastHit hit;
            if (Cast(raised + d, -frame.up, kProbeLength, waypointMask, &hit))
                Collect(&hit.gameObject(), probes.position);
        }
    }
    probes.boostUpCount = static_cast<uint32_t>(pool_.size()) - probes.boostUp;
}

void Pathfinder::Collect(GameObject* object, const glm::vec3& from) {
    WaypointGlobals* tile = object ? TileOf(*object) : nullptr;
    if (!tile) return;
    for (const Ref<Waypoint>& ref : tile->waypointOptions) {
        Waypoint* option = ref.get();
        if (!option || option->globals.get() != tile) continue;
        const glm::vec3 position = option->position();
        pool_.push_back({option, tile, position, Distance(from, TileType::Generic, nullptr, position)});
    }
}

// Casting.

WaypointGlobals* Pathfinder::TileOf(GameObject& object) {
    const ObjectId id = object.id();
    if (id.slot >= knownTiles_.size()) knownTiles_.resize(id.slot + 1);
    KnownTile& known = knownTiles_[id.slot];
    WaypointGlobals* globals = known.object == id ? known.globals.get() : nullptr;
    if (globals && &globals->gameObject() == &object) return globals;
    globals = object.GetComponent<WaypointGlobals>();
    if (globals) known = {id, globals};
    return globals;
}

template <class Admit>
void Pathfinder::AddOptionsOf(GameObject& tile, Admit admit) {
    WaypointGlobals* g = TileOf(tile);
    if (!g) return;
    for (const Ref<Waypoint>& ref : g->waypointOptions) {
        Waypoint* option = ref.get();
        if (option && option->globals.get() == g && admit(*option, *g)) Neighbours.push_back(option);
    }
}

Pathfinder::Frame Pathfinder::FrameOf(const Waypoint& waypoint) {
    const GameObject& object = waypoint.gameObject();
    const glm::quat rotation = object.rotation();
    Frame frame;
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
    if (Cast(frame.origin + d, -frame.up, kProbeLength, waypointMask, &hit))
        probe.sameLevel = &hit.gameObject();
    else if (below && Cast(frame.origin + d - frame.up, -frame.up, kProbeLength, waypointMask, &hit))
        probe.below = &hit.gameObject();
    return probe;
}

void Pathfinder::GetGenericNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    const Frame frame = FrameOf(waypoint);
    for (Axis axis : {kRight, kLeft, kForward, kBack}) {
        const AxisProbe probe = CastAxis(frame, axis, false);
        if (probe.sameLevel)
            AddOptionsOf(*probe.sameLevel, [pNum](const Waypoint& option, const WaypointGlobals& g) {
                return AdmitGeneric(option, g, pNum);
            });
    }
}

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
                     [pNum](const Waypoint&, const WaypointGlobals& g) { return AdmitBoostUp(g, pNum); });
    }
}

void Pathfinder::GetBoostDownNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    if (waypoint.tileOption == TileType::Elevator) return;
    const Frame frame = FrameOf(waypoint);
    for (Axis axis : {kForward, kBack, kRight, kLeft}) {
        const AxisProbe probe = CastAxis(frame, axis, true);
        if (probe.below)
            AddOptionsOf(*probe.below, [pNum](const Waypoint&, const WaypointGlobals& g) {
                return AdmitBoostDown(g, pNum);
            });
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
    if (!Chain(*startWaypoint, *targetWaypoint, true) && !Chain(*startWaypoint, *targetWaypoint, false)) {
        Log::Line("Path not retraced: the chain of parents from " + targetWaypoint->gameObject().Path() +
                  " does not lead back to " + startWaypoint->gameObject().Path());
        return {};
    }
    Path.emplace_back(startWaypoint);
    for (size_t i = chain_.size(); i-- > 0;) {
        Waypoint* node = chain_[i];
        node->nextTilePosition = node->position() - Path.back()->position();
        node->moveMethod = node->pathfinderMoveMethod;
        Path.emplace_back(node);
    }
    return Path;
}

}  // namespace trio
