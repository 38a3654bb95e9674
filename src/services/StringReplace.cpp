/*
 * Writes labels in the current language and gives them its font, size and material. SwitchText
 * does the main work: StringReplace calls it on enable, on start and on a new key, and it always
 * scales from the sizes FindText recorded. MatchFont instead styles a label by the language whose
 * own name it shows, and ChangeFontStyle only follows the selection. The materials come by name
 * from the library, where AddTextMaterials puts them.
 */
#include "services/StringReplace.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "services/GameStatus.h"
#include "services/LanguageManager.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// How a drop shadow looks: a soft dark copy of the glyphs, down and to the right.
const Color kShadowColor{0, 0, 0, 0.45f};
constexpr float kScreenShadowOffset = 1.5f;  // pixels
constexpr float kWorldShadowOffset = 0.04f;  // units of the canvas in the scene

enum class TextKind { WorldRich, ScreenRich, Plain };

TextKind KindOf(const Text& text) {
    if (!text.richText) return TextKind::Plain;
    const Canvas* canvas = text.canvas();
    // Text without a canvas counts as screen text.
    return canvas && !canvas->isScreenSpace() ? TextKind::WorldRich : TextKind::ScreenRich;
}

// The library's material of that name; nullptr for none ("" or not in the library).
MaterialPtr TextMaterial(const std::string& name) {
    return name.empty() ? nullptr : MaterialLibrary::Current().Find(name);
}

}  // namespace

// Accepts exactly the names AddTextMaterials creates; the three functions here must change
// together.
bool IsTextMaterial(std::string_view name) {
    return name == kTextDropShadow || name == kTextWorldDropShadow || name == kTextWorld;
}

std::string TextMaterialNames() {
    return std::string(kTextDropShadow) + ", " + kTextWorldDropShadow + ", " + kTextWorld;
}

void AddTextMaterials() {
    MaterialLibrary& library = MaterialLibrary::Current();
    for (const auto& [name, offset] : {std::pair{kTextDropShadow, kScreenShadowOffset},
                                       std::pair{kTextWorldDropShadow, kWorldShadowOffset}}) {
        MaterialPtr shadow = library.Add(name, Text::kTextShader);
        shadow->SetColor(Text::kShadowColor, kShadowColor);
        shadow->SetFloat(Text::kShadowOffset, offset);
    }
    // The plain material for the scene gets no shadow settings.
    library.Add(kTextWorld, Text::kTextShader);
}

// StringReplace.

void StringReplace::Describe(Fields& f) {
    f("key", key);
    f("useShadow", useShadow);
    f("text", text);
    f("defaultFontSize", defaultFontSize);
    f("defaultMaxSize", defaultMaxSize);
    f("defaultTmpFontSize", defaultTmpFontSize);
    f("defaultTmpMaxSize", defaultTmpMaxSize);
}

void StringReplace::FindText() {
    text = GetComponent<Text>();
    if (!text) return;
    // Set only once a Text is found, so a failed search is repeated at the next switch. After
    // success the sizes are not read again: SwitchText overwrites them with scaled ones, and
    // reading those back would compound the factor. At factor 0.5 a size of 40 becomes 20 and
    // stays 20, not 10 after a second switch.
    found_ = true;
    defaultFontSize = math::RoundHalfToEven(text->fontSize);
    defaultMaxSize = math::RoundHalfToEven(text->maxSize);
    defaultTmpFontSize = text->fontSize;
    defaultTmpMaxSize = text->maxSize;
}

void StringReplace::OnEnable() {
    if (!key.empty()) SwitchText(0);
}

void StringReplace::Start() {
    // Registered so that a language change rewrites this text; the call below writes it for the
    // language in use now.
    if (LanguageManager* languages = LanguageManager::Instance()) languages->AddString(*this);
    SwitchText(0);
}

void StringReplace::ShowKey(std::string newKey) {
    // The key is stored, not just shown, so later language changes translate the new one.
    key = std::move(newKey);
    SwitchText(0);
}

void StringReplace::SwitchText(int /*index*/) {
    if (!found_) FindText();
    Text* label = text.get();
    const LanguageManager* languages = LanguageManager::Instance();
    const Language* language = languages ? languages->CurrentLanguage() : nullptr;
    if (!label || !language) return;

    if (key == texts::kCurrentQuality) {
        GameStatus* game = GameStatus::Current();
        // With no game status, or a quality other than 0 and 1, the words stay as they are, but
        // the font and sizes below still apply.
        const int quality = game ? game->Quality() : -1;
        if (quality == 1) label->text = language->GetLocalizedValue(texts::kHigh);
        if (quality == 0) label->text = language->GetLocalizedValue(texts::kLow);
    } else {
        // The label's authored text becomes the key. This must happen before the next line
        // overwrites that text, and it happens once, since key then no longer equals kGetQuality.
        if (key == texts::kGetQuality) key = label->text;
        label->text = language->GetLocalizedValue(key);
    }

    const float factor = language->adjustMainFontSize;
    switch (KindOf(*label)) {
        case TextKind::WorldRich:
            label->font = language->richTextFont;
            // A material that is not named or not in the library leaves the label's own in place,
            // unlike the screen case, which clears it.
            if (MaterialPtr material =
                    TextMaterial(useShadow ? language->worldDropShadowMaterial : language->worldMaterial))
                label->material = material;
            label->fontSize = factor * defaultTmpFontSize;
            label->maxSize = factor * defaultTmpMaxSize;
            break;
        case TextKind::ScreenRich: {
            label->font = language->richTextFont;
            MaterialPtr shadow = useShadow ? TextMaterial(language->dropShadowMaterial) : nullptr;
            // Without a shadow the font's own material: the renderer's plain text.
            label->material = shadow;
            label->fontSize = factor * defaultTmpFontSize;
            label->maxSize = factor * defaultTmpMaxSize;
            break;
        }
        case TextKind::Plain:
            label->font = language->mainFont;
            // Plain text takes whole sizes: 30 at factor 0.75 gives 22.5, rounded to 22, where
            // rich text would keep 22.5.
            label->fontSize = static_cast<float>(math::RoundHalfToEven(factor * defaultFontSize));
            label->maxSize = static_cast<float>(math::RoundHalfToEven(factor * defaultMaxSize));
            break;
    }
}

// MatchFont.

void MatchFont::Describe(Fields& f) {
    f("useDropShadow", useDropShadow);
}

void MatchFont::Start() {
    Text* label = GetComponent<Text>();
    const LanguageManager* languages = LanguageManager::Instance();
    if (!label || !languages || !label->richText) return;
    for (const Language& language : languages->Languages) {
        // The label must hold a language's nativeName exactly; the first match wins, and without
        // one the label keeps its font.
        if (language.nativeName != label->text) continue;
        label->font = language.richTextFont;
        if (useDropShadow)
            if (MaterialPtr shadow = TextMaterial(language.dropShadowMaterial)) label->material = shadow;
        return;
    }
}

// ChangeFontStyle.

void ChangeFontStyle::Describe(Fields& f) {
    f("text", text);
    f("unselectedBold", unselectedBold);
    f("selectedBold", selectedBold);
    f("unselectedUnderline", unselectedUnderline);
    f("selectedUnderline", selectedUnderline);
}

void ChangeFontStyle::Apply(bool selected) {
    Text* label = text.get();
    if (!label) return;
    label->bold = selected ? selectedBold : unselectedBold;
    label->underline = selected ? selectedUnderline : unselectedUnderline;
}

void ChangeFontStyle::OnSelect(BaseEventData& /*eventData*/) {
    Apply(true);
}

void ChangeFontStyle::OnDeselect(BaseEventData& /*eventData*/) {
    Apply(false);
}

void ChangeFontStyle::OnEnable() {
    // The selection may have changed while this was disabled, so the style is taken from the event
    // system instead of waiting for an event.
    Apply(EventSystem::Current().currentSelectedGameObject() == &gameObject());
}

void ChangeFontStyle::OnDisable() {
    Apply(false);
}

}  // namespace trio
