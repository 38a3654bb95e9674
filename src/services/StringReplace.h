// The texts that follow the language: StringReplace (a label showing the
// current language's text for its key, in the language's font and size),
// MatchFont (a language's name in that language's font), ChangeFontStyle (a
// menu label bold or underlined while its control is selected); and the text
// materials the languages name.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"

namespace trio {

class Text;

// The game's text materials by library name: a drop shadow under the glyphs
// (for the screen and for the 3D scene), and the plain look of text in the 3D
// scene.
inline constexpr const char* kTextDropShadow = "TextDropShadow";
inline constexpr const char* kTextWorldDropShadow = "TextWorldDropShadow";
inline constexpr const char* kTextWorld = "TextWorld";

// Whether name is one of the text materials.
bool IsTextMaterial(std::string_view name);
// Their names, for problems: "TextDropShadow, TextWorldDropShadow, TextWorld".
std::string TextMaterialNames();
// Adds the text materials to the running engine's material library (again
// when they are there: their values are set anew).
void AddTextMaterials();

// On an object with a Text: the text shows the current language's text for
// key. "CurrentQuality" shows "High" or "Low" for the renderer's quality;
// "GetQuality" takes the label's own text as its key on first use.
//
// The text is of one of three kinds: rich text in the 3D scene (a rich Text on
// a world-space canvas), rich text on the screen (a rich Text on a screen
// canvas) or plain text (a Text with rich text off). Rich text takes the
// language's rich-text font and sizes scaled by its adjustMainFontSize; plain
// text the main font and the scaled sizes rounded to whole ones (halves to
// even). The sizes scaled are the label's own when it is first written.
//
// A label also takes the current language's text whenever it is enabled, so a
// panel shown for the first time shows it in that very frame.
class StringReplace : public Component {
  public:
    std::string key;
    bool useShadow = false;
    // The text it drives and its authored sizes, found when it starts.
    Ref<Text> text;
    int defaultFontSize = 0;
    int defaultMaxSize = 0;
    float defaultTmpFontSize = 0;
    float defaultTmpMaxSize = 0;

    // Writes the text, once it has a key.
    void OnEnable() override;
    // Registers with the language manager, and writes the text.
    void Start() override;
    void Describe(Fields& f) override;

    // Gives the label another key and shows its text now.
    void ShowKey(std::string newKey);
    // Rewrites the text, its font, material and sizes from the current
    // language (index is not consulted). Nothing without a Text or a
    // language; the first call finds the text and remembers its sizes.
    void SwitchText(int index);

  private:
    void FindText();
    bool found_ = false;
};

// On a language button's label (a rich screen Text): when its text is some
// language's nativeName, it takes that language's rich-text font and, with
// useDropShadow, its drop-shadow material.
class MatchFont : public Component {
  public:
    bool useDropShadow = false;

    void Start() override;
    void Describe(Fields& f) override;
};

// On a menu control: its label is bold and underlined as told while the
// control is selected, and as the unselected flags tell otherwise. Nothing
// without a text.
class ChangeFontStyle : public Component, public ISelectHandler, public IDeselectHandler {
  public:
    Ref<Text> text;
    bool unselectedBold = false;
    bool selectedBold = true;
    bool unselectedUnderline = false;
    bool selectedUnderline = false;

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    // The selected style when the control is the selected one, else the unselected.
    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

  private:
    void Apply(bool selected);
};

}  // namespace trio
