// LanguageManager: the languages the game ships, each a table of texts by key
// with its fonts, the one in use, and the register of texts that follow it;
// and the language files of content/languages that the languages come from.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ContentProblem.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/ui/Text.h"

namespace trio {

class StringReplace;

// One language: its texts, its fonts and the size factor of its texts.
struct Language {
    // One text of the table.
    struct LanguageItem {
        std::string key;
        std::string value;
        void Describe(Fields& f);
    };

    // The language can be chosen.
    bool included = true;
    // The platform's name of the device language it matches ("English", "German").
    std::string languageName;
    // Its name in itself, as its button shows it ("Deutsch").
    std::string nativeName;
    // The font of plain text.
    std::string mainFont = Text::kDefaultFont;
    // The font of rich text, and the text materials that go with it (library
    // names; empty where the language has none): with a drop shadow on the
    // screen, and plain and with a drop shadow for text in the 3D scene.
    std::string richTextFont = Text::kDefaultFont;
    std::string dropShadowMaterial;
    std::string worldMaterial;
    std::string worldDropShadowMaterial;
    // The size factor of this language's texts.
    float adjustMainFontSize = 1;
    std::vector<LanguageItem> languageItems;
    // key -> text, built from languageItems once (BuildDictionary).
    std::unordered_map<std::string, std::string> localizedText;

    void Describe(Fields& f);

    // Builds localizedText. A key the items hold twice is an authoring fault:
    // its last text stands (as in a language file), and the log names the key.
    void BuildDictionary();
    // The text of key: "LevelName" looks up the active scene's name;
    // "LevelNumber" is the loaded level's number over all worlds; a key the
    // table lacks gives "Missing".
    std::string GetLocalizedValue(std::string_view key) const;
};

// One instance for the whole game, made with the global services. Index 0 of
// Languages is the default language; the choice is the setting "Language".
class LanguageManager : public Component, public Singleton<LanguageManager> {
  public:
    static constexpr std::string_view kLanguageKey = "Language";
    static constexpr std::string_view kMissing = "Missing";

    bool UseSavedLanguageSelection = true;
    bool AutoDetectLanguage = true;
    std::vector<Language> Languages;
    int currentLanguage = 0;
    // The texts that follow the language.
    std::vector<Ref<StringReplace>> stringReplacers;

    // Becomes the instance (or destroys this duplicate's object), picks the
    // language (the saved choice, else the device's) and builds every
    // language's dictionary. A saved choice that names no language the game
    // offers is logged and passed over.
    void Awake() override;
    void Describe(Fields& f) override;

    // The index of the first included language whose languageName is the
    // device's language; defaultLanguage when there is none.
    int DetectDeviceLanguage(int defaultLanguage) const;
    // Makes language `target` the current one, stores the choice and rewrites
    // every registered text; nothing for an index outside the list or a
    // language that is not included.
    void SwitchLanguage(int target);
    // The current language; nullptr without languages.
    const Language* CurrentLanguage() const;
    // The current language's text for key; "Missing" without languages.
    std::string GetLocalizedValue(std::string_view key) const;
    // Registers a text to rewrite when the language changes (once).
    void AddString(StringReplace& target);
    // Drops registered texts that no longer exist.
    void PruneList();
};

// The current language's text for key, for code that writes a label itself;
// "Missing" without a language manager.
std::string LocalizedText(std::string_view key);

// A language file (content/languages/<name>.json) as read: the place of its
// language in the list, and the language.
struct LanguageFile {
    int index = -1;
    Language language;
};

// Reads a language file from its JSON and its text (the text tells a key
// written twice, which the JSON no longer shows). Each problem goes to
// problems: unknown fields, a missing index, names or texts, a text that is
// not a string or is empty, a repeated key, an unknown text material.
LanguageFile ReadLanguageFile(const Json& root, std::string_view text, ContentProblems& problems);

// The languages of content, kept by the engine from loading the content until
// the language manager is made.
class LanguageLibrary : public EngineSystem {
  public:
    // By index; a place no file fills holds a language that is not included.
    std::vector<Language> languages;

    // Reads every .json file of folder. Each problem is logged with its file
    // and pointer; a file with problems still gives what it holds, but one
    // whose index another file has already taken is left out. Returns whether
    // everything was read.
    bool Load(const std::filesystem::path& folder);
};

// The game's language manager over the library's languages: a
// "LanguageManager" object kept across scene loads. Also makes the text
// materials the languages name.
LanguageManager& BuildLanguageManager(const LanguageLibrary& library);

// Names the language components for content: LanguageManager, StringReplace,
// MatchFont, ChangeFontStyle and LanguageButton.
void RegisterLanguageComponents();

}  // namespace trio
