// GroundButton: a pad set into a tile that a character holds down by standing
// on it, with its kinds for checkpoints, the exit door and moveables.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class ChangeVertexColors;
class Checkpoint;
class Door;
class GroundButtonCheckpoint;
class GroundButtonDoor;
class GroundButtonMoveable;
class LineRenderer;
class MeshRenderer;
class Moveable;
class MultiGroundButtonEvent;
class Rune;
class WaypointGlobals;

// The pressure switch. A character that may press it (player 0 or its own
// number) switches it to active on arrival and to activeRelease on leaving;
// it lets go releaseDelay seconds later unless pressed again first. Its
// colours blend from the switched-off colours to its character's as it wakes,
// and dim while its character is not the selected one.
class GroundButton : public Component {
  public:
    enum class ButtonStates { inactive = 0, highlighted = 1, active = 2, activeRelease = 3 };

    int player = 1;
    bool oneWay = false;
    float releaseDelayTime = 0;
    float releaseDelay = 0;
    Ref<Checkpoint> myCheckpoint;
    Ref<MultiGroundButtonEvent> multiGroundButtonEvent;
    Ref<Animator> anim;
    // Blend from the switched-off colours to the character's (0..1).
    float highlightedColor = 0;
    // Blend of the accent colour toward the main colour (0..1).
    float activeColor = 0;
    ButtonStates currentState = ButtonStates::inactive;
    bool active = false;
    Ref<GroundButtonCheckpoint> buttonCheckpoint;
    Ref<GroundButtonMoveable> buttonMoveable;
    Ref<GroundButtonDoor> buttonDoor;
    int reachedLerpCounter = 0;
    bool selected = false;
    bool previousFrameSelected = false;
    bool useSelectedLerp = true;
    float lerpTime = 0.2f;
    float currentLerpTime = 0;
    float startLerp = 0;
    float targetLerp = 0;
    float currentLerp = 0;
    Ref<WaypointGlobals> myWaypointGlobals;
    std::vector<Ref<ChangeVertexColors>> mainColor;
    std::vector<Ref<ChangeVertexColors>> accentColor;
    std::vector<Ref<ChangeVertexColors>> tertiaryColor;
    bool buttonsAlwaysOn = false;
    std::string onSound;
    std::string offSound;

    // State inactive, not pressed; takes the animation controller and
    // buttonsAlwaysOn (off without a game manager); joins its combined event.
    void Awake() override;
    // Paints the switched-off colours, or (buttons always on) wakes up in
    // its character's colours.
    void Start() override;
    // Dimming and colours, the release after its delay, selection changes.
    // Once the colours have settled it sleeps: an inactive button until a
    // state request; any other until a request, a change of the selection or
    // of its character's colour profile, or (letting go) its release time.
    void Update() override;
    void Describe(Fields& f) override;

    // The only way to change the state; a pressed one-way button ignores every
    // request, and with buttons always on every request becomes highlighted.
    // reset is true while a restore point is being loaded.
    void SwitchButtonState(ButtonStates targetState, bool reset);
    // Whether character pNum may press this button.
    bool PressableBy(int pNum) const { return player == 0 || player == pNum; }

    // Paint every colourer of the matching list; empty entries are skipped.
    void ApplyMainColor(const Color& color);
    void ApplyAccentColor(const Color& color);
    void ApplyTertiaryColor(const Color& color);

  protected:
    // Tells the mechanisms that the button is now pressed or released; the
    // base also lets its combined event check its buttons on a press.
    virtual void ButtonActivation(bool activate, bool reset);
    // After each colour update; the door kind recolours its line.
    virtual void ApplyHighlightedColor() {}
    // The base per-frame step.
    void ButtonUpdate();
    // Paints the colours of the button's character's profile, or the switched-off ones.
    void PaintStartColors();
    void SetBool(std::string_view name, bool value);

  private:
    void SelectionStep();
    // The dimming blend has run out and both colour blends stand at their targets.
    bool Settled() const;
    // Sleeps until something the per-frame step follows changes; stays awake
    // where that cannot be followed (no party controller or colour profile).
    void SleepUntilNeeded();
    // The button's animation: highlightedColor follows "Awake" and
    // activeColor follows "Activate", each over kColorBlendTime.
    void AnimateColors();
    void ColorStep();

    // The animation parameters as last set, for the colour blends.
    bool awake_ = false;
    bool activate_ = false;
};

// The pad of a checkpoint tile: pressing it opens its rune.
class GroundButtonCheckpoint : public GroundButton {
  public:
    Ref<Rune> rune;

    void Describe(Fields& f) override;

  protected:
    // The base step (never as a reset); on a press the pad's sound, pitched by
    // the characters already on the checkpoint; the rune's "Open" follows.
    void ButtonActivation(bool activate, bool reset) override;
};

// The button in front of the exit door; innerLine is the line drawn from the
// pad toward the door, which a character on the pad faces. The line's colour
// blends from the door's gem colour to the presser's colour.
class GroundButtonDoor : public GroundButton {
  public:
    Ref<LineRenderer> innerLine;
    // The interface's glow over the line while the pad is pressed.
    Ref<GameObject> myFollowObject;
    Ref<Door> myDoor;
    Color targetColor = Color::Black();
    Gradient g;

    // Finds the door on its parent object (keeping one set by content) and
    // builds the line's gradient from the door's gem colour.
    void Start() override;
    // The base step; while its checkpoint is active the line is recoloured once more.
    void Update() override;
    void Describe(Fields& f) override;

  protected:
    // Pressed (never feeding a combined event): the sound, pitched by the
    // characters on the checkpoint, the presser's colour as the target and a
    // glow of that colour over the line; released, the glow fades.
    void ButtonActivation(bool activate, bool reset) override;
    void ApplyHighlightedColor() override;

  private:
    Color GemColor() const;
};

// One moveable (and animation) a moveable button drives, with its waits.
struct ControlledByGroundButton {
    Ref<Moveable> moveable;
    bool moveDirection = true;
    Ref<Animator> animator;
    int offsetOnStart = 0;
    float onDelay = 0;
    float offDelay = 0;

    void Describe(Fields& f);
};

// A button that drives moveables: on a press each entry, after its onDelay,
// sends its moveable one stop in moveDirection; on release the other way.
class GroundButtonMoveable : public GroundButton {
  public:
    Ref<GameObject> buttonCircle;
    Ref<GameObject> buttonSquare;
    Ref<GameObject> buttonTriangle;
    Ref<MeshRenderer> buttonFrame;
    std::vector<ControlledByGroundButton> controlledByMe;

    // The base creation step; joins myCheckpoint's moveable buttons (a line in
    // the log without one); its moveables take its character's colour.
    void Awake() override;
    // Unless its checkpoint is complete, offsets each moveable by offsetOnStart.
    void Start() override;
    void Describe(Fields& f) override;

  protected:
    void ButtonActivation(bool activate, bool reset) override;

  private:
    // Runs to its end even when the button changes meanwhile.
    Sequence ButtonActivationActions(bool activate, bool reset);
};

template <>
struct EnumNames<GroundButton::ButtonStates> {
    using T = GroundButton::ButtonStates;
    static constexpr std::pair<T, std::string_view> entries[] = {{T::inactive, "inactive"},
                                                                 {T::highlighted, "highlighted"},
                                                                 {T::active, "active"},
                                                                 {T::activeRelease, "activeRelease"}};
};

// Names the button types for content: GroundButton, GroundButtonCheckpoint,
// GroundButtonDoor, GroundButtonMoveable, MultiGroundButtonEvent.
void RegisterButtonComponents();

}  // namespace trio
