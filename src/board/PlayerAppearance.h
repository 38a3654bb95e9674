// A character's look: PlayerAppearance, the selection fade, the portal
// darkening and the two detail levels of the body. Its colour profiles
// (PlayerColors) are in services/ColorManager.h.
#pragma once

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/render/Material.h"

namespace trio {

// Fades a character's material towards its unselected look while another
// character is selected, and darkens it while it passes through a portal. The
// number written to the material's fadeBlend property is the sum of the two,
// at most 1: the fade goes from 0 (selected) to unselectedFadeAmount, the
// darkening from 0 to fakeLightingFadeAmount.
class PlayerAppearance : public Component {
  public:
    MaterialPtr playerMaterial;
    bool selected = false;
    Ref<GameObject> lowRes;
    Ref<GameObject> highRes;
    std::string fadeBlend = "_Blend";
    bool useLerp_Selection = false;
    float unselectedFadeAmount = 0.275f;
    float targetBlend_Selection = 0;
    float lerpTime_Selection = 0;
    float currentLerpTime_Selection = 0;
    float current_FadeValue = 0;
    float startingBlend_Selection = 0;
    bool useLerp_FakeLighting = false;
    float fakeLightingFadeAmount = 0.75f;
    float targetBlend_FakeLighting = 0;
    float lerpTime_FakeLighting = 0;
    float current_FakeLightingValue = 0;
    float currentLerpTime_FakeLighting = 0;
    float startBlend_FakeLighting = 0;
    // Animation controller of the appearance object ("Selected").
    Ref<Animator> anim;

    // Advances the running fades and writes the material when a value changed;
    // sleeps while no fade runs.
    void Update() override;
    void Describe(Fields& f) override;

    // Stores the selection and sets "Selected"; with highlighting on in a
    // level, starts a fade to 0 (selected) or unselectedFadeAmount over blendTime.
    void ToggleSelectionHighlight(bool isSelected, float blendTime);
    // With the fake lighting on in a level, starts darkening towards
    // fakeLightingFadeAmount (toDarkness) or back to 0 over blendTime.
    void ToggleFakeLighting(bool toDarkness, float blendTime);
    // Unselected, material fade 0, no darkening; in a level with highlighting
    // on, fades to the unselected look over 4 s (0.25 s when resuming at a checkpoint).
    void ResetPlayerAppearance();
    // Strips a model shared by the three characters down to character pNum's
    // parts: of the children of the object's first child, "Armature", "Eyes"
    // and "Shadow" stay as they are, a part named for one character ("_1",
    // "_2", "_3") stays only when it is pNum's and is destroyed at once
    // otherwise, and every other part is drawn with playerMaterial. A tool for
    // preparing content; nothing without a first child.
    void SetUpPlayer(int pNum);

    // The number the material shows: fade plus darkening, at most 1.
    float Blend() const;

  private:
    void WriteBlend();
};

}  // namespace trio
