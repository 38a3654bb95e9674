// ColorManager: the colour profiles in use, shared across scene loads; the
// colours of switched-off buttons and the environment's; PlayerColors, one
// character's profiles; ChangeVertexColors, the painter of one tinted mesh,
// particle effect or line.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/WakeUpList.h"
#include "engine/render/Material.h"

namespace trio {

class ChangeVertexColors;

// A character's list of colour profiles (normal and colour-blind variants) and
// the one chosen, remembered in the settings store under "Player<n>_Colors".
class PlayerColors : public Component {
  public:
    struct ColorProfile {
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
    void Describe(Fields& f) override;

    int ActiveProfile() const { return activeProfile; }
    // Chooses a profile, wrapped into the list (past the end: the first; below
    // 0: the last), shows its texture and stores the choice. With no profiles
    // the choice is 0.
    void SetActiveProfile(int value);
    // The chosen profile; none when the list is empty.
    const ColorProfile* CurrentProfile() const;
};

// The environment lighting values of one material.
struct ColorAdjuster {
    MaterialPtr material;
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
    // Writes the values into the material's named properties; nothing without a material.
    void UpdateMaterial() const;
};

// Survives scene loads, but the newest one wins: a manager brought by a later
// scene takes over the earlier one's profile choices and destroys it.
class ColorManager : public Component {
  public:
    // Which colour of a profile an object takes.
    enum class ColorOptions { Primary = 0, Accent = 1, Tertiary = 2 };

    // Indexed by character number; entry 0 belongs to no character.
    std::vector<Ref<PlayerColors>> playerColors;
    std::vector<ColorAdjuster> colorAdjusters;
    // The colours of ground buttons that are switched off.
    Color ButtonMainOff{0.35f, 0.35f, 0.37f, 1};
    Color ButtonAccentOff{0.25f, 0.25f, 0.27f, 1};
    Color ButtonTertiaryOff{0.45f, 0.45f, 0.47f, 1};
    // The plain vertex-colour material given to tinted meshes.
    MaterialPtr simpleColorMaterial;
    // Every registered tinted object.
    std::vector<Ref<ChangeVertexColors>> ChangeColorItems;

    // The live manager, or nullptr.
    static ColorManager* Instance() { return instance_.get(); }
    // The current profile of character `number`'s colours; none without a
    // manager, for a number outside playerColors or a character without profiles.
    static const PlayerColors::ColorProfile* ProfileOf(int number);

    // Takes over from an earlier manager (its choices, then its object goes),
    // becomes the instance and is kept across scene loads.
    void Awake() override;
    void Describe(Fields& f) override;

  private:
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
