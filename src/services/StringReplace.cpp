#include "services/StringReplace.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/GameStatus.h"
#include "services/LanguageManager.h"

namespace trio {

void StringReplace::Describe(Fields& f) {
    f("key", key);
    f("useShadow", useShadow);
}

void StringReplace::Start() {
    if (LanguageManager* languages = LanguageManager::Instance()) languages->AddString(*this);
    SwitchText(0);
}

void StringReplace::SwitchText(int /*index*/) {
    Text* label = GetComponent<Text>();
    LanguageManager* languages = LanguageManager::Instance();
    if (!label || !languages) return;
    if (key == "CurrentQuality") {
        GameStatus* game = GameStatus::Current();
        const int quality = game ? game->Quality() : -1;
        if (quality == 1) label->text = languages->GetLocalizedValue("High");
        if (quality == 0) label->text = languages->GetLocalizedValue("Low");
        return;
    }
    if (key == "GetQuality") key = label->text;
    label->text = languages->GetLocalizedValue(key);
}

}  // namespace trio
