// CameraShakeMotion: the camera's shake as the eye sees it — the main camera
// trembles about its place on the rig while the shake animation plays.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;

// On the main camera, beside the shake animation: after every frame's updates
// it moves the camera off its place on the rig by the shake the animation's
// layer 1 plays ("Shake1" a tremble, "Shake2" a stronger one, "Impact" a jolt
// that dies away, "Test" a sample), scaled by that layer's weight (the
// shake-strength setting). Still, it sits at its place.
class CameraShakeMotion : public Component {
  public:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    Ref<Animator> animator_;
    float time_ = 0;
};

}  // namespace trio
