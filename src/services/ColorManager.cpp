/*
 * Keeps the chosen colour profile of each character and carries it, with the character's selection
 * highlight, to the objects tinted in its colours. A choice passes through
 * PlayerColors::SetActiveProfile, which stores it and updates the body material. Tinted objects
 * register with the manager as they wake, and its per-frame pass asks ColorFor for a colour and
 * hands it to the object's SetColor. PlayerColors raises UpdateColors when its highlight moves,
 * not when its profile changes, so a new profile reaches the tinted objects on the next forced
 * pass or highlight change. Sky and environment values go straight to their materials as the
 * manager wakes.
 */
#include "services/ColorManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

// A level repaints every tinted object this long after it loads, so that all
// of its objects show their colours whenever they were made.
constexpr float kLevelStartRepaint = 2.0f;

}  // namespace

// The colour manager.

void ColorManager::Awake() {
    ColorManager* earlier = instance_.get();
    if (earlier && earlier != this) {
        // Choices pass slot by slot, as far as the shorter list reaches, and empty slots are
        // skipped. SetActiveProfile fits each index to the new list, so choice 4 becomes 0 in a
        // list of three.
        for (size_t i = 0; i < playerColors.size() && i < earlier->playerColors.size(); ++i)
            if (PlayerColors* mine = playerColors[i].get())
                if (PlayerColors* theirs = earlier->playerColors[i].get())
                    mine->SetActiveProfile(theirs->ActiveProfile());
        // Objects try to register just once, as they wake, so those that joined the earlier
        // manager would no longer be repainted if its list were dropped with it.
        for (const Ref<ChangeVertexColors>& item : earlier->ChangeColorItems)
            if (item) ChangeColorItems.push_back(item);
        Destroy(earlier->gameObject());
    }
    // This comes after the handover, which needs the old instance.
    instance_ = this;
    // Detached first, so that the manager does not depend on a parent belonging to the scene.
    gameObject().SetParent(nullptr);
    DontDestroyOnLoad(gameObject());

    GetColors();
    PaintSky();
    // Decided once here and kept for every later ColorFor call. Without a game status the colours
    // stay undimmed.
    const GameStatus* game = GameStatus::Current();
    useFade = game && game->CharacterHighlighting() && !game->PadsAlwaysOn();
}

void ColorManager::Start() {
    // Forced, because UpdateColors is false for a character whose highlight has not moved yet.
    UpdateVertexColors(true);
}

void ColorManager::Update() {
    UpdateVertexColors(false);
}

const PlayerColors::ColorProfile* ColorManager::ProfileOf(int number) {
    ColorManager* manager = Instance();
    const PlayerColors* colors = manager ? manager->Colors(number) : nullptr;
    return colors ? colors->CurrentProfile() : nullptr;
}

void ColorManager::Describe(Fields& f) {
    f("playerColors", playerColors);
    f("skyTop", skyTop);
    f("skyBottom", skyBottom);
    f("skyRamp", skyRamp);
    f("colorAdjusters", colorAdjusters);
    f("ButtonMainOff", ButtonMainOff);
    f("ButtonAccentOff", ButtonAccentOff);
    f("ButtonTertiaryOff", ButtonTertiaryOff);
    f("skyMaterial", skyMaterial);
    f("simpleColorMaterial", simpleColorMaterial);
}

void ColorManager::GetColors() const {
    // In list order: if two adjusters hold the same material, the later one's values remain.
    for (const ColorAdjuster& adjuster : colorAdjusters) adjuster.UpdateMaterial();
}

void ColorManager::PaintSky() const {
    // Runs from Awake alone, so later changes to the sky fields do not reach the material by
    // themselves.
    if (!skyMaterial) return;
    skyMaterial->SetColor("_Color2", skyTop);
    skyMaterial->SetColor("_Color1", skyBottom);
    skyMaterial->SetFloat("_Position", skyRamp);
}

PlayerColors* ColorManager::Colors(int n) const {
    // The range test comes before the cast, so a negative number never turns into a huge index. A
    // slot within range may still be empty and also gives nullptr.
    if (n < 0 || n >= static_cast<int>(playerColors.size())) return nullptr;
    return playerColors[static_cast<size_t>(n)].get();
}

// On false, color is left untouched and must not be used.
bool ColorManager::ColorFor(const ChangeVertexColors& item, Color& color) const {
    const PlayerColors* colors = Colors(item.Player);
    const PlayerColors::ColorProfile* profile = colors ? colors->CurrentProfile() : nullptr;
    if (!profile) return false;
    switch (item.MatchColor) {
        case ColorOptions::Primary:
            color = profile->primary;
            break;
        case ColorOptions::Accent:
            color = profile->accent;
            break;
        case ColorOptions::Tertiary:
            color = profile->tertiary;
            break;
        default:
            return false;
    }
    // With MaxFade 0.2 and Highlight 0.5 the blend is (1 - 0.5) * 0.2 = 0.1, so a channel of 0.8
    // becomes 0.72. At Highlight 1 the colour is unchanged.
    if (item.FadeWhenUnselected && useFade) {
        // Towards opaque black, by at most MaxFade.
        color = Color::Lerp(color, Color::Black(), math::Clamp01((1 - colors->Highlight) * item.MaxFade));
    }
    return true;
}

void ColorManager::UpdateVertexColors(bool forceUpdate) {
    const ColorInterface* ui = ColorInterface::Current();
    const bool force =
        forceUpdate || (ui && ui->ColorBlindPageShown()) || Time::timeSinceLevelLoad() < kLevelStartRepaint;
    // Objects that went with their scene leave the list.
    std::erase_if(ChangeColorItems, [](const Ref<ChangeVertexColors>& item) { return !item; });
    // The erase above leaves no empty reference, so item needs no null test. Painting must not add
    // to or remove from this list while the loop runs.
    for (const Ref<ChangeVertexColors>& slot : ChangeColorItems) {
        ChangeVertexColors* item = slot.get();
        const PlayerColors* colors = Colors(item->Player);
        // Forcing overrides the highlight test but not the need for a character: an object whose
        // Player has no entry keeps the colour it has.
        if (!colors || !(colors->UpdateColors || force)) continue;
        Color color;
        if (ColorFor(*item, color)) item->SetColor(color);
    }
}

void ColorManager::NextColorProfile(int pnum) {
    // Entry 0 belongs to no character, so it is refused here although Colors accepts it. Stepping
    // past the end is left to SetActiveProfile: with three profiles, 2 + 1 = 3 becomes 0.
    if (PlayerColors* colors = pnum >= 1 ? Colors(pnum) : nullptr)
        colors->SetActiveProfile(colors->ActiveProfile() + 1);
}

void ColorManager::LoadColorProfile(int pnum, int /*index*/) {
    NextColorProfile(pnum);
}

// Environment lighting.

void ColorAdjuster::Describe(Fields& f) {
    f("material", material);
    f("transferDataFromThisMaterial", transferDataFromThisMaterial);
    DescribeValues(f);
}

void ColorAdjuster::DescribeValues(Fields& f) {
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

// The property names must stay paired with those in UpdateVariables, or values read back would
// land in other fields. Some differ from their field's name, such as "_LightTint" for lightColor.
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

void ColorAdjuster::UpdateVariables() {
    if (!material) return;
    const Material& m = *material;
    // Each field's present value is passed as the fallback, so a property the material lacks
    // leaves its field as it was.
    topColor = m.GetColor("_TopColor", topColor);
    bottomColor = m.GetColor("_BottomColor", bottomColor);
    frontTopColor = m.GetColor("_FrontTopColor", frontTopColor);
    frontBottomColor = m.GetColor("_FrontBottomColor", frontBottomColor);
    leftTopColor = m.GetColor("_LeftTopColor", leftTopColor);
    leftBottomColor = m.GetColor("_LeftBottomColor", leftBottomColor);
    rightTopColor = m.GetColor("_RightTopColor", rightTopColor);
    rightBottomColor = m.GetColor("_RightBottomColor", rightBottomColor);
    gradientStartY = m.GetFloat("_GradientYStartPos", gradientStartY);
    gradientHeight = m.GetFloat("_GradientHeight", gradientHeight);
    lightColor = m.GetColor("_LightTint", lightColor);
    lightMapColor = m.GetColor("_LightmapColor", lightMapColor);
    lightMapPower = m.GetFloat("_LightmapPower", lightMapPower);
    ambientColor = m.GetColor("_AmbientColor", ambientColor);
    ambientPower = m.GetFloat("_AmbientPower", ambientPower);
}

// Tinted objects.

void ChangeVertexColors::Awake() {
    ColorManager* manager = ColorManager::Instance();
    // The manager must already be awake at this point. Otherwise the object neither joins the list
    // nor receives the plain material.
    if (AutoUpdateColor && manager) {
        auto& items = manager->ChangeColorItems;
        // The search keeps an object from being listed, and so painted, twice.
        if (std::find(items.begin(), items.end(), this) == items.end()) items.emplace_back(this);
    }
    // Many meshes can share one material because the tint lies in their vertices. This applies
    // even when AutoUpdateColor is off.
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

// The three parts are painted independently, so an object with both a mesh and particles gets the
// colour on both.
void ChangeVertexColors::SetColor(const Color& targetColor) {
    // A mesh that is not there yet (its shape comes later) is not copied empty.
    if (auto* renderer = gameObject().GetComponent<MeshRenderer>(); renderer && renderer->sharedMesh())
        renderer->mesh().SetColor(targetColor);
    if (auto* particles = gameObject().GetComponent<ParticleSystem>())
        particles->SetColorOverLifetime(targetColor);
    if (auto* line = gameObject().GetComponent<LineRenderer>()) {
        const Color black = Color::Black();
        // The first list holds colours and the second opacities, so the line is at most half
        // opaque, at its middle. A quarter of the way along, linear blending gives half the target
        // colour at opacity 0.25.
        line->SetColorGradient(
            Gradient({{0, black}, {0.5f, targetColor}, {1, black}}, {{0, 0}, {0.5f, 0.5f}, {1, 0}}));
    }
}

// A character's profiles.

void PlayerColors::ColorProfile::Describe(Fields& f) {
    f("name", name);
    f("label", label);
    f("serves", serves);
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
    // Sibling positions count from 0, so the first sibling gets number 0, which is no speaking
    // character. Reordering the siblings also changes which stored choice each one loads.
    playerNumber = gameObject().GetSiblingIndex();
    prayerPrefKey = "Player" + std::to_string(playerNumber) + "_Colors";
    // The key must be built first, since SetActiveProfile stores under it. A stored index that no
    // longer fits the list becomes a valid one and is written back.
    SetActiveProfile(PlayerPrefs::GetInt(prayerPrefKey, 0));
}

void PlayerColors::LateUpdate() {
    float highlight = 0;
    if (anim) {
        const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
        // Clamped because normalized time can run past 1. A quarter of the way through,
        // "Highlighting" gives 0.25 and "Dimming" gives 0.75; any other state, or no animator,
        // gives 0.
        const float t = math::Clamp01(state.normalizedTime);
        if (state.IsName("Highlighting"))
            highlight = t;
        else if (state.IsName("Selected"))
            highlight = 1;
        else if (state.IsName("Dimming"))
            highlight = 1 - t;
    }
    // Compared before Highlight is overwritten. The step that reaches 0 or 1 still raises the
    // flag, so the final colour is painted too; the next LateUpdate lowers it.
    UpdateColors = highlight != Highlight;
    Highlight = highlight;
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
    // The empty list is tested first, so a negative request cannot produce -1. With three
    // profiles, 3 or 7 gives 0, and -1 or -5 gives 2.
    if (count == 0 || value >= count)
        value = 0;
    else if (value < 0)
        value = count - 1;
    // Set before the followers wake and ShowProfile runs, so that both find the new profile.
    activeProfile = value;
    profileFollowers.WakeAll();
    ShowProfile();
    // The key is empty until Awake has run, so a choice handed over by a waking manager before
    // then is not stored.
    if (!prayerPrefKey.empty()) PlayerPrefs::SetInt(prayerPrefKey, activeProfile);
}

void PlayerColors::ShowProfile() const {
    const ColorProfile* profile = CurrentProfile();
    if (!profile) return;
    if (playerEditorMaterial) {
        // A profile without a texture leaves the previous one on the material and changes just the
        // colour.
        if (!profile->texture.empty()) playerEditorMaterial->SetTexture("_Diffuse", profile->texture);
        playerEditorMaterial->SetMainColor(profile->player);
    }
    ColorInterface* ui = ColorInterface::Current();
    // FirstMessageSpeaker gives 0 when nobody speaks, which would match the sibling numbered 0
    // without the lower bound.
    if (ui && playerNumber >= 1 && ui->FirstMessageSpeaker() == playerNumber)
        ui->ShowSpeaker(profile->GUI, profile->profilePic);
}

const PlayerColors::ColorProfile* PlayerColors::CurrentProfile() const {
    if (activeProfile < 0 || activeProfile >= static_cast<int>(colorProfiles.size())) return nullptr;
    // Points into colorProfiles, so it must not be kept across a change to that list.
    return &colorProfiles[static_cast<size_t>(activeProfile)];
}

}  // namespace trio
