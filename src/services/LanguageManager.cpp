#include "services/LanguageManager.h"

#include "engine/core/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "services/GameStatus.h"
#include "services/StringReplace.h"

namespace trio {

void LanguageManager::Entry::Describe(Fields& f) {
    f("key", key);
    f("text", text);
}

void LanguageManager::Language::Describe(Fields& f) {
    f("included", included);
    f("languageName", languageName);
    f("nativeName", nativeName);
    f("entries", entries);
}

std::string LanguageManager::Language::GetLocalizedValue(std::string_view key) const {
    std::string lookup(key);
    if (key == "LevelName" && Engine::HasCurrent()) lookup = Engine::Current().scenes().activeScene();
    std::string value = "Missing";
    for (const Entry& entry : entries)
        if (entry.key == lookup) {
            value = entry.text;
            break;
        }
    if (key == "LevelNumber")
        if (GameStatus* game = GameStatus::Current()) return std::to_string(game->loadedTotalLevel());
    return value;
}

void LanguageManager::Awake() {
    ClaimSingleton();
}

void LanguageManager::Describe(Fields& f) {
    f("Languages", Languages);
}

void LanguageManager::SwitchLanguage(int target) {
    if (target < 0 || target >= static_cast<int>(Languages.size())) return;
    if (!Languages[static_cast<size_t>(target)].included) return;
    currentLanguage = target;
    PlayerPrefs::SetInt(kLanguageKey, target);
    for (const Ref<StringReplace>& text : stringReplacers)
        if (text) text->SwitchText(target);
}

std::string LanguageManager::GetLocalizedValue(std::string_view key) const {
    if (currentLanguage < 0 || currentLanguage >= static_cast<int>(Languages.size())) return "Missing";
    return Languages[static_cast<size_t>(currentLanguage)].GetLocalizedValue(key);
}

void LanguageManager::AddString(StringReplace& target) {
    for (const Ref<StringReplace>& text : stringReplacers)
        if (text.get() == &target) return;
    stringReplacers.emplace_back(&target);
}

void LanguageManager::PruneList() {
    std::erase_if(stringReplacers, [](const Ref<StringReplace>& text) { return !text; });
}

}  // namespace trio
