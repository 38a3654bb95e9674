/*
 * Ties a button to the language manager and builds such a button with its label. Awake adds a
 * listener to the Button on the same object, and a click passes LanguageID on to the manager if
 * there is one. Awake looks for the Button only once, so the builder adds the Button before the
 * LanguageButton.
 */
#include "services/LanguageButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

// The button's look: a light face, warmer while pointed at or selected.
const Color kFace{0.99f, 0.96f, 0.90f, 1};
const Color kInk{0.27f, 0.24f, 0.30f, 1};
constexpr float kLabelSize = 24;
constexpr float kSmallestLabel = 12;
constexpr glm::vec2 kLabelInset{20, 8};

}  // namespace

void LanguageButton::Awake() {
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener([self = Ref<LanguageButton>(this)] {
            if (LanguageButton* languageButton = self.get()) languageButton->SwitchLanguage();
        });
}

void LanguageButton::Describe(Fields& f) {
    f("LanguageID", LanguageID);
}

void LanguageButton::SwitchLanguage() {
    if (LanguageManager* languages = LanguageManager::Instance()) languages->SwitchLanguage(LanguageID);
}

Button& BuildLanguageButton(GameObject& parent, int languageID, glm::vec2 size) {
    GameObject& object = GameObject::Create("Language" + std::to_string(languageID), &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0.5f, 0.5f});
    rect.sizeDelta = size;
    Image& face = object.AddComponent<Image>();
    face.sprite = "Button";
    face.color = kFace;
    Button& button = object.AddComponent<Button>();
    button.colors.highlightedColor = {1, 0.97f, 0.86f, 1};
    button.colors.pressedColor = {0.86f, 0.82f, 0.74f, 1};
    button.colors.selectedColor = {1, 0.84f, 0.56f, 1};
    // The number may be set after the component is added, because Awake only adds the listener and
    // LanguageID is read at the click.
    object.AddComponent<LanguageButton>().LanguageID = languageID;

    GameObject& labelObject = GameObject::Create("Label", &object);
    RectTransform& labelRect = labelObject.AddComponent<RectTransform>();
    labelRect.SetAnchors({0.5f, 0.5f});
    // The label is 20 narrower and 8 lower than the face, so a button of 200 by 60 gets a label of
    // 180 by 52.
    labelRect.sizeDelta = size - kLabelInset;
    Text& label = labelObject.AddComponent<Text>();
    const LanguageManager* languages = LanguageManager::Instance();
    // The name is written once and gets no StringReplace, so it stays in its own language
    // whichever one is chosen. An index outside the list leaves the label empty.
    if (languages && languageID >= 0 && languageID < static_cast<int>(languages->Languages.size()))
        label.text = languages->Languages[static_cast<size_t>(languageID)].nativeName;
    label.fontSize = kLabelSize;
    // The size may shrink from 24 down to 12 to fit a long name.
    label.autoSize = true;
    label.minSize = kSmallestLabel;
    label.maxSize = kLabelSize;
    label.alignment = TextAnchor::MiddleCenter;
    label.color = kInk;
    label.raycastTarget = false;
    labelObject.AddComponent<MatchFont>();
    // Sits on the button's object rather than the label's, so it has to be told which text to
    // restyle.
    object.AddComponent<ChangeFontStyle>().text = &label;
    return button;
}

}  // namespace trio
