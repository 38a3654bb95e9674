#include "board/PlayerAppearance.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "flow/GameManager.h"

namespace trio {

namespace {

// Highlighting applies only in a level and when the game asks for it.
bool HighlightingOn() {
    GameManager* game = GameManager::Instance();
    return game && game->useCharacterHighlighting && game->gameState == GameStates::InGame;
}

}  // namespace

void PlayerAppearance::Describe(Fields& f) {
    f("playerMaterial", playerMaterial);
    f("lowRes", lowRes);
    f("highRes", highRes);
    f("fadeBlend", fadeBlend);
    f("unselectedFadeAmount", unselectedFadeAmount);
    f("anim", anim);
}

void PlayerAppearance::Update() {
    if (!useLerp_Selection) return;
    currentLerpTime_Selection += Time::deltaTime();
    if (currentLerpTime_Selection >= lerpTime_Selection) {
        currentLerpTime_Selection = lerpTime_Selection;
        useLerp_Selection = false;
    }
    const float t = lerpTime_Selection > 0
                        ? std::clamp(currentLerpTime_Selection / lerpTime_Selection, 0.0f, 1.0f)
                        : 1.0f;
    const float value = startingBlend_Selection + (targetBlend_Selection - startingBlend_Selection) * t;
    if (value == current_FadeValue) return;
    current_FadeValue = value;
    WriteBlend();
}

void PlayerAppearance::WriteBlend() {
    if (playerMaterial) playerMaterial->SetFloat(fadeBlend, std::min(current_FadeValue, 1.0f));
}

void PlayerAppearance::ToggleSelectionHighlight(bool isSelected, float blendTime) {
    selected = isSelected;
    if (anim) anim->SetBool("Selected", isSelected);
    if (!HighlightingOn()) return;
    targetBlend_Selection = isSelected ? 0.0f : unselectedFadeAmount;
    startingBlend_Selection = current_FadeValue;
    lerpTime_Selection = blendTime;
    currentLerpTime_Selection = 0;
    useLerp_Selection = true;
}

void PlayerAppearance::ResetPlayerAppearance() {
    selected = false;
    if (playerMaterial) playerMaterial->SetFloat(fadeBlend, 0);
    current_FadeValue = 0;
    if (!HighlightingOn()) return;
    GameManager* game = GameManager::Instance();
    ToggleSelectionHighlight(false, game->CurrentCheckpoint != 0 ? 0.25f : 4.0f);
}

}  // namespace trio
