// ColorManager: the colour profiles in use, shared across scene loads, the
// repaint of every tinted object from them, the sky and the environment's
// lighting values; PlayerColors, one character's profiles; ChangeVertexColors,
// the painter of one tinted mesh, particle effect or line; ColorInterface, what
// the profiles read of and show in the in-game interface.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Injected.h"
#include "engine/core/Ref.h"
#include "engine/core/WakeUpList.h"
#include "engine/render/Material.h"
#include "services/ColorVision.h"

namespace trio {

class ChangeVertexColors;

// What the colour profiles read of the in-game interface above them, and show
// in its chat window. The in-game interface provides itself when it wakes;
// without one no page shows and nobody speaks.
class ColorInterface : public Injected<ColorInterface> {
  public:
    // The colour-blind page is showing (the tinted objects then repaint every frame).
    virtual bool ColorBlindPageShown() const = 0;
    // The character (1 to 3) who speaks the first message of the queue; 0 when
    // the queue is empty or its first message is not a chat line.
    virtual int FirstMessageSpeaker() const = 0;
    // The chat window's name label takes nameColor and, unless portrait is
    // empty, its portrait that sprite.
    virtual void ShowSpeaker(const Color& nameColor, const std::string& portrait) = 0;

  protected:
    ~ColorInterface() = default;
};

// A character's list of colour profiles (normal and colour-blind variants) and
// the one chosen, remembered in the settings store under "Player<n>_Colors".
// Its animation (parameter "Selected", set by the party) gives Highlight: 1
// while the character is selected, 0 while it is not, fading between; while
// it changes, UpdateColors asks the colour manager to repaint the character's
// tinted objects.
class PlayerColors : public Component {
  public:
    struct ColorProfile {
        // The profile's name, and the localisation key of its name on the colour-blind page.
        std::string name;
        std::string label;
        // The colour visions it is made for: its characters' colours stay apart for them.
        std::vector<ColorVision> serves{ColorVision::Normal};
        Color editor;
        Color player;
        Color primary;
        Color accent;
        Color tertiary;
        Color GUI;
        // The character's diffuse texture and portrait for this profile (resource names).
        std::string texture;
        std::string profilePic;
        void Describe(Fields& f);
    };

    int activeProfile = 0;
    // The character's body material: it takes the profile's texture as "_Diffuse"
    // and, the body being drawn from its material's colour, the profile's
    // player colour as "_Color".
    MaterialPtr playerEditorMaterial;
    MaterialPtr primaryEditorMaterial;
    MaterialPtr accentEditorMaterial;
    MaterialPtr tertiaryEditorMaterial;
    std::vector<ColorProfile> colorProfiles;
    bool UpdateColors = false;
    float Highlight = 0;
    // Its "Selected" follows the party's selection.
    Ref<Animator> anim;
    int playerNumber = 0;
    std::string prayerPrefKey;
    // Sleepers painted in this character's colours (ground buttons), woken when the profile changes.
    WakeUpList profileFollowers;

    // Takes its number from its place among its siblings and the stored profile.
    void Awake() override;
    // Highlight from the animation, once it has advanced; UpdateColors while it changes.
    void LateUpdate() override;
    void Describe(Fields& f) override;

    int ActiveProfile() const { return activeProfile; }
    // Chooses a profile, wrapped into the list (past the end: the first; below
    // 0: the last), shows it on the body material and, when this character
    // speaks the first queued message, in the chat window, and stores the
    // choice. With no profiles the choice is 0.
    void SetActiveProfile(int value);
    // The chosen profile; none when the list is empty.
    const ColorProfile* CurrentProfile() const;

  private:
    // The body material and the chat window in the current profile's colours.
    void ShowProfile() const;
};

// The environment lighting values of one material.
struct ColorAdjuster {
    MaterialPtr material;
    // An authoring switch: the values are to be read back from the material (UpdateVariables).
    bool transferDataFromThisMaterial = false;
    Color topColor;
    Color bottomColor;
    Color frontTopColor;
    Color frontBottomColor;
    Color leftTopColor;
    Color leftBottomColor;
    Color rightTopColor;
    Color rightBottomColor;
    float gradientStartY = -10;
    float gradientHeight = 60;
    Color lightColor{1, 1, 1, 1};
    Color lightMapColor{0.5f, 0.5f, 0.5f, 1};
    float lightMapPower = 0.5f;
    Color ambientColor{0.5f, 0.5f, 0.5f, 1};
    float ambientPower = 0;

    void Describe(Fields& f);
    // The values alone, without the material and the switch.
    void DescribeValues(Fields& f);
    // Writes the values into the material's named properties; nothing without a material.
    void UpdateMaterial() const;
    // Reads the values back from the material's properties (those it has); nothing without one.
    void UpdateVariables();
};

// Survives scene loads, but the newest one wins: a manager brought by a later
// scene takes over the earlier one's profile choices and destroys it. It
// repaints the registered tinted objects from the characters' profiles, dimmed
// towards black for characters that are not highlighted: always as it starts,
// then in every frame in which something can change (a character's highlight
// fading, the colour-blind page showing, the first 2 s of a level).
class ColorManager : public Component {
  public:
    // Which colour of a profile an object takes.
    enum class ColorOptions { Primary = 0, Accent = 1, Tertiary = 2 };

    // Indexed by character number; entry 0 belongs to no character.
    std::vector<Ref<PlayerColors>> playerColors;
    // The sky gradient: top, bottom and where between them the blend lies (0 to 1).
    Color skyTop{0.58f, 0.75f, 0.92f, 1};
    Color skyBottom{0.98f, 0.92f, 0.82f, 1};
    float skyRamp = 0.5f;
    std::vector<ColorAdjuster> colorAdjusters;
    // The colours of ground buttons that are switched off.
    Color ButtonMainOff{0.35f, 0.35f, 0.37f, 1};
    Color ButtonAccentOff{0.25f, 0.25f, 0.27f, 1};
    Color ButtonTertiaryOff{0.45f, 0.45f, 0.47f, 1};
    MaterialPtr skyMaterial;
    // The plain vertex-colour material given to tinted meshes.
    MaterialPtr simpleColorMaterial;
    // Every registered tinted object.
    std::vector<Ref<ChangeVertexColors>> ChangeColorItems;
    // Colours of characters that are not highlighted are dimmed: set as the
    // manager wakes, when the game highlights characters and its buttons are
    // not always on.
    bool useFade = false;

    // The live manager, or nullptr.
    static ColorManager* Instance() { return instance_.get(); }
    // The current profile of character `number`'s colours; none without a
    // manager, for a number outside playerColors or a character without profiles.
    static const PlayerColors::ColorProfile* ProfileOf(int number);

    // Takes over from an earlier manager (its choices, then its object goes),
    // becomes the instance and is kept across scene loads; writes the
    // environment's values and the sky; decides useFade.
    void Awake() override;
    // Paints every registered object once.
    void Start() override;
    // Repaints while something can change.
    void Update() override;
    void Describe(Fields& f) override;

    // Every colour adjuster writes its values into its material.
    void GetColors() const;
    // Repaints the registered objects whose character's colours are changing,
    // or every one when forced (also while the colour-blind page shows and in
    // the first 2 s of a level).
    void UpdateVertexColors(bool forceUpdate);
    // The colour a registered object takes now: its character's profile colour,
    // dimmed by the character's highlight when it fades; false when the object
    // names no character with a profile.
    bool ColorFor(const ChangeVertexColors& item, Color& color) const;
    // Character pnum's next profile (the first after the last), shown on its
    // body material and, when it speaks the first queued message, in the chat
    // window's name; stored like any choice. An unknown character does nothing.
    void NextColorProfile(int pnum);
    // Character pnum's profile advances by one, as NextColorProfile; index is not used.
    void LoadColorProfile(int pnum, int index);
    // Character n's profiles; nullptr for a number without them.
    PlayerColors* Colors(int n) const;

  private:
    // The sky material's "_Color2", "_Color1" and "_Position" from skyTop, skyBottom and skyRamp.
    void PaintSky() const;

    static inline Ref<ColorManager> instance_;
};

// Paints one object in one colour: every vertex of its mesh, its particles'
// colour over lifetime, or its line (the colour in the middle, fading to
// transparent black at both ends). Player and MatchColor say whose colour
// and which of the profile's colours the colour manager paints it with.
class ChangeVertexColors : public Component {
  public:
    bool applySimpleMaterial = true;
    bool AutoUpdateColor = true;
    ColorManager::ColorOptions MatchColor = ColorManager::ColorOptions::Primary;
    bool FadeWhenUnselected = true;
    float MaxFade = 0.2f;
    int Player = 1;

    // Joins the colour manager's list (when AutoUpdateColor and a manager
    // exists), gives the mesh the plain material, switches the particles'
    // colour over lifetime on.
    void Awake() override;
    void Describe(Fields& f) override;

    // Paints the mesh, particles and line on this object; those it lacks are skipped.
    void SetColor(const Color& targetColor);
};

template <>
struct EnumNames<ColorManager::ColorOptions> {
    using T = ColorManager::ColorOptions;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Primary, "Primary"}, {T::Accent, "Accent"}, {T::Tertiary, "Tertiary"}};
};

}  // namespace trio
