/*
 * Keeps a wall's collider in step with its animation. LateUpdate matches the collider to
 * Blocking() until the animator rests, then joins the animator's followers and sleeps; WallLowered
 * turns an animator state into a share from 0 (up) to 1 (down).
 */
#include "mechanisms/SinkingWall.h"

#include <algorithm>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace trio {

float WallLowered(const AnimatorStateInfo& state) {
    const float progress = std::clamp(state.normalizedTime, 0.0f, 1.0f);
    if (state.IsName("Activate")) return progress;
    if (state.IsName("Activated")) return 1;
    // Runs backwards: a quarter of the way through, the wall is still 0.75 lowered. Unlisted
    // states count as fully up.
    if (state.IsName("Deactivate")) return 1 - progress;
    return 0;
}

void SinkingWall::Awake() {
    if (!animator) animator = gameObject().GetComponent<Animator>();
    if (!blocker) blocker = gameObject().GetComponent<Collider>();
}

void SinkingWall::LateUpdate() {
    if (Collider* collider = blocker.get(); collider && collider->enabled() != Blocking())
        collider->SetEnabled(Blocking());
    // Tested after the collider is updated, so the wall does not fall asleep with a setting from
    // an earlier frame.
    if (!AtRest()) return;
    if (Animator* wall = animator.get()) wall->followers.Add(*this);
    Sleep();
}

void SinkingWall::Describe(Fields& f) {
    f("animator", animator);
    f("blocker", blocker);
}

float SinkingWall::Lowered() const {
    const Animator* wall = animator.get();
    return wall && wall->isValid() ? WallLowered(wall->GetCurrentStateInfo(0)) : 0;
}

bool SinkingWall::AtRest() const {
    const Animator* wall = animator.get();
    // Without a usable animator nothing can move the wall, so it may sleep.
    if (!wall || !wall->isValid()) return true;
    const AnimatorStateInfo state = wall->GetCurrentStateInfo(0);
    return !wall->IsInTransition(0) && (state.IsName("Idle") || state.IsName("Activated"));
}

void RegisterSinkingWallComponents() {
    ComponentTypes::Register<SinkingWall>("SinkingWall");
}

}  // namespace trio
