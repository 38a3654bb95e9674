// The look of the small mechanisms: laser platforms with their outline,
// sparkles and beams, collapsing bridges, ladder middles, pots with their
// shards and collectables, and hint arrows — and the small components that
// move them as they change.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class LadderMiddle;
class MeshRenderer;

// Dresses every small mechanism of the running scene that has no look yet:
// a laser platform's sheet of light (posed by its "Open" animation), its
// outline (the platform's line), its sparkles (the platform's particles) and
// its beam's line; a collapsing bridge's planks (posed by its collapse); a
// ladder middle's chevron; a pot, its shards and its collectable's sparkle;
// a hint arrow's lines. Call it before the tiles are dressed, so that these
// tiles are not drawn as plain tiles.
void DressSmallMechanisms();

// Shards thrown out from where the pot stood, settling on the floor in a
// third of a second from when they show.
class ShardsScatter : public Component {
  public:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    float shownAt_ = 0;
};

// A collectable found: the gem rises out of the broken pot turning, and
// shrinks away after a moment.
class CollectableRise : public Component {
  public:
    void OnEnable() override;
    void LateUpdate() override;

  private:
    float shownAt_ = 0;
};

// The chevron of a ladder middle points the way a tap sends the selected
// character: up from the foot's height, down from anywhere else.
class LadderMiddleHint : public Component {
  public:
    Ref<LadderMiddle> middle;

    void LateUpdate() override;
    // Whether it points up now.
    bool up() const { return up_; }

  private:
    bool up_ = true;
    float turn_ = 0;  // degrees the chevron is turned, blending towards 0 (up) or 180
};

// A hint arrow bobs over its tile, more while its step is the chain's next.
class ArrowBob : public Component {
  public:
    Ref<Animator> animator;

    void LateUpdate() override;
};

// Names the look components above for content.
void RegisterSmallMechanismLooks();

}  // namespace trio
