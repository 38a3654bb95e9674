// GroundButton: a pad set into a tile that a character holds down by standing
// on it, with its kinds for checkpoints and the exit door.
#pragma once

#include <string_view>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class GroundButtonCheckpoint;
class GroundButtonDoor;
class LineRenderer;
class WaypointGlobals;

// The pressure switch. A character that may press it (player 0 or its own
// number) switches it to active on arrival and to activeRelease on leaving;
// it lets go releaseDelay seconds later unless pressed again first.
class GroundButton : public Component {
  public:
    enum class ButtonStates { inactive = 0, highlighted = 1, active = 2, activeRelease = 3 };

    int player = 1;
    bool oneWay = false;
    float releaseDelayTime = 0;
    float releaseDelay = 0;
    ButtonStates currentState = ButtonStates::inactive;
    bool active = false;
    Ref<GroundButtonCheckpoint> buttonCheckpoint;
    Ref<GroundButtonDoor> buttonDoor;
    Ref<WaypointGlobals> myWaypointGlobals;
    bool buttonsAlwaysOn = false;

    // State inactive, not pressed; takes buttonsAlwaysOn from the game manager (off without one).
    void Awake() override;
    // Lets an activeRelease button go once its release time has come.
    void Update() override;
    void Describe(Fields& f) override;

    // The only way to change the state; a pressed one-way button ignores every
    // request. reset is true while a restore point is being loaded.
    void SwitchButtonState(ButtonStates targetState, bool reset);
    // Whether character pNum may press this button.
    bool PressableBy(int pNum) const { return player == 0 || player == pNum; }

  protected:
    // Tells the mechanisms that the button is now pressed or released.
    virtual void ButtonActivation(bool activate, bool reset);
};

class Rune;

// The pad of a checkpoint tile: it opens its rune.
class GroundButtonCheckpoint : public GroundButton {
  public:
    Ref<Rune> rune;
    void Describe(Fields& f) override;
};

// The button in front of the exit door; innerLine is the line drawn from the
// pad toward the door, which a character on the pad faces.
class GroundButtonDoor : public GroundButton {
  public:
    Ref<LineRenderer> innerLine;
    void Describe(Fields& f) override;
};

template <>
struct EnumNames<GroundButton::ButtonStates> {
    using T = GroundButton::ButtonStates;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::inactive, "inactive"},
                                                                 {T::highlighted, "highlighted"},
                                                                 {T::active, "active"},
                                                                 {T::activeRelease, "activeRelease"}};
};

}  // namespace trio
