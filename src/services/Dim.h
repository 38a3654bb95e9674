// Small hints of input on the interface: an image darkened while an action is
// held, and an animation that shows which way scrolling runs.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Image;
class InputSystem;

// While action is held its image is startColor moved a fifth of the way to
// opaque black; released, startColor again. startColor is the image's colour
// when first enabled. Nothing without an image or an action of that name.
class Dim : public Component {
  public:
    Ref<Image> image;
    std::string action = "UISubmit";
    Color startColor;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    InputSystem* player_ = nullptr;
};

// Whenever it is enabled, its animator's bool "Invert" follows the game's
// scroll inversion.
class Scroller : public Component {
  public:
    void OnEnable() override;
};

}  // namespace trio
