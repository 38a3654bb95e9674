/*
 * Pins an interface marker to the screen point of a scene object and restarts its animation
 * whenever it is enabled. The first enabling also finds the camera and rect and hooks up the
 * animation events; later ones reuse them. LateUpdate then moves the marker until Disable drops
 * the target and hides it.
 */
#include "interface/TapToSelect.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace trio {

void TapToSelect::Describe(Fields& f) {
    f("followObject", followObject);
    f("anim", anim);
}

void TapToSelect::OnEnable() {
    if (!prepared_) {
        prepared_ = true;
        cam = Camera::main();
        rect = GetComponent<RectTransform>();
        // Content calls them by name from the marker's animation.
        if (anim) {
            anim->AddEventHandler("StartAnim", *this, &TapToSelect::StartAnim);
            anim->AddEventHandler("Disable", *this, &TapToSelect::Disable);
        }
        if (rect) {
            gameObject().SetLocalPositionAndRotation(glm::vec3(0), glm::quat(1, 0, 0, 0));
            gameObject().SetLocalScale(glm::vec3(1));
            rect->anchoredPosition = {0, 0};
        }
    }
    if (anim) {
        anim->SetBool("Active", false);
        anim->Play("Start", 1, 0);
    }
    StartSequence(StartAnimAfter(Random::Range(0.4f, 1.0f)));
}

Sequence TapToSelect::StartAnimAfter(float delay) {
    co_await Wait(delay);
    StartAnim();
}

void TapToSelect::StartAnim() {
    if (anim) anim->SetBool("Active", true);
}

void TapToSelect::LateUpdate() {
    if (!followObject || !rect || !cam) return;
    const glm::vec3 viewport = cam->WorldToViewportPoint(followObject->position());
    // The anchored offset was zeroed at setup, so the anchors alone place the marker: viewport
    // (0.25, 0.5, 8) gives anchors (0.25, 0.5), the depth dropped.
    rect->SetAnchors(glm::vec2(viewport));
}

void TapToSelect::Disable() {
    followObject.reset();
    gameObject().SetActive(false);
}

}  // namespace trio
