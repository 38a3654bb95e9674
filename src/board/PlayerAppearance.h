// A character's look: PlayerAppearance, the selection fade and the two detail
// levels of the body. Its colour profiles (PlayerColors) are in services/ColorManager.h.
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
// character is selected. The number written to the material's fadeBlend
// property goes from 0 (selected) to unselectedFadeAmount.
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
    // Animation controller of the appearance object ("Selected").
    Ref<Animator> anim;

    // Advances a running fade and writes the material when the value changed.
    void Update() override;
    void Describe(Fields& f) override;

    // Stores the selection and sets "Selected"; with highlighting on in a
    // level, starts a fade to 0 (selected) or unselectedFadeAmount over blendTime.
    void ToggleSelectionHighlight(bool isSelected, float blendTime);
    // Unselected, material fade 0; in a level with highlighting on, fades to
    // the unselected look over 4 s (0.25 s when resuming at a checkpoint).
    void ResetPlayerAppearance();

  private:
    void WriteBlend();
};

}  // namespace trio
