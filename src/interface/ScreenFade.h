// ScreenFade: the full-screen fade's image, darkened as its animator fades out.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Image;

// Clear in the animator's state "Clear", opaque in "Faded", and in any other
// state (the fades "FadeOut", "FadeOutSlow", "FadeOutQuick") as far as the
// state has played.
class ScreenFade : public Component {
  public:
    Ref<Animator> anim;
    Ref<Image> image;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
