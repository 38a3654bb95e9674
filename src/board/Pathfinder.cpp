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

WaypointList Pathfinder::Search(Waypoint* start, Waypoint* target, int pNum, Goal goal) {
    ++search_;
    OpenSet.clear();
    ClosedSet.clear();
    openGlobals_.clear();
    if (!start || !start->globals) return {};
    if (goal == Goal::Target && (!target || !target->globals)) return {};
    Waypoint& goalRef = goal == Goal::Target ? *target : *start;

    OpenSet.push_back(start);
    openGlobals_.push_back(start->globals.get());
    start->openSearch_ = search_;

    while (!OpenSet.empty()) {
        // The earliest entry stays unless a later one has an fCost no higher
        // and an hCost strictly lower.
        size_t best = 0;
        int bestF = openGlobals_[0]->fCost();
        int bestH = openGlobals_[0]->hCost;
        for (size_t i = 1; i < OpenSet.size(); ++i) {
            const WaypointGlobals& g = *openGlobals_[i];
            if (g.fCost() <= bestF && g.hCost < bestH) {
                best = i;
                bestF = g.fCost();
                bestH = g.hCost;
            }
        }
        Waypoint* current = OpenSet[best];
        OpenSet.erase(OpenSet.begin() + static_cast<std::ptrdiff_t>(best));
        openGlobals_.erase(openGlobals_.begin() + static_cast<std::ptrdiff_t>(best));
        current->openSearch_ = 0;
        ClosedSet.push_back(current);
        current->closedSearch_ = search_;

        if (goal == Goal::Target && current == target) return RetracePath(start, target);
        if (goal == Goal::EmptyTile && current != start && current->globals->playerUsing == 0)
            return RetracePath(start, current);

        Expand(*current, goalRef, pNum, goal);
    }
    return {};
}

void Pathfinder::Expand(Waypoint& current, Waypoint& goalRef, int pNum, Goal goal) {
    probesOf_ = &current;
    frame_ = FrameOf(current);
    for (AxisProbe& probe : probes_) probe.cast = false;
    GetGenericNeighbours(current, pNum);
    for (size_t i = 0; i < Neighbours.size(); ++i)
        Visit(current, *Neighbours[i], goalRef, pNum, goal, kGeneric);
    GetLinkedNeighbours(current, pNum);
    for (size_t i = 0; i < Neighbours.size(); ++i)
        Visit(current, *Neighbours[i], goalRef, pNum, goal, kLinked);
    GetBoostUpNeighbours(current, pNum);
    for (size_t i = 0; i < Neighbours.size(); ++i)
        Visit(current, *Neighbours[i], goalRef, pNum, goal, kBoostUp);
    GetBoostDownNeighbours(current, pNum);
    for (size_t i = 0; i < Neighbours.size(); ++i)
        Visit(current, *Neighbours[i], goalRef, pNum, goal, kBoostDown);
    probesOf_ = nullptr;
}

void Pathfinder::Visit(Waypoint& current, Waypoint& n, Waypoint& goalRef, int pNum, Goal goal, int group) {
    WaypointGlobals& ng = *n.globals;
    WaypointGlobals& cg = *current.globals;
    if (!ng.walkable || InClosed(n)) return;
    if (group == kGeneric && Other(ng, pNum) && !(cg.canBoostOut && ng.canBoostIn)) return;
    // A link (a ladder, a portal's doorway) onto another character needs the
    // tile's canBoostIn as well: no move stacks characters where it is false.
    if (group == kLinked && Other(ng, pNum) && !ng.canBoostIn) return;
    int cost = cg.gCost + GetDistance(current, n);
    if (cost >= ng.gCost && InOpen(n)) return;

    ng.gCost = cost;
    ng.hCost = GetDistance(n, goalRef);
    ng.parent = &current;
    n.reachedFrom_ = &current;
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
            } else if (goal == Goal::Target) {
                const Moveable* from = cg.myMoveable.get();
                const Moveable* to = ng.myMoveable.get();
                if (from != to) {
                    const Moveable* decides = to ? to : from;
                    if (HopsOver(*decides)) method = PlayerStates::HopOver;
                }
            }
            break;
        case kLinked: {
            int dy = math::RoundHalfToEven(n.position().y - current.position().y);
            switch (current.tileOption) {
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

    if (!InOpen(n)) {
        n.openSearch_ = search_;
        OpenSet.push_back(&n);
        openGlobals_.push_back(&ng);
    }
}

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

const Pathfinder::Frame& Pathfinder::FrameFor(const Waypoint& waypoint) {
    if (probesOf_ == &waypoint) return frame_;
    scratchFrame_ = FrameOf(waypoint);
    return scratchFrame_;
}

const Pathfinder::AxisProbe& Pathfinder::Probe(const Waypoint& waypoint, Axis axis) {
    const bool kept = probesOf_ == &waypoint;
    AxisProbe& probe = kept ? probes_[axis] : scratchProbe_;
    if (kept && probe.cast) return probe;
    const Frame& frame = FrameFor(waypoint);
    const glm::vec3& d = frame.axes[axis];
    probe.cast = true;
    probe.sameLevel = nullptr;
    probe.blocked = Cast(frame.origin, d, kStepLength, waypointBlockMask, nullptr);
    RaycastHit hit;
    if (!probe.blocked && Cast(frame.origin + d, -frame.up, kProbeLength, waypointMask, &hit))
        probe.sameLevel = &hit.gameObject();
    return probe;
}

void Pathfinder::GetGenericNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    for (Axis axis : {kRight, kLeft, kForward, kBack}) {
        const AxisProbe& probe = Probe(waypoint, axis);
        if (probe.blocked || !probe.sameLevel) continue;
        AddOptionsOf(*probe.sameLevel, [pNum](const Waypoint& option, const WaypointGlobals& g) {
            if (Reserved(g, pNum)) return false;
            if (option.tileOption == TileType::LaserBridge && g.playerSpecificTile != pNum) return false;
            if (option.tileOption == TileType::Portal) return false;
            if (option.tileOption == TileType::DoorButton && g.playerUsing != 0) return false;
            return true;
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
    const Frame& frame = FrameFor(waypoint);
    if (Cast(frame.origin, frame.up, kStepLength, waypointMask, nullptr)) return;
    const glm::vec3 raised = frame.origin + glm::vec3(0, 1, 0);
    for (Axis axis : {kForward, kBack, kRight, kLeft}) {
        const glm::vec3& d = frame.axes[axis];
        if (Cast(raised, d, kStepLength, waypointBlockMask, nullptr)) continue;
        RaycastHit hit;
        if (!Cast(raised + d, -frame.up, kProbeLength, waypointMask, &hit)) continue;
        AddOptionsOf(hit.gameObject(), [pNum](const Waypoint&, const WaypointGlobals& g) {
            return !Reserved(g, pNum) && g.canBoostIn;
        });
    }
}

void Pathfinder::GetBoostDownNeighbours(Waypoint& waypoint, int pNum) {
    Neighbours.clear();
    if (waypoint.tileOption == TileType::Elevator) return;
    for (Axis axis : {kForward, kBack, kRight, kLeft}) {
        const AxisProbe& probe = Probe(waypoint, axis);
        if (probe.blocked || probe.sameLevel) continue;
        const Frame& frame = FrameFor(waypoint);
        RaycastHit hit;
        if (!Cast(frame.origin + frame.axes[axis] - frame.up, -frame.up, kProbeLength, waypointMask, &hit))
            continue;
        AddOptionsOf(hit.gameObject(), [pNum](const Waypoint&, const WaypointGlobals& g) {
            return !Reserved(g, pNum) && Other(g, pNum) && g.canBoostIn;
        });
    }
}

int Pathfinder::GetDistance(const Waypoint& waypointA, const Waypoint& waypointB) {
    const glm::ivec3 r = math::RoundHalfToEven(waypointA.position() - waypointB.position());
    int distance = 10 * std::abs(r.x - r.z) + 20 * r.y;
    if (waypointA.tileOption == TileType::Elevator) distance += 20;
    if (waypointA.globals && waypointA.globals->playerUsing != 0) distance += 30;
    return distance;
}

bool Pathfinder::Chain(Waypoint& start, Waypoint& target, bool sharedParents, std::vector<Waypoint*>& chain) {
    chain.clear();
    const uint32_t mark = ++retrace_;
    Waypoint* node = &target;
    while (node != &start) {
        if (node->retraceMark_ == mark) return false;
        node->retraceMark_ = mark;
        chain.push_back(node);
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
    std::vector<Waypoint*> chain;
    if (!Chain(*startWaypoint, *targetWaypoint, true, chain) &&
        !Chain(*startWaypoint, *targetWaypoint, false, chain)) {
        Log::Line("Path not retraced: the chain of parents from " + targetWaypoint->gameObject().Path() +
                  " does not lead back to " + startWaypoint->gameObject().Path());
        return {};
    }
    Path.reserve(chain.size() + 1);
    Path.emplace_back(startWaypoint);
    for (size_t i = chain.size(); i-- > 0;) {
        Waypoint* node = chain[i];
        node->nextTilePosition = node->position() - Path.back()->position();
        node->moveMethod = node->pathfinderMoveMethod;
        Path.emplace_back(node);
    }
    return Path;
}

}  // namespace trio
