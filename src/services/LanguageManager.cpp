#include "services/LanguageManager.h"

#include "engine/store/PlayerPrefs.h"

namespace trio {

void LanguageManager::Language::Describe(Fields& f) {
    f("included", included);
    f("languageName", languageName);
    f("nativeName", nativeName);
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
}

}  // namespace trio
