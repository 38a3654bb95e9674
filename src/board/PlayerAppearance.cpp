/*
 * Blends a character's material between its selected, unselected and darkened looks over time. The
 * two toggle methods record where a fade starts, where it ends and how long it takes, then wake
 * the component. Update moves the running fades on, and WriteBlend sends their capped sum to the
 * material. Both fades keep their current value between runs, so a new one starts from wherever
 * the last one got to. SetUpPlayer stands apart and prunes a shared model for one character.
 */
#include "board/PlayerAppearance.h"

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"

namespace trio {

namespace {

bool InLevel(const GameManager* game) {
    return game && game->gameState == GameStates::InGame;
}

// Highlighting applies only in a level and when the game asks for it.
bool HighlightingOn() {
    GameManager* game = GameManager::Instance();
    return InLevel(game) && game->useCharacterHighlighting;
}

bool FakeLightingOn() {
    GameManager* game = GameManager::Instance();
    return InLevel(game) && game->useCharacterFakeLighting;
}

// One step of a running fade: the timer advances, stopping at the fade's
// length, and the value follows from start to target. False once it ends.
bool Advance(bool& running, float& timer, float length, float start, float target, float& value) {
    timer += Time::deltaTime();
    if (timer >= length) {
        timer = length;
        running = false;
    }
    // A length of zero or less gives t = 1, so the value jumps straight to target without a
    // division. With start 0, target 0.275, length 4 and timer 1, t is 0.25 and the value becomes
    // 0.06875.
    const float t = length > 0 ? std::clamp(timer / length, 0.0f, 1.0f) : 1.0f;
    const float next = start + (target - start) * t;
    // The caller learns whether the value moved; whether the fade still runs is told by running.
    const bool changed = next != value;
    value = next;
    return changed;
}

}  // namespace

void PlayerAppearance::Describe(Fields& f) {
    f("playerMaterial", playerMaterial);
    f("lowRes", lowRes);
    f("highRes", highRes);
    f("fadeBlend", fadeBlend);
    f("unselectedFadeAmount", unselectedFadeAmount);
    f("fakeLightingFadeAmount", fakeLightingFadeAmount);
    f("anim", anim);
}

void PlayerAppearance::Update() {
    bool changed = false;
    if (useLerp_Selection)
        changed |= Advance(useLerp_Selection, currentLerpTime_Selection, lerpTime_Selection,
                           startingBlend_Selection, targetBlend_Selection, current_FadeValue);
    if (useLerp_FakeLighting)
        changed |= Advance(useLerp_FakeLighting, currentLerpTime_FakeLighting, lerpTime_FakeLighting,
                           startBlend_FakeLighting, targetBlend_FakeLighting, current_FakeLightingValue);
    if (changed) WriteBlend();
    // Nothing to do until a fade starts.
    if (!useLerp_Selection && !useLerp_FakeLighting) Sleep();
}

float PlayerAppearance::Blend() const {
    // With the default amounts an unselected character in full darkness would reach 0.275 + 0.75 =
    // 1.025, which is cut to 1.
    return std::min(current_FadeValue + current_FakeLightingValue, 1.0f);
}

void PlayerAppearance::WriteBlend() {
    if (playerMaterial) playerMaterial->SetFloat(fadeBlend, Blend());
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
    Wake();
}

void PlayerAppearance::ToggleFakeLighting(bool toDarkness, float blendTime) {
    if (!FakeLightingOn()) return;
    targetBlend_FakeLighting = toDarkness ? fakeLightingFadeAmount : 0.0f;
    startBlend_FakeLighting = current_FakeLightingValue;
    lerpTime_FakeLighting = blendTime;
    currentLerpTime_FakeLighting = 0;
    useLerp_FakeLighting = true;
    Wake();
}

void PlayerAppearance::ResetPlayerAppearance() {
    selected = false;
    if (playerMaterial) playerMaterial->SetFloat(fadeBlend, 0);
    // Cleared before the toggle below, which takes current_FadeValue as its starting point, so
    // that fade climbs from 0.
    current_FadeValue = 0;
    current_FakeLightingValue = 0;
    if (!HighlightingOn()) return;
    GameManager* game = GameManager::Instance();
    ToggleSelectionHighlight(false, game->CurrentCheckpoint != 0 ? 0.25f : 4.0f);
}

void PlayerAppearance::SetUpPlayer(int pNum) {
    GameObject* model = gameObject().GetChild(0);
    if (!model) return;
    // The children are copied to a list first, because destroying a part while walking the model
    // by index would shift the ones after it.
    std::vector<GameObject*> parts;
    for (int i = 0; i < model->childCount(); ++i) parts.push_back(model->GetChild(i));
    for (GameObject* part : parts) {
        const std::string& name = part->name();
        if (name == "Armature" || name == "Eyes" || name == "Shadow") continue;
        int owner = 0;
        // The two-character text "_1", "_2" or "_3" may stand anywhere in the name, and the
        // highest match wins. "Hat_2" gives owner 2: it is destroyed when pNum is 1 and kept with
        // its own material when pNum is 2.
        for (int n = 1; n <= 3; ++n)
            if (name.find(std::string{'_', static_cast<char>('0' + n)}) != std::string::npos) owner = n;
        if (owner != 0) {
            if (owner != pNum) Engine::Current().DestroyImmediate(*part);
            continue;
        }
        if (MeshRenderer* renderer = part->GetComponent<MeshRenderer>())
            renderer->SetSharedMaterial(playerMaterial);
    }
}

}  // namespace trio
