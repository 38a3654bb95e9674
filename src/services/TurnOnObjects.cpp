/*
 * Three independent components that stage scene objects: one enables a list from a sequence
 * started in Start, one reparents its list once in Awake, and one recomputes a position in Start
 * and on every Update.
 */
#include "services/TurnOnObjects.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace trio {

void TurnOnObjects::Start() {
    StartSequence(TurnOn());
}

void TurnOnObjects::Describe(Fields& f) {
    f("targetObjects", targetObjects);
    f("interval", interval);
    f("startDelay", startDelay);
}

Sequence TurnOnObjects::TurnOn() {
    co_await Wait(startDelay);
    for (const Ref<GameObject>& target : targetObjects) {
        // The wait comes before the check, so an empty entry still uses up its interval and later
        // objects keep their times.
        co_await Wait(interval);
        if (target) target->SetActive(true);
    }
}

void Reparent::Awake() {
    for (ReparentObject& entry : reparentList) {
        if (!entry.targetObject) continue;
        GameObject* parent = entry.targetParent ? entry.targetParent.get() : &gameObject();
        entry.targetObject->SetParent(parent, true);
    }
}

void Reparent::Describe(Fields& f) {
    f("reparentList", reparentList);
}

void BlendBetween::Start() {
    Place();
}

void BlendBetween::Update() {
    Place();
}

void BlendBetween::Describe(Fields& f) {
    f("transformA", transformA);
    f("transformB", transformB);
    f("blend", blend);
}

void BlendBetween::Place() {
    if (!transformA || !transformB) return;
    const glm::vec3 a = transformA->position();
    // With blend 0.25, x values 2 and 10 give 4.
    gameObject().SetPosition(a + (transformB->position() - a) * std::clamp(blend, 0.0f, 1.0f));
}

}  // namespace trio
