// StringReplace: a text label that shows the current language's text for its key.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace trio {

// On an object with a Text: the text follows the language. "CurrentQuality"
// shows "High" or "Low" for the game manager's quality; "GetQuality" takes the
// label's own text as its key on first use.
class StringReplace : public Component {
  public:
    std::string key;
    bool useShadow = false;

    // Registers with the language manager and writes the text.
    void Start() override;
    void Describe(Fields& f) override;

    // Rewrites the text from the current language (index is not consulted).
    // Nothing without a Text or a language manager.
    void SwitchText(int index);
};

}  // namespace trio
