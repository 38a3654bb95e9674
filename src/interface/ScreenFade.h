// Overlays whose look follows their animator's state: the full-screen fade's
// image, darkened as it fades out, and panels shown only in one state.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class CanvasGroup;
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

// Shows its canvas group (alpha 1, taking pointer hits) while the animator's
// layer 0 is in `state`, and hides it (alpha 0, no hits) otherwise.
class StateVisibility : public Component {
  public:
    Ref<Animator> anim;
    Ref<CanvasGroup> group;
    std::string state;

    void LateUpdate() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
