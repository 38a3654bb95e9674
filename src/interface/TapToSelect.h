// TapToSelect: a tap-here marker on the interface that follows a scene object on screen.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Camera;
class RectTransform;

// While followObject is set, the marker's anchors sit at the object's viewport
// point. Each time it is enabled it starts over: "Active" off, state "Start"
// on layer 1, and "Active" on again after a random 0.4 to 1 second. Its
// animation's events may call "StartAnim" and "Disable".
class TapToSelect : public Component {
  public:
    Ref<GameObject> followObject;
    Ref<RectTransform> rect;
    Ref<Camera> cam;
    Ref<Animator> anim;

    void OnEnable() override;
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // "Active" on.
    void StartAnim();
    // Stops following and hides the marker.
    void Disable();

  private:
    Sequence StartAnimAfter(float delay);
    bool prepared_ = false;
};

}  // namespace trio
