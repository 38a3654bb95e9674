// LanguageButton: the button of one language on the settings page, and the
// widget that a page places for it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace trio {

class Button;
class GameObject;

// Chooses language LanguageID when pressed (the manager's SwitchLanguage).
class LanguageButton : public Component {
  public:
    int LanguageID = 0;

    // Its button calls SwitchLanguage when clicked.
    void Awake() override;
    void Describe(Fields& f) override;

    // Switches the game to this button's language.
    void SwitchLanguage();
};

// A button of `size` under parent (which lays it out: a rectangle anchored at
// its middle) that chooses language languageID: named "Language" + the index,
// its label the language's own name in its own font (MatchFont), bold while
// selected (ChangeFontStyle). Its label is empty without a language manager
// or such a language.
Button& BuildLanguageButton(GameObject& parent, int languageID, glm::vec2 size);

}  // namespace trio
