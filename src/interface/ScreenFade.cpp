/*
 * Copies an animator's current state on layer 0 into an image's or a group's opacity, in
 * LateUpdate.
 */
#include "interface/ScreenFade.h"

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace trio {

void ScreenFade::Describe(Fields& f) {
    f("anim", anim);
    f("image", image);
}

void ScreenFade::LateUpdate() {
    if (!anim || !image) return;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    // Played time can run past 1, so it is clamped; a quarter of the way through a fade gives
    // 0.25.
    float alpha = math::Clamp01(state.normalizedTime);
    // The resting states override the time, which would otherwise darken "Clear" as it plays.
    if (state.IsName("Clear")) alpha = 0;
    if (state.IsName("Faded")) alpha = 1;
    image->color.a = alpha;
}

void StateVisibility::Describe(Fields& f) {
    f("anim", anim);
    f("group", group);
    f("state", state);
}

void StateVisibility::LateUpdate() {
    if (!anim || !group) return;
    const bool shown = anim->GetCurrentStateInfo(0).IsName(state);
    group->alpha = shown ? 1.0f : 0.0f;
    group->blocksRaycasts = shown;
}

}  // namespace trio
