/*
 * Steps an image through a list of sprites in a timed sequence, and starts an animator's state at
 * a random point.
 */
#include "services/FrameCycler.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Graphic.h"

namespace trio {

namespace {
constexpr const char* kCycleState = "Cycle";
}

void FrameCycler::Start() {
    index = 0;
    if (target && !sprites.empty()) target->sprite = sprites[0];
    StartSequence(Cycle());
}

void FrameCycler::Describe(Fields& f) {
    f("index", index);
    f("sprites", sprites);
    f("target", target);
    f("frameHoldTime", frameHoldTime);
}

// The sequence ends with its object's disabling, which stops the cycling for good.
Sequence FrameCycler::Cycle() {
    // Tested again after each wait, so a list emptied meanwhile ends the sequence before the
    // remainder below could divide by zero.
    while (!sprites.empty()) {
        // The index is a public field and the list may shrink during a wait, so it is brought back
        // into range before use.
        if (index < 0 || index >= static_cast<int>(sprites.size())) index = 0;
        if (target) target->sprite = sprites[static_cast<size_t>(index)];
        // During the wait index already names the next sprite; with three sprites it runs 1, 2, 0.
        index = (index + 1) % static_cast<int>(sprites.size());
        co_await Wait(frameHoldTime);
    }
}

void RandomizeStartFrame::Start() {
    if (Animator* animator = gameObject().GetComponent<Animator>())
        animator->Play(kCycleState, -1, Random::Range(0.0f, 1.0f));
}

}  // namespace trio
