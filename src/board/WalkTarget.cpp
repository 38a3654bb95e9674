/*
 * Lets directional input pick a destination tile and send the selected character there. Each frame
 * Update checks InputAllowed, then turns a push into one MoveTarget call and the confirm button
 * into ConfirmTarget. MoveTarget finds a neighbouring tile with physics rays, tests it with a path
 * search and stores it in followWaypoint. That field links the rest: LateUpdate places the marker
 * on it, ConfirmTarget passes it to the character's PathRequest, and SwitchState clears it on
 * inactive.
 */
#include "board/WalkTarget.h"

#include <cmath>
#include <vector>

#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "flow/GameManager.h"

namespace trio {

namespace {

bool UseWalkTargets() {
    GameManager* game = GameManager::Instance();
    // With no game manager, the default of a freshly built one decides.
    return game ? game->useWalkTargets : GameManager().useWalkTargets;
}

// The probe searches write each step's move method and offset on the options
// of their route. The selected character may be walking over the very tiles
// probed, so what its own path says about its steps is kept and put back.
class KeepStepsOf {
  public:
    explicit KeepStepsOf(const WaypointList& path) {
        for (const Ref<Waypoint>& step : path)
            if (Waypoint* w = step.get()) kept_.push_back({step, w->moveMethod, w->nextTilePosition});
    }
    ~KeepStepsOf() {
        for (const Kept& k : kept_)
            if (Waypoint* w = k.step.get()) {
                w->moveMethod = k.moveMethod;
                w->nextTilePosition = k.nextTilePosition;
            }
    }
    // A second copy would write the kept values back at its own, later end of scope, over steps
    // planned since.
    KeepStepsOf(const KeepStepsOf&) = delete;
    KeepStepsOf& operator=(const KeepStepsOf&) = delete;

  private:
    struct Kept {
        Ref<Waypoint> step;
        int moveMethod;
        glm::vec3 nextTilePosition;
    };
    std::vector<Kept> kept_;
};

}  // namespace

void WalkTarget::OnEnable() {
    if (!player && gameObject().parent()) player = gameObject().parent()->GetComponent<Player>();
}

void WalkTarget::Describe(Fields& f) {
    f("animator", animator);
}

void WalkTarget::LateUpdate() {
    Waypoint* tile = followWaypoint.get();
    if (!tile) return;
    GameObject* ground = tile->globals ? tile->globals->groundTarget.get() : nullptr;
    gameObject().SetPosition(ground ? ground->position() : tile->position());
}

void WalkTarget::SwitchState(States targetState) {
    State = targetState;
    if (!animator) animator = GetComponent<Animator>();
    // Without a tile LateUpdate leaves the marker where it is, and the next push starts again from
    // the character's own tile.
    if (targetState == States::inactive) followWaypoint.reset();
    if (animator) animator->SetBool("Hide", targetState == States::inactive);
}

// Input.

bool WalkTarget::InputAllowed() const {
    GameManager* game = GameManager::Instance();
    PlayerManager* party = PlayerManager::Instance();
    if (!game || !party || !player) return false;
    return game->gameState == GameStates::InGame && !game->Pause() && game->useWalkTargets &&
           party->inputMode == PlayerManager::InputModes::normal && party->CanMovePlayers() &&
           party->ActivePlayer() == player.get() && player->canControl;
}

void WalkTarget::Update() {
    InputSystem* input = gameObject().engine().FindSystem<InputSystem>();
    if (!input || input->bindings().FindAction(kHorizontalAxis) < 0 || !InputAllowed()) {
        // Forgetting the held push means a direction still held when input is allowed again counts
        // as a new push and steps at once.
        stepHeld_ = false;
        return;
    }
    const glm::vec2 push(input->GetAxisRaw(kHorizontalAxis), input->GetAxisRaw(kVerticalAxis));
    // A component of exactly 0.5 is no push, which agrees with MoveTarget, where it rounds to 0;
    // 0.6 passes here and rounds to 1.
    if (std::fabs(push.x) > 0.5f || std::fabs(push.y) > 0.5f) {
        if (!stepHeld_) MoveTarget(push);
        // Set even if MoveTarget found no tile, so holding a direction against an edge does not
        // repeat the searches each frame.
        stepHeld_ = true;
    } else {
        stepHeld_ = false;
    }
    if (input->GetButtonDown(kConfirmAction)) ConfirmTarget();
}

// Stepping the marker.

void WalkTarget::MoveTarget(const glm::vec2& direction) {
    if (!UseWalkTargets()) return;
    PlayerManager* party = PlayerManager::Instance();
    Player* selected = party ? party->ActivePlayer() : nullptr;
    Pathfinder* pathfinder = Pathfinder::Instance();
    if (!selected || !pathfinder) return;

    const glm::ivec2 d = math::RoundHalfToEven(direction);
    // A push of (0.8, -0.2) rounds to (1, 0) and probes towards (-1, 0, 0).
    const glm::vec3 probe(static_cast<float>(-d.x), 0, static_cast<float>(-d.y));
    Waypoint* from = followWaypoint ? followWaypoint.get() : selected->currentWaypoint.get();
    if (!from) return;

    // Must exist before the first FindPath below; its destructor restores the steps on whichever
    // return is taken.
    const KeepStepsOf keep(selected->thePath);
    const glm::vec3 origin = from->position();
    const glm::vec3 down = -from->gameObject().up();
    Waypoint* best = nullptr;
    float smallest = 20;
    // Seven levels are tried, lowest first. From a tile at height 0 the rays start at -2.75, -1.75
    // and so on up to 3.25; at each level a sideways ray must be clear before a short downward ray
    // looks for a tile.
    for (int i = -3; i <= 3; ++i) {
        const glm::vec3 o = origin + glm::vec3(0, static_cast<float>(i) + 0.25f, 0);
        if (Physics::Raycast(o, probe, 1.0f, pathfinder->waypointBlockMask)) continue;
        RaycastHit hit;
        if (!Physics::Raycast(o + probe, down, hit, 0.4f, pathfinder->waypointMask)) continue;
        for (Waypoint* option : hit.gameObject().GetComponents<Waypoint>()) {
            const float drop = std::fabs(option->position().y - from->position().y);
            // Comparing heights first spares a path search for options that could not win. On
            // equal differences the earlier find stays, and a difference of 20 or more never
            // qualifies.
            if (drop >= smallest) continue;
            const size_t steps = pathfinder->FindPath(from, option, party->activePlayer).size();
            // An empty path fails here, as does one of three or more steps, so a tile that is
            // close by but reached only by a detour is passed over.
            if (steps == 1 || steps == 2) {
                best = option;
                smallest = drop;
            }
        }
    }
    if (!best) return;

    // A portal's far side is its partner's doorway.
    if (best->Is(Waypoint::TileType::Portal) && best->linkedWaypoint) {
        GameObject* doorway = best->linkedWaypoint->gameObject().parent();
        if (Waypoint* partner = doorway ? doorway->GetComponent<Waypoint>() : nullptr) best = partner;
    }
    followWaypoint = best;
    SwitchState(States::searchForTarget);
}

void WalkTarget::ConfirmTarget() {
    PlayerManager* party = PlayerManager::Instance();
    Player* selected = party ? party->ActivePlayer() : nullptr;
    Waypoint* target = followWaypoint.get();
    // The marker keeps its tile after the request, so later pushes go on from there.
    if (!selected || !target || target == selected->currentWaypoint.get()) return;
    selected->PathRequest(target, false);
}

}  // namespace trio
