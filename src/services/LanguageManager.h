// LanguageManager: the languages the game ships and the one in use.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"

namespace trio {

// One instance for the whole game; index 0 of Languages is the default language.
class LanguageManager : public Component, public Singleton<LanguageManager> {
  public:
    static constexpr std::string_view kLanguageKey = "Language";

    struct Language {
        // The language can be chosen.
        bool included = true;
        // The platform's name of the device language it matches ("English").
        std::string languageName;
        // Its name in itself, as its button shows it.
        std::string nativeName;
        void Describe(Fields& f);
    };

    std::vector<Language> Languages;
    int currentLanguage = 0;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // Makes language `target` the current one and stores the choice; nothing
    // for an index outside the list or a language that is not included.
    void SwitchLanguage(int target);
};

}  // namespace trio
