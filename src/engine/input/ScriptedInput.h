// ScriptedInput: a programmatic player for headless runs and tests. Every call
// queues the device events a player's hands would make, so scripted play goes
// through the same bindings, categories and controller-type tracking.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/input/InputSystem.h"

namespace trio {

class ScriptedInput {
  public:
    explicit ScriptedInput(InputSystem& input) : input_(input) {}

    // Which controller presses actions and moves axes: Keyboard (keys and the mouse,
    // the default), Joystick (gamepad `pad`) or Custom.
    void UseController(ControllerType type, int pad = 0);

    // Presses an action through the first element bound to it on the chosen
    // controller, preferring enabled categories. False, with a log line, when the
    // controller has no element for it.
    bool PressAction(std::string_view action);
    // Lets go of what PressAction pressed; false when the action is not held by the script.
    bool ReleaseAction(std::string_view action);
    // Presses and lets go before the next frame: pressed in it, released in the one after.
    bool TapAction(std::string_view action);
    // Holds an axis at a value: a stick on a gamepad, the key bound to that direction
    // on a keyboard (which gives the key's value). 0 lets go. False, with a log line,
    // when the controller has no element for it.
    bool MoveAxis(std::string_view axis, float value);

    // Device elements directly.
    void PressKey(Key key) { input_.Queue(InputEvent::KeyChange(key, true)); }
    void ReleaseKey(Key key) { input_.Queue(InputEvent::KeyChange(key, false)); }
    void PressMouseButton(MouseButton b) { input_.Queue(InputEvent::MouseButtonChange(b, true)); }
    void ReleaseMouseButton(MouseButton b) { input_.Queue(InputEvent::MouseButtonChange(b, false)); }
    // Moves the mouse to a screen position (pixels from the bottom left).
    void MoveMouse(glm::vec2 position);
    void ScrollWheel(float ticks) { input_.Queue(InputEvent::Wheel({0, ticks})); }
    void ConnectGamepad(int pad = 0, std::string name = "Scripted gamepad") {
        input_.Queue(InputEvent::Gamepad(pad, true, std::move(name)));
    }
    void DisconnectGamepad(int pad = 0) { input_.Queue(InputEvent::Gamepad(pad, false)); }
    void PressGamepadButton(GamepadButton b, int pad = 0) {
        input_.Queue(InputEvent::GamepadButtonChange(pad, b, true));
    }
    void ReleaseGamepadButton(GamepadButton b, int pad = 0) {
        input_.Queue(InputEvent::GamepadButtonChange(pad, b, false));
    }
    void MoveGamepadAxis(GamepadAxis axis, float value, int pad = 0) {
        input_.Queue(InputEvent::GamepadAxisChange(pad, axis, value));
    }
    void TouchDown(int finger, glm::vec2 position) {
        input_.Queue(InputEvent::TouchChange(InputEvent::Type::TouchDown, finger, position));
    }
    void TouchMove(int finger, glm::vec2 position) {
        input_.Queue(InputEvent::TouchChange(InputEvent::Type::TouchMove, finger, position));
    }
    void TouchUp(int finger, glm::vec2 position) {
        input_.Queue(InputEvent::TouchChange(InputEvent::Type::TouchUp, finger, position));
    }

    // The window loses or regains the focus, as the platform reports it.
    void LoseFocus() { input_.Queue(InputEvent::Of(InputEvent::Type::FocusLost)); }
    void GainFocus() { input_.Queue(InputEvent::Of(InputEvent::Type::FocusGained)); }

  private:
    // The first binding of the action on the chosen controller that `fits`, from an
    // enabled category when there is one.
    template <class Fits>
    const InputBinding* Choose(int action, Fits fits) const;
    // How readily the chosen controller uses a binding's element: 0 first, -1 never.
    int Rank(const InputBinding& b) const;
    // Sets the bound element to `amount` of its travel (1 pressed or full, 0 released).
    void Drive(const InputBinding& b, float amount);

    InputSystem& input_;
    ControllerType controller_ = ControllerType::Keyboard;
    int pad_ = 0;
    std::map<std::string, InputBinding, std::less<>> held_;  // what each action is held by
    glm::vec2 mouse_{-1};  // where the script last put the mouse; negative until it has
};

}  // namespace trio
