// TutorialMessage, the overlay a message shows (the undo hint among them), and
// UI_Collectable, one icon of the in-game collectables strip.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class Image;
class LineRenderer;
class Text;

// An overlay of labels, lines and an image drawn in one colour. Hidden until
// a message (or the interface) enables it; each time it shows it fades in, and
// Dismiss fades it out, after which its animation turns it off. Its animation
// (controller "TutorialMessage": bool "Dismiss", states "FadeIn", "Shown",
// "FadeOut", event "TurnOff") carries the colour's alpha.
class TutorialMessage : public Component {
  public:
    // Labels in the 3D scene and on the screen, lines and an image; empty
    // entries are skipped.
    std::vector<Ref<Text>> texts;
    std::vector<Ref<Text>> UITexts;
    std::vector<Ref<LineRenderer>> lines;
    Ref<Image> image;
    Color vertexColor{1, 1, 1, 1};
    Ref<Animator> anim;
    int textCount = 0;
    int uiTextCount = 0;
    int lineCount = 0;

    // The first time: takes its animation and hides itself. Every time: the
    // counts, and the colour at alpha 0 (the fade-in starts).
    void OnEnable() override;
    // The colour, its alpha as the animation has it, on every part.
    void Update() override;
    void Describe(Fields& f) override;

    // Fades out: "Dismiss" on the animation.
    void Dismiss();
    // Hides the overlay (its animation's end calls it).
    void TurnOff();

  private:
    void ApplyColor();
    bool enabledBefore_ = false;
};

// One collectable of the level in the strip: shown for visibleDuration when
// its state is told (the pocket menu opens, a pot breaks), filled once found.
// Its animation (controller "UICollectable") takes the bools "Visible",
// "Collected" and "CollectedOnLoad"; its look follows that animation's
// layers: layer 0 in "Shown" shows the icon, layer 1 in "Found" (or
// "Collect", as far as it has played) fills the gem.
class UI_Collectable : public Component {
  public:
    Ref<Animator> anim;
    float visibleDuration = 3;
    // Game time at which a shown icon hides again.
    float invisibleTime = 0;
    bool visible = false;
    // The gem (filled when found), drawn in foundColor or emptyColor.
    Ref<Image> gem;
    Color foundColor{1, 0.78f, 0.28f, 1};
    Color emptyColor{1, 1, 1, 0.35f};

    // Hides the icon again once its time is up.
    void Update() override;
    // The gem's colour as the animation has it.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // Whether it has been found. In the level's first half second it shows as
    // found without its animation (and is not shown); later the icon shows.
    void SetCollected(bool collected);
    // Only ever written false: hides the icon.
    void SetVisible(bool shown);
};

}  // namespace trio
