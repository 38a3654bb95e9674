/*
 * Runs one character's row of colour profile buttons and builds that row in code. A press goes to
 * ColorButtonPressed, which sets the profile on the character's PlayerColors and then redraws from
 * what that object reports, so the row keeps no choice of its own. The colours are looked up by
 * player number at each use, and the steps that need them are passed over where none are found.
 * BuildColorblindButton fills the lists of faces and highlights that the component later walks by
 * index.
 */
#include "services/ColorblindButton.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/ColorManager.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

// The profiles a button offers, at most.
constexpr int kProfileSlots = 3;

// Player numbers start at 1: zero, a negative number or a missing colour manager gives null, so
// each caller tests the result.
PlayerColors* ColorsOf(int player) {
    ColorManager* colors = ColorManager::Instance();
    return colors && player >= 1 ? colors->Colors(player) : nullptr;
}

RectTransform& Place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(anchor);
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

}  // namespace

void ColorblindButton::OnEnable() {
    // Later enablings return here, so they redo neither the faces nor the visuals.
    if (colored_) return;
    colored_ = true;
    // The shorter list ends the loop: three buttons and two profiles paint buttons 0 and 1 and
    // leave the third as it was.
    if (const PlayerColors* colors = ColorsOf(PlayerNumber))
        for (size_t i = 0; i < ButtonColors.size() && i < colors->colorProfiles.size(); ++i)
            if (Graphic* face = ButtonColors[i].get()) face->color = colors->colorProfiles[i].GUI;
    UpdateButtonVisuals();
}

void ColorblindButton::Describe(Fields& f) {
    f("PlayerNumber", PlayerNumber);
    f("ProfilePicture", ProfilePicture);
    f("ButtonColors", ButtonColors);
    f("Highlights", Highlights);
}

void ColorblindButton::ColorButtonPressed(int index) {
    if (PlayerColors* colors = ColorsOf(PlayerNumber)) colors->SetActiveProfile(index);
    // Reads the active profile back instead of passing index on, so the highlight shows what
    // SetActiveProfile made of the index.
    UpdateButtonVisuals();
}

void ColorblindButton::UpdateButtonVisuals() {
    if (const PlayerColors* colors = ColorsOf(PlayerNumber)) SwapColorProfile(colors->ActiveProfile());
}

// The portrait does not depend on index: it follows CurrentProfile, while index picks the
// highlight alone.
void ColorblindButton::SwapColorProfile(int index) {
    const PlayerColors* colors = ColorsOf(PlayerNumber);
    const PlayerColors::ColorProfile* profile = colors ? colors->CurrentProfile() : nullptr;
    if (Image* picture = ProfilePicture.get(); picture && profile) {
        picture->sprite = profile->profilePic;
        // Portraits are drawn as their sprite's panel: it shows the body's colour.
        picture->color = profile->player;
    }
    // One pass turns the chosen highlight on and the others off, so index 1 gives off, on, off. An
    // index outside the slots hides them all.
    for (int i = 0; i < static_cast<int>(Highlights.size()) && i < kProfileSlots; ++i)
        if (GameObject* highlight = Highlights[static_cast<size_t>(i)].get())
            highlight->SetActive(i == index);
}

ColorblindButton& BuildColorblindButton(GameObject& parent, int playerNumber) {
    // Lives until the function returns, so the lists that OnEnable paints from are filled within
    // the same construction.
    Engine::Construction construction(Engine::Current());
    GameObject& row = GameObject::Create("ColorblindButton" + std::to_string(playerNumber), &parent);
    Place(row, {0.5f, 0.5f}, {0, 0}, {400, 128});
    ColorblindButton& widget = row.AddComponent<ColorblindButton>();
    widget.PlayerNumber = playerNumber;

    GameObject& portrait = GameObject::Create("ProfilePicture", &row);
    Place(portrait, {0, 0.5f}, {56, 8}, {88, 88});
    Image& picture = portrait.AddComponent<Image>();
    picture.raycastTarget = false;
    widget.ProfilePicture = &picture;

    const PlayerColors* colors = ColorsOf(playerNumber);
    // Without colours the count is 0 and the loop never runs, which is why colors is used untested
    // inside it. Five profiles give three buttons, two give two.
    const int count = colors ? std::min(static_cast<int>(colors->colorProfiles.size()), kProfileSlots) : 0;
    for (int i = 0; i < count; ++i) {
        // The centres lie 96 apart, at -40, 56 and 152, which keeps them right of the portrait.
        const glm::vec2 at{-40.0f + 96.0f * static_cast<float>(i), 14};
        // Made before the button at the same spot and 12 larger each way, so a rim of 6 shows
        // around it.
        GameObject& highlight = GameObject::Create("Highlight", &row);
        Place(highlight, {0.5f, 0.5f}, at, {86, 70});
        Image& ring = highlight.AddComponent<Image>();
        ring.sprite = "Highlight";
        ring.color = {0.27f, 0.24f, 0.30f, 1};
        ring.raycastTarget = false;
        widget.Highlights.emplace_back(&highlight);

        GameObject& choice = GameObject::Create("Profile" + std::to_string(i), &row);
        Place(choice, {0.5f, 0.5f}, at, {74, 58});
        Image& face = choice.AddComponent<Image>();
        face.sprite = "Button";
        widget.ButtonColors.emplace_back(&face);
        Button& button = choice.AddComponent<Button>();
        // The listener holds a Ref and tests it at the press, so a click after the widget is gone
        // does nothing. The index is copied, as i changes with the loop.
        button.onClick.AddListener([ref = Ref<ColorblindButton>(widget), i] {
            if (ColorblindButton* pressed = ref.get()) pressed->ColorButtonPressed(i);
        });

        GameObject& caption = GameObject::Create("Caption", &row);
        Place(caption, {0.5f, 0.5f}, at + glm::vec2(0, -50), {96, 26});
        const PlayerColors::ColorProfile& profile = colors->colorProfiles[static_cast<size_t>(i)];
        Text& name = caption.AddComponent<Text>();
        name.text = profile.name;
        if (!profile.label.empty()) caption.AddComponent<StringReplace>().key = profile.label;
        name.fontSize = 16;
        name.alignment = TextAnchor::MiddleCenter;
        name.color = {0.27f, 0.24f, 0.30f, 1};
        name.raycastTarget = false;
    }
    return widget;
}

}  // namespace trio
