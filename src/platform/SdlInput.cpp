// Translating SDL2 events into the input layer's device events.
#include "platform/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace trio {

namespace {

// Converts SDL events into the input layer's events, with positions in pixels counted from the
// bottom left. Translate takes one event at a time, maps its codes through the small functions
// here and appends the results to the caller's list; codes without a counterpart give nullopt and
// the event is dropped. Between events it remembers the last mouse position, the touch id of each
// finger and the open controllers. Start brings up SDL's controller support, and the destructor
// takes it down again.
std::optional<MouseButton> MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_X1:
            return MouseButton::Back;
        case SDL_BUTTON_X2:
            return MouseButton::Forward;
        default:
            return std::nullopt;
    }
}

// Buttons outside this list, such as extra paddles, give nullopt and never reach the input layer.
std::optional<GamepadButton> GamepadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::B;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::X;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_GUIDE:
            return GamepadButton::Guide;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DPadRight;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxis> GamepadAxisOf(Uint8 axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftStickX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftStickY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightStickX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightStickY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// Sticks to -1..1 with up positive (SDL counts down as positive); triggers to 0..1.
float AxisValue(GamepadAxis axis, Sint16 raw) {
    // The raw range is lopsided: -32768 / 32767 falls just below -1, and the clamp brings it back.
    float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
    switch (axis) {
        case GamepadAxis::LeftStickY:
        case GamepadAxis::RightStickY:
            return -v;
        case GamepadAxis::LeftTrigger:
        case GamepadAxis::RightTrigger:
            return std::max(v, 0.0f);
        default:
            return v;
    }
}

}  // namespace

// Controllers are closed before the subsystem that owns them shuts down. The quit runs only if
// Start succeeded, because SDL counts starts and stops per subsystem.
SdlInput::~SdlInput() {
    for (auto& [id, controller] : controllers_) SDL_GameControllerClose(controller);
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Repeated calls start the subsystem once, to match the single quit in the destructor. After a
// failure started_ stays false, so a later call tries again.
bool SdlInput::Start() {
    if (started_) return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Line(std::string("Input: no game controllers: ") + SDL_GetError());
        return false;
    }
    started_ = true;
    return true;
}

// Scales window units to pixels and turns y upwards. In an 800 x 600 window with 1600 x 1200
// pixels, (100, 50) becomes (200, 1100). The lower bound of 1 avoids dividing by zero when the
// window has no size.
glm::vec2 SdlInput::ToPixels(float x, float y, const PointerGeometry& g) const {
    glm::vec2 ratio = g.pixelSize / glm::max(g.windowSize, glm::vec2(1));
    return {x * ratio.x, (g.windowSize.y - y) * ratio.y};
}

// Gives SDL's arbitrary finger ids small numbers that stay fixed while the finger is down. With 0
// and 1 held, lifting 0 frees it and the next new finger gets 0 again.
int SdlInput::Finger(int64_t sdlFinger, bool release) {
    auto it = fingers_.find(sdlFinger);
    int id = 0;
    if (it != fingers_.end()) {
        id = it->second;
    } else {
        // The smallest id no finger holds.
        std::set<int> held;
        for (const auto& [finger, touch] : fingers_) held.insert(touch);
        while (held.contains(id)) ++id;
        fingers_.emplace(sdlFinger, id);
    }
    // Erased after the id is read, so that the TouchUp event still carries the finger's number.
    if (release) fingers_.erase(sdlFinger);
    return id;
}

// Appends no event, one, or two when a click also moves the mouse. It does not clear out, so one
// list can gather several SDL events.
void SdlInput::Translate(const SDL_Event& event, const PointerGeometry& geometry,
                         std::vector<InputEvent>& out) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // SDL repeats key-down while a key is held; passing that on would look like new
            // presses.
            if (event.key.repeat) return;
            int code = static_cast<int>(event.key.keysym.scancode);
            // The scancode is cast straight to Key, so the range is checked first, and codes
            // without a name are dropped.
            if (code <= 0 || code >= kKeyCount || KeyName(static_cast<Key>(code)).empty()) return;
            out.push_back(InputEvent::KeyChange(static_cast<Key>(code), event.type == SDL_KEYDOWN));
            return;
        }
        case SDL_MOUSEMOTION: {
            // SDL can also send touches as mouse events. They arrive as finger events below, and
            // handling both would count each touch twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            glm::vec2 p =
                ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y), geometry);
            glm::vec2 ratio = geometry.pixelSize / glm::max(geometry.windowSize, glm::vec2(1));
            // A movement is scaled but not shifted, and its y is negated: with two pixels per
            // unit, (3, 4) becomes (6, -8).
            glm::vec2 delta{static_cast<float>(event.motion.xrel) * ratio.x,
                            -static_cast<float>(event.motion.yrel) * ratio.y};
            mouse_ = p;
            out.push_back(InputEvent::MouseMove(p, delta));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (event.button.which == SDL_TOUCH_MOUSEID) return;
            std::optional<MouseButton> button = MouseButtonOf(event.button.button);
            if (!button) return;
            glm::vec2 p =
                ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y), geometry);
            // A press where the mouse has not been seen moving: it is there now.
            if (p != mouse_) {
                // The move goes out before the button change, so the position is current when the
                // click is handled. A negative x in mouse_ is read as no position yet, and the
                // first jump then reports no movement.
                out.push_back(InputEvent::MouseMove(p, mouse_.x < 0 ? glm::vec2(0) : p - mouse_));
                mouse_ = p;
            }
            out.push_back(InputEvent::MouseButtonChange(*button, event.type == SDL_MOUSEBUTTONDOWN));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
            // With flipped scrolling SDL reports opposite signs; multiplying by -1 turns them
            // back.
            float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            out.push_back(InputEvent::Wheel(glm::vec2(event.wheel.preciseX, event.wheel.preciseY) * flip));
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions come as fractions of the window, not window units, so ToPixels does
            // not apply: (0.25, 0.25) on 1600 x 1200 pixels gives (400, 900).
            glm::vec2 p{event.tfinger.x * geometry.pixelSize.x, (1 - event.tfinger.y) * geometry.pixelSize.y};
            int id = Finger(static_cast<int64_t>(event.tfinger.fingerId), event.type == SDL_FINGERUP);
            InputEvent::Type type = event.type == SDL_FINGERDOWN ? InputEvent::Type::TouchDown
                                    : event.type == SDL_FINGERUP ? InputEvent::Type::TouchUp
                                                                 : InputEvent::Type::TouchMove;
            out.push_back(InputEvent::TouchChange(type, id, p));
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            // For this event, which is a device index that can shift as devices come and go. The
            // later events carry the instance id, so that id is fetched and used as the key.
            SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
            if (!controller) return;
            int id = static_cast<int>(SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller)));
            // The same device can be announced twice. SDL counts opens, so the extra one is closed
            // and the stored handle stays valid.
            if (controllers_.contains(id)) {
                SDL_GameControllerClose(controller);
                return;
            }
            controllers_.emplace(id, controller);
            const char* name = SDL_GameControllerName(controller);
            out.push_back(InputEvent::Gamepad(id, true, name ? name : "Game controller"));
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            int id = static_cast<int>(event.cdevice.which);
            auto it = controllers_.find(id);
            // A device that was never opened here has nothing to close and was never announced, so
            // no removal is sent.
            if (it == controllers_.end()) return;
            SDL_GameControllerClose(it->second);
            controllers_.erase(it);
            out.push_back(InputEvent::Gamepad(id, false));
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            std::optional<GamepadButton> button = GamepadButtonOf(event.cbutton.button);
            if (!button) return;
            // Here which is the instance id, the same number that was sent when the controller was
            // added.
            out.push_back(InputEvent::GamepadButtonChange(static_cast<int>(event.cbutton.which), *button,
                                                          event.type == SDL_CONTROLLERBUTTONDOWN));
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            std::optional<GamepadAxis> axis = GamepadAxisOf(event.caxis.axis);
            if (!axis) return;
            out.push_back(InputEvent::GamepadAxisChange(static_cast<int>(event.caxis.which), *axis,
                                                        AxisValue(*axis, event.caxis.value)));
            return;
        }
        case SDL_WINDOWEVENT:
            // Other window events, such as resizing, produce nothing here.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                out.push_back(InputEvent::Of(InputEvent::Type::FocusGained));
            else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                out.push_back(InputEvent::Of(InputEvent::Type::FocusLost));
            return;
        default:
            return;
    }
}

}  // namespace trio
