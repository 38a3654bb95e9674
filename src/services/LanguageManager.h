// LanguageManager: the languages the game ships and the one in use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class StringReplace;

// One instance for the whole game; index 0 of Languages is the default language.
class LanguageManager : public Component, public Singleton<LanguageManager> {
  public:
    static constexpr std::string_view kLanguageKey = "Language";

    // One text of a language's table.
    struct Entry {
        std::string key;
        std::string text;
        void Describe(Fields& f);
    };

    struct Language {
        // The language can be chosen.
        bool included = true;
        // The platform's name of the device language it matches ("English").
        std::string languageName;
        // Its name in itself, as its button shows it.
        std::string nativeName;
        // Its texts by key.
        std::vector<Entry> entries;
        void Describe(Fields& f);

        // The text for key: "LevelName" looks up the active scene's name,
        // "LevelNumber" is the loaded level's number over all worlds; a key
        // the table lacks gives "Missing".
        std::string GetLocalizedValue(std::string_view key) const;
    };

    std::vector<Language> Languages;
    int currentLanguage = 0;
    // The texts that follow the language.
    std::vector<Ref<StringReplace>> stringReplacers;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // Makes language `target` the current one, stores the choice and rewrites
    // every registered text; nothing for an index outside the list or a
    // language that is not included.
    void SwitchLanguage(int target);
    // The current language's text for key; "Missing" without languages.
    std::string GetLocalizedValue(std::string_view key) const;
    // Registers a text to rewrite when the language changes.
    void AddString(StringReplace& target);
    // Drops registered texts that no longer exist.
    void PruneList();
};

}  // namespace trio
