#include "interface/ScreenFade.h"

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace trio {

void ScreenFade::Describe(Fields& f) {
    f("anim", anim);
    f("image", image);
}

void ScreenFade::LateUpdate() {
    if (!anim || !image) return;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    float alpha = math::Clamp01(state.normalizedTime);
    if (state.IsName("Clear")) alpha = 0;
    if (state.IsName("Faded")) alpha = 1;
    image->color.a = alpha;
}

}  // namespace trio
