// ColorblindButton: the control of the colour-blind page that lets the player
// pick one character's colour profile, and the widget that makes one.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class GameObject;
class Graphic;
class Image;

// One character's row of profiles: its portrait, a button in each profile's
// interface colour and a highlight around the chosen one. Pressing profile i
// makes it the character's profile at once (the colour manager repaints the
// scene while the page shows) and stores the choice.
class ColorblindButton : public Component {
  public:
    int PlayerNumber = 1;
    Ref<Image> ProfilePicture;
    // One per profile, shown in its GUI colour.
    std::vector<Ref<Graphic>> ButtonColors;
    // One per profile, shown only for the chosen one.
    std::vector<Ref<GameObject>> Highlights;

    // The first time: each profile's button takes its GUI colour; then the visuals.
    void OnEnable() override;
    void Describe(Fields& f) override;

    // The character's profile becomes index (wrapped into its list), stored; the visuals follow.
    void ColorButtonPressed(int index);
    // The visuals of the character's chosen profile.
    void UpdateButtonVisuals();
    // The portrait of the character's current profile, and only highlight index shown.
    void SwapColorProfile(int index);

  private:
    bool colored_ = false;
};

// A colour-blind button for character playerNumber under parent, for a page
// to place: a row 400 wide and 128 tall with the portrait at its left and a
// button for each of the character's profiles (up to three), named
// "Profile0".. and captioned with the profile's name in the current language
// (its label's text), each with its highlight
// ("Highlight" behind it). Its buttons call ColorButtonPressed.
ColorblindButton& BuildColorblindButton(GameObject& parent, int playerNumber);

}  // namespace trio
