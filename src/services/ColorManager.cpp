#include "services/ColorManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/PlayerPrefs.h"

namespace trio {

void ColorManager::Awake() {
    ColorManager* earlier = instance_.get();
    if (earlier && earlier != this) {
        for (size_t i = 0; i < playerColors.size() && i < earlier->playerColors.size(); ++i)
            if (PlayerColors* mine = playerColors[i].get())
                if (PlayerColors* theirs = earlier->playerColors[i].get())
                    mine->SetActiveProfile(theirs->ActiveProfile());
        for (const Ref<ChangeVertexColors>& item : earlier->ChangeColorItems)
            if (item) ChangeColorItems.push_back(item);
        Destroy(earlier->gameObject());
    }
    instance_ = this;
    gameObject().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());
}

const PlayerColors::ColorProfile* ColorManager::ProfileOf(int number) {
    ColorManager* manager = Instance();
    if (!manager || number < 0 || number >= static_cast<int>(manager->playerColors.size())) return nullptr;
    const PlayerColors* colors = manager->playerColors[static_cast<size_t>(number)].get();
    return colors ? colors->CurrentProfile() : nullptr;
}

void ColorManager::Describe(Fields& f) {
    f("playerColors", playerColors);
    f("colorAdjusters", colorAdjusters);
    f("ButtonMainOff", ButtonMainOff);
    f("ButtonAccentOff", ButtonAccentOff);
    f("ButtonTertiaryOff", ButtonTertiaryOff);
    f("simpleColorMaterial", simpleColorMaterial);
}

void ColorAdjuster::Describe(Fields& f) {
    f("material", material);
    f("topColor", topColor);
    f("bottomColor", bottomColor);
    f("frontTopColor", frontTopColor);
    f("frontBottomColor", frontBottomColor);
    f("leftTopColor", leftTopColor);
    f("leftBottomColor", leftBottomColor);
    f("rightTopColor", rightTopColor);
    f("rightBottomColor", rightBottomColor);
    f("gradientStartY", gradientStartY);
    f("gradientHeight", gradientHeight);
    f("lightColor", lightColor);
    f("lightMapColor", lightMapColor);
    f("lightMapPower", lightMapPower);
    f("ambientColor", ambientColor);
    f("ambientPower", ambientPower);
}

void ColorAdjuster::UpdateMaterial() const {
    if (!material) return;
    material->SetColor("_TopColor", topColor);
    material->SetColor("_BottomColor", bottomColor);
    material->SetColor("_FrontTopColor", frontTopColor);
    material->SetColor("_FrontBottomColor", frontBottomColor);
    material->SetColor("_LeftTopColor", leftTopColor);
    material->SetColor("_LeftBottomColor", leftBottomColor);
    material->SetColor("_RightTopColor", rightTopColor);
    material->SetColor("_RightBottomColor", rightBottomColor);
    material->SetFloat("_GradientYStartPos", gradientStartY);
    material->SetFloat("_GradientHeight", gradientHeight);
    material->SetColor("_LightTint", lightColor);
    material->SetColor("_LightmapColor", lightMapColor);
    material->SetFloat("_LightmapPower", lightMapPower);
    material->SetColor("_AmbientColor", ambientColor);
    material->SetFloat("_AmbientPower", ambientPower);
}

void ChangeVertexColors::Awake() {
    ColorManager* manager = ColorManager::Instance();
    if (AutoUpdateColor && manager) {
        auto& items = manager->ChangeColorItems;
        if (std::find(items.begin(), items.end(), this) == items.end()) items.emplace_back(this);
    }
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>();
        renderer && applySimpleMaterial && manager && manager->simpleColorMaterial)
        renderer->SetSharedMaterial(manager->simpleColorMaterial);
    if (auto* particles = gameObject().GetComponent<ParticleSystem>())
        particles->colorOverLifetimeEnabled = true;
}

void ChangeVertexColors::Describe(Fields& f) {
    f("applySimpleMaterial", applySimpleMaterial);
    f("AutoUpdateColor", AutoUpdateColor);
    f("MatchColor", MatchColor);
    f("FadeWhenUnselected", FadeWhenUnselected);
    f("MaxFade", MaxFade);
    f("Player", Player);
}

void ChangeVertexColors::SetColor(const Color& targetColor) {
    // A mesh that is not there yet (its shape comes later) is not copied empty.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>(); renderer && renderer->sharedMesh())
        renderer->mesh().SetColor(targetColor);
    if (auto* particles = gameObject().GetComponent<ParticleSystem>())
        particles->SetColorOverLifetime(targetColor);
    if (auto* line = gameObject().GetComponent<LineRenderer>()) {
        const Color black = Color::Black();
        line->SetColorGradient(
            Gradient({{0, black}, {0.5f, targetColor}, {1, black}}, {{0, 0}, {0.5f, 0.5f}, {1, 0}}));
    }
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
    profileFollowers.WakeAll();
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
