// Animated decorations: a flip-book of sprites on an image, and a random
// starting phase for an animation that many copies of a decoration share.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Image;

// Shows sprites one after another on target, each for frameHoldTime seconds
// of game time, from the first again after the last. It starts with the
// first sprite when first enabled; once its object is disabled it stops for
// good.
class FrameCycler : public Component {
  public:
    int index = 0;
    std::vector<std::string> sprites;
    Ref<Image> target;
    float frameHoldTime = 0.03f;

    void Start() override;
    void Describe(Fields& f) override;

  private:
    Sequence Cycle();
};

// Plays its animator's "Cycle" state on the default layer from a random point
// of its length when first enabled, so identical decorations do not move in
// step. Nothing without an animator.
class RandomizeStartFrame : public Component {
  public:
    void Start() override;
};

}  // namespace trio
