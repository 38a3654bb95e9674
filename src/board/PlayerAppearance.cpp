#include "board/PlayerAppearance.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/store/PlayerPrefs.h"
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

void PlayerColors::ColorProfile::Describe(Fields& f) {
    f("editor", editor);
    f("player", player);
    f("primary", primary);
    f("accent", accent);
    f("tertiary", tertiary);
    f("GUI", GUI);
    f("texture", texture);
    f("profilePic", profilePic);
}

void PlayerColors::Awake() {
    playerNumber = gameObject().GetSiblingIndex();
    prayerPrefKey = "Player" + std::to_string(playerNumber) + "_Colors";
    SetActiveProfile(PlayerPrefs::GetInt(prayerPrefKey, 0));
}

void PlayerColors::Describe(Fields& f) {
    f("activeProfile", activeProfile);
    f("playerEditorMaterial", playerEditorMaterial);
    f("primaryEditorMaterial", primaryEditorMaterial);
    f("accentEditorMaterial", accentEditorMaterial);
    f("tertiaryEditorMaterial", tertiaryEditorMaterial);
    f("colorProfiles", colorProfiles);
    f("UpdateColors", UpdateColors);
    f("Highlight", Highlight);
    f("anim", anim);
}

void PlayerColors::SetActiveProfile(int value) {
    Log::Line("Active profile request to change: " + std::to_string(value));
    const int count = static_cast<int>(colorProfiles.size());
    if (count == 0 || value >= count)
        value = 0;
    else if (value < 0)
        value = count - 1;
    activeProfile = value;
    const ColorProfile* profile = CurrentProfile();
    if (playerEditorMaterial && profile && !profile->texture.empty())
        playerEditorMaterial->SetTexture("_Diffuse", profile->texture);
    if (!prayerPrefKey.empty()) PlayerPrefs::SetInt(prayerPrefKey, activeProfile);
}

const PlayerColors::ColorProfile* PlayerColors::CurrentProfile() const {
    if (activeProfile < 0 || activeProfile >= static_cast<int>(colorProfiles.size())) return nullptr;
    return &colorProfiles[static_cast<size_t>(activeProfile)];
}

}  // namespace trio
