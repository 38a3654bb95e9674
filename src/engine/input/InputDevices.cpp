// Device element names and the event constructors.
#include "engine/input/InputDevices.h"

#include <array>
#include <utility>

namespace trio {

namespace {

// Key names indexed by key code, filled once and read by both KeyName and KeyFromName. Codes
// without a name keep an empty string, such as 0 to 3 and the gap below LeftControl at 224, and
// both lookups treat an empty string as "no name".
struct KeyNames {
    std::array<std::string, kKeyCount> names;

    // The loops below rely on the letters, digits, function keys and keypad digits having
    // consecutive codes in Key. Inserting an enumerator inside one of those runs would shift the
    // names after it.
    KeyNames() {
        // Key::A is 4, so i = 0 writes "A" to slot 4 and i = 25 writes "Z" to slot 29.
        for (int i = 0; i < 26; ++i)
            names[static_cast<size_t>(static_cast<int>(Key::A) + i)] = std::string(1, 'A' + i);
        for (int i = 1; i <= 9; ++i)
            names[static_cast<size_t>(static_cast<int>(Key::Digit1) + i - 1)] = "Digit" + std::to_string(i);
        // Digit0 comes after Digit9, at 39, so it cannot join the loop: i = 0 there would give
        // slot 29, which is Z.
        names[static_cast<size_t>(Key::Digit0)] = "Digit0";
        for (int i = 1; i <= 12; ++i)
            names[static_cast<size_t>(static_cast<int>(Key::F1) + i - 1)] = "F" + std::to_string(i);
        // Keypad1 is 89, so this fills slots 89 to 97. Keypad0 follows at 98 and is in the list
        // below, because i = 0 would overwrite KeypadEnter at 88.
        for (int i = 1; i <= 9; ++i)
            names[static_cast<size_t>(static_cast<int>(Key::Keypad1) + i - 1)] = "Keypad" + std::to_string(i);
        // Names that no counting loop can build. A key added to the enum needs a row here, or
        // KeyName returns an empty view for it and KeyFromName cannot find it.
        const std::pair<Key, const char*> others[] = {
            {Key::Keypad0, "Keypad0"},
            {Key::Return, "Return"},
            {Key::Escape, "Escape"},
            {Key::Backspace, "Backspace"},
            {Key::Tab, "Tab"},
            {Key::Space, "Space"},
            {Key::Minus, "Minus"},
            {Key::Equals, "Equals"},
            {Key::LeftBracket, "LeftBracket"},
            {Key::RightBracket, "RightBracket"},
            {Key::Backslash, "Backslash"},
            {Key::Semicolon, "Semicolon"},
            {Key::Apostrophe, "Apostrophe"},
            {Key::Grave, "Grave"},
            {Key::Comma, "Comma"},
            {Key::Period, "Period"},
            {Key::Slash, "Slash"},
            {Key::CapsLock, "CapsLock"},
            {Key::PrintScreen, "PrintScreen"},
            {Key::ScrollLock, "ScrollLock"},
            {Key::Pause, "Pause"},
            {Key::Insert, "Insert"},
            {Key::Home, "Home"},
            {Key::PageUp, "PageUp"},
            {Key::Delete, "Delete"},
            {Key::End, "End"},
            {Key::PageDown, "PageDown"},
            {Key::Right, "Right"},
            {Key::Left, "Left"},
            {Key::Down, "Down"},
            {Key::Up, "Up"},
            {Key::NumLock, "NumLock"},
            {Key::KeypadDivide, "KeypadDivide"},
            {Key::KeypadMultiply, "KeypadMultiply"},
            {Key::KeypadMinus, "KeypadMinus"},
            {Key::KeypadPlus, "KeypadPlus"},
            {Key::KeypadEnter, "KeypadEnter"},
            {Key::KeypadPeriod, "KeypadPeriod"},
            {Key::LeftControl, "LeftControl"},
            {Key::LeftShift, "LeftShift"},
            {Key::LeftAlt, "LeftAlt"},
            {Key::LeftGui, "LeftGui"},
            {Key::RightControl, "RightControl"},
            {Key::RightShift, "RightShift"},
            {Key::RightAlt, "RightAlt"},
            {Key::RightGui, "RightGui"},
        };
        for (const auto& [key, name] : others) names[static_cast<size_t>(key)] = name;
    }
};

// The table is built on the first call and then stays unchanged until the program exits, which
// keeps the views handed out by KeyName valid.
const KeyNames& Keys() {
    static const KeyNames table;
    return table;
}

// The position in this array is the MouseButton value, so the order must follow the enum. The same
// holds for the two gamepad tables below.
constexpr std::array<std::string_view, kMouseButtonCount> kMouseButtons = {"Left", "Right", "Middle", "Back",
                                                                           "Forward"};
// "Back" is also a mouse button name, but there it is index 3 and here 4. Separate tables keep the
// two apart, so a caller must know the device before looking up a name.
constexpr std::array<std::string_view, kGamepadButtonCount> kGamepadButtons = {"A",
                                                                               "B",
                                                                               "X",
                                                                               "Y",
                                                                               "Back",
                                                                               "Guide",
                                                                               "Start",
                                                                               "LeftStick",
                                                                               "RightStick",
                                                                               "LeftShoulder",
                                                                               "RightShoulder",
                                                                               "DPadUp",
                                                                               "DPadDown",
                                                                               "DPadLeft",
                                                                               "DPadRight"};
// Sticks come first and triggers last, as in GamepadAxis: "LeftTrigger" is index 4.
constexpr std::array<std::string_view, kGamepadAxisCount> kGamepadAxes = {
    "LeftStickX", "LeftStickY", "RightStickX", "RightStickY", "LeftTrigger", "RightTrigger"};

// Turns a name into an enum value by its index, so E must count from 0 without gaps. The match is
// exact, including case: "Back" is found, "back" gives nullopt.
template <class E, size_t N>
std::optional<E> Find(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<E>(i);
    return std::nullopt;
}

}  // namespace

// Codes from kKeyCount up give an empty view instead of reading past the table. A code in range
// without a name, such as Key::None, gives an empty view too.
std::string_view KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    return i < kKeyCount ? std::string_view(Keys().names[i]) : std::string_view();
}

std::optional<Key> KeyFromName(std::string_view name) {
    // Unnamed slots hold empty strings, so without this check an empty name would match slot 0 and
    // come back as Key::None instead of nothing.
    if (name.empty()) return std::nullopt;
    const auto& names = Keys().names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

// The value is used directly as the index, so it must be one of the declared buttons. The gamepad
// button and axis versions have the same precondition.
std::string_view MouseButtonName(MouseButton button) {
    return kMouseButtons[static_cast<size_t>(button)];
}
std::optional<MouseButton> MouseButtonFromName(std::string_view name) {
    return Find<MouseButton>(kMouseButtons, name);
}
std::string_view GamepadButtonName(GamepadButton button) {
    return kGamepadButtons[static_cast<size_t>(button)];
}
std::optional<GamepadButton> GamepadButtonFromName(std::string_view name) {
    return Find<GamepadButton>(kGamepadButtons, name);
}
std::string_view GamepadAxisName(GamepadAxis axis) {
    return kGamepadAxes[static_cast<size_t>(axis)];
}
std::optional<GamepadAxis> GamepadAxisFromName(std::string_view name) {
    return Find<GamepadAxis>(kGamepadAxes, name);
}

// There is no default case, which lets a compiler warn when a new ControllerType lacks a name. A
// value outside the enum falls through to the empty view.
std::string_view ControllerTypeName(ControllerType type) {
    switch (type) {
        case ControllerType::Keyboard:
            return "Keyboard";
        case ControllerType::Mouse:
            return "Mouse";
        case ControllerType::Joystick:
            return "Joystick";
        case ControllerType::Custom:
            return "Custom";
    }
    return {};
}

// Events.

InputEvent InputEvent::KeyChange(Key key, bool down) {
    // Of sets the type and leaves the other fields at their defaults, so each constructor here
    // fills in just what its type carries.
    InputEvent e = Of(down ? Type::KeyDown : Type::KeyUp);
    e.key = key;
    return e;
}

InputEvent InputEvent::MouseButtonChange(MouseButton button, bool down) {
    InputEvent e = Of(down ? Type::MouseButtonDown : Type::MouseButtonUp);
    e.mouseButton = button;
    return e;
}

// The movement is passed in and not derived from positions, because InputSystem::Apply adds up the
// deltas of a frame but keeps just the latest position.
InputEvent InputEvent::MouseMove(glm::vec2 position, glm::vec2 delta) {
    InputEvent e = Of(Type::MouseMotion);
    e.position = position;
    e.delta = delta;
    return e;
}

// Ticks travel in delta, x for sideways and y for up and down; position stays 0.
InputEvent InputEvent::Wheel(glm::vec2 ticks) {
    InputEvent e = Of(Type::MouseWheel);
    e.delta = ticks;
    return e;
}

InputEvent InputEvent::GamepadButtonChange(int pad, GamepadButton button, bool down) {
    InputEvent e = Of(down ? Type::GamepadButtonDown : Type::GamepadButtonUp);
    e.device = pad;
    e.gamepadButton = button;
    return e;
}

// The value is stored as given. InputSystem::Apply drops values that are not finite and clamps the
// rest to -1..1.
InputEvent InputEvent::GamepadAxisChange(int pad, GamepadAxis axis, float value) {
    InputEvent e = Of(Type::GamepadAxisMotion);
    e.device = pad;
    e.gamepadAxis = axis;
    e.value = value;
    return e;
}

// The name matters on connection, where Apply stores it and passes it to the listeners. A
// disconnection is handled by the pad id alone.
InputEvent InputEvent::Gamepad(int pad, bool connected, std::string name) {
    InputEvent e = Of(connected ? Type::GamepadConnected : Type::GamepadDisconnected);
    e.device = pad;
    e.name = std::move(name);
    return e;
}

// Custom elements have no enum, so the name itself identifies the button and later becomes the key
// of its state.
InputEvent InputEvent::CustomButtonChange(std::string element, bool down) {
    InputEvent e = Of(down ? Type::CustomButtonDown : Type::CustomButtonUp);
    e.name = std::move(element);
    return e;
}

InputEvent InputEvent::CustomAxisChange(std::string element, float value) {
    InputEvent e = Of(Type::CustomAxisMotion);
    e.name = std::move(element);
    e.value = value;
    return e;
}

// The caller picks the touch type, since a touch has four of them and a bool would not do. The
// type is not checked, so it must be TouchDown, TouchMove, TouchUp or TouchCancel.
InputEvent InputEvent::TouchChange(Type type, int finger, glm::vec2 position) {
    InputEvent e = Of(type);
    e.device = finger;
    e.position = position;
    return e;
}

}  // namespace trio
