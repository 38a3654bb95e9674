// Staging a scene: objects shown one after another, objects moved under
// other parents as the scene is created, and a point held between two others.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

// When first enabled, waits startDelay, then enables targetObjects in order,
// one every interval: object i shows at startDelay + (i + 1) * interval
// seconds of game time. Empty entries are skipped.
class TurnOnObjects : public Component {
  public:
    std::vector<Ref<GameObject>> targetObjects;
    float interval = 0;
    float startDelay = 0;

    void Start() override;
    void Describe(Fields& f) override;

  private:
    Sequence TurnOn();
};

// One move of a Reparent: targetObject goes under targetParent (under the
// Reparent's own object when targetParent is empty).
struct ReparentObject {
    Ref<GameObject> targetObject;
    Ref<GameObject> targetParent;

    void Describe(Fields& f) {
        f("targetObject", targetObject);
        f("targetParent", targetParent);
    }
};

// When created, moves each listed object under its new parent, keeping its
// place in the world. Entries without an object are skipped.
class Reparent : public Component {
  public:
    std::vector<ReparentObject> reparentList;

    void Awake() override;
    void Describe(Fields& f) override;
};

// Holds its object at blend (clamped to 0..1) of the way from transformA to
// transformB, from its first frame on. Nothing while either point is missing.
class BlendBetween : public Component {
  public:
    Ref<GameObject> transformA;
    Ref<GameObject> transformB;
    float blend = 0;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    void Place();
};

}  // namespace trio
