// The device vocabulary of the input layer: keys (USB HID keyboard usage ids),
// mouse buttons, gamepad buttons and axes by name, touches, and the events the
// platform's front end and the scripted source queue. Nothing here knows SDL.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace trio {

// Keyboard keys by their USB HID usage id (keyboard page), so a front end that
// reports HID scan codes passes them straight through.
// clang-format off
enum class Key : uint16_t {
    None = 0,
    A = 4, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit1 = 30, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9, Digit0,
    Return = 40, Escape, Backspace, Tab, Space, Minus, Equals, LeftBracket, RightBracket, Backslash,
    Semicolon = 51, Apostrophe, Grave, Comma, Period, Slash, CapsLock,
    F1 = 58, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    PrintScreen = 70, ScrollLock, Pause, Insert, Home, PageUp, Delete, End, PageDown,
    Right = 79, Left, Down, Up,
    NumLock = 83, KeypadDivide, KeypadMultiply, KeypadMinus, KeypadPlus, KeypadEnter,
    Keypad1 = 89, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9, Keypad0, KeypadPeriod,
    LeftControl = 224, LeftShift, LeftAlt, LeftGui, RightControl, RightShift, RightAlt, RightGui,
};
// clang-format on
// Key codes are below this.
constexpr int kKeyCount = 256;

enum class MouseButton : uint8_t { Left, Right, Middle, Back, Forward };
constexpr int kMouseButtonCount = 5;

// Buttons of a standard gamepad, named by position (A is the bottom face button).
enum class GamepadButton : uint8_t {
    A,
    B,
    X,
    Y,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DPadUp,
    DPadDown,
    DPadLeft,
    DPadRight,
};
constexpr int kGamepadButtonCount = 15;

// Stick axes run -1..1 with positive right and up; triggers run 0..1.
enum class GamepadAxis : uint8_t {
    LeftStickX,
    LeftStickY,
    RightStickX,
    RightStickY,
    LeftTrigger,
    RightTrigger
};
constexpr int kGamepadAxisCount = 6;

// The kinds of controller that can have been used last.
enum class ControllerType { Keyboard, Mouse, Joystick, Custom };

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One raw touch as seen in this frame. Positions are pixels from the bottom left.
struct Touch {
    int fingerId = 0;
    glm::vec2 position{0};
    glm::vec2 deltaPosition{0};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// One thing that happened on a device. Positions are pixels from the bottom left
// of the screen; wheel ticks are positive up (away from the player) and right.
struct InputEvent {
    // What each type carries: keys, buttons and axes their element (gamepads also
    // `device`, the pad's id); MouseMotion `position` (where the mouse is now) and
    // `delta` (its movement); MouseWheel `delta` (ticks); GamepadConnected `device`
    // and `name`; axis motions `value` (the new position); custom elements `name`;
    // touches `device` (the finger id) and `position`.
    enum class Type {
        KeyDown,
        KeyUp,
        MouseButtonDown,
        MouseButtonUp,
        MouseMotion,
        MouseWheel,
        GamepadConnected,
        GamepadDisconnected,
        GamepadButtonDown,
        GamepadButtonUp,
        GamepadAxisMotion,
        CustomButtonDown,
        CustomButtonUp,
        CustomAxisMotion,
        TouchDown,
        TouchMove,
        TouchUp,
        TouchCancel,
        FocusGained,
        FocusLost,
    };

    Type type = Type::KeyDown;
    Key key = Key::None;
    MouseButton mouseButton = MouseButton::Left;
    GamepadButton gamepadButton = GamepadButton::A;
    GamepadAxis gamepadAxis = GamepadAxis::LeftStickX;
    int device = 0;
    glm::vec2 position{0};
    glm::vec2 delta{0};
    float value = 0;
    std::string name;

    static InputEvent Of(Type type) {
        InputEvent e;
        e.type = type;
        return e;
    }
    static InputEvent KeyChange(Key key, bool down);
    static InputEvent MouseButtonChange(MouseButton button, bool down);
    static InputEvent MouseMove(glm::vec2 position, glm::vec2 delta);
    static InputEvent Wheel(glm::vec2 ticks);
    static InputEvent GamepadButtonChange(int pad, GamepadButton button, bool down);
    static InputEvent GamepadAxisChange(int pad, GamepadAxis axis, float value);
    static InputEvent Gamepad(int pad, bool connected, std::string name = {});
    static InputEvent CustomButtonChange(std::string element, bool down);
    static InputEvent CustomAxisChange(std::string element, float value);
    static InputEvent TouchChange(Type type, int finger, glm::vec2 position);
};

// Names of device elements, as bindings content writes them ("Return", "LeftStickX").
// The From… functions return nothing for an unknown name.
std::string_view KeyName(Key key);
std::optional<Key> KeyFromName(std::string_view name);
std::string_view MouseButtonName(MouseButton button);
std::optional<MouseButton> MouseButtonFromName(std::string_view name);
std::string_view GamepadButtonName(GamepadButton button);
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name);
std::string_view GamepadAxisName(GamepadAxis axis);
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name);
std::string_view ControllerTypeName(ControllerType type);

}  // namespace trio
