#include "board/WalkTarget.h"

#include "board/Player.h"
#include "board/Waypoint.h"
#include "engine/core/GameObject.h"

namespace trio {

void WalkTarget::OnEnable() {
    if (!player && gameObject().parent()) player = gameObject().parent()->GetComponent<Player>();
}

void WalkTarget::LateUpdate() {
    Waypoint* tile = followWaypoint.get();
    if (!tile) return;
    GameObject* ground = tile->globals ? tile->globals->groundTarget.get() : nullptr;
    gameObject().SetPosition(ground ? ground->position() : tile->position());
}

void WalkTarget::Describe(Fields& f) {
    f("animator", animator);
}

void WalkTarget::SwitchState(States targetState) {
    State = targetState;
    if (!animator) animator = GetComponent<Animator>();
    if (targetState == States::inactive) followWaypoint.reset();
    if (animator) animator->SetBool("Hide", targetState == States::inactive);
}

}  // namespace trio
