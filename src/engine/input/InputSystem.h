// The input-mapping layer: device events queued by the platform (or by the
// scripted source) become, once a frame at the input step, the state of named
// button actions and axes, the virtual pointer, raw touches and keys.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Engine.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputDevices.h"

namespace trio {

// A screen position that follows the physical mouse, or is steered by the
// bindings' pointer axes (a gamepad stick) at its pointer speed while enabled.
// Positions are pixels from the bottom left, kept inside the screen (Screen).
class VirtualPointer {
  public:
    using Listener = std::function<void(glm::vec2 screenPosition)>;

    glm::vec2 screenPosition() const { return position_; }
    // Moves the pointer (kept inside the screen); listeners hear of a change at once.
    void SetScreenPosition(glm::vec2 position);
    // The change of position during the last frame.
    glm::vec2 screenPositionDelta() const { return delta_; }
    float pointerSpeed() const { return speed_; }
    // At speed 1 a full stick moves the pointer half the screen's height a second.
    void SetPointerSpeed(float speed) { speed_ = speed > 0 ? speed : 0; }
    bool enabled() const { return enabled_; }
    // While disabled the stick does not steer it; the physical mouse still moves it.
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    // Called with the new position whenever it changes; returns a token for RemoveListener.
    int AddScreenPositionChangedListener(Listener listener);
    void RemoveListener(int token);

  private:
    friend class InputSystem;
    void Place(glm::vec2 position);

    glm::vec2 position_{0};
    glm::vec2 frameStart_{0};
    glm::vec2 delta_{0};
    float speed_ = 1;
    bool enabled_ = true;
    std::map<int, Listener> listeners_;
    int nextToken_ = 1;
};

// What a controller-connected notification carries.
struct ControllerConnectedArgs {
    ControllerType type = ControllerType::Joystick;
    int id = 0;
    std::string name;
};

class InputSystem final : public EngineSystem {
  public:
    using ConnectedListener = std::function<void(const ControllerConnectedArgs&)>;

    InputSystem();

    // Turns the events queued since the last frame into this frame's state (the input step).
    void Step(FramePhase phase) override;
    // Queues a device event for the next input step. The platform and ScriptedInput use it.
    void Queue(InputEvent event);

    // Replaces the bindings; action state starts afresh and categories take their start values.
    void SetBindings(InputBindings bindings);
    // Loads bindings from a file; false (each problem logged) leaves the current ones.
    bool LoadBindings(const std::string& path);
    const InputBindings& bindings() const { return bindings_; }

    // Button actions: pressed this frame, held, released this frame. Unknown names
    // (and axes asked as buttons) write one log line per name and read false.
    bool GetButtonDown(std::string_view action) const;
    bool GetButton(std::string_view action) const;
    bool GetButtonUp(std::string_view action) const;
    // True while any button action is held.
    bool GetAnyButton() const;
    // Axes, -1..1: smoothed and raw values, their change since the previous frame,
    // and the seconds they have been at rest (0 in the frame they come to rest).
    // Unknown names write one log line per name and read 0.
    float GetAxis(std::string_view axis) const;
    float GetAxisRaw(std::string_view axis) const;
    float GetAxisDelta(std::string_view axis) const;
    float GetAxisRawDelta(std::string_view axis) const;
    float GetAxisTimeInactive(std::string_view axis) const;
    float GetAxisRawTimeInactive(std::string_view axis) const;

    // Map categories switch their bindings on and off. An unknown name writes a log line.
    void SetCategoryEnabled(std::string_view category, bool enabled);
    bool IsCategoryEnabled(std::string_view category) const;

    // The kind of controller the player used last (keyboard until anything is used).
    ControllerType lastActiveControllerType() const { return lastActive_; }
    // Called at the input step after a gamepad is connected; returns a token for RemoveListener.
    int AddControllerConnectedListener(ConnectedListener listener);
    void RemoveControllerConnectedListener(int token);
    // Ids of the connected gamepads.
    std::vector<int> connectedGamepads() const;

    VirtualPointer& pointer() { return pointer_; }
    const VirtualPointer& pointer() const { return pointer_; }

    // Raw touches of this frame, in the order they began; an ended touch is seen
    // for one frame with phase Ended (or Canceled).
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // The touch at index, or a default touch when there is none.
    Touch GetTouch(int index) const;
    const std::vector<Touch>& touches() const { return touches_; }

    // Raw keys, whatever the bindings: held, pressed and released this frame.
    bool GetKey(Key key) const;
    bool GetKeyDown(Key key) const;
    bool GetKeyUp(Key key) const;
    // The physical mouse: position (pixels from the bottom left) and buttons.
    glm::vec2 mousePosition() const { return mousePosition_; }
    bool GetMouseButton(MouseButton button) const;
    // Whether the application's window has the focus.
    bool hasFocus() const { return focus_; }

  private:
    struct Button {
        bool down = false;    // physically down now
        bool tapped = false;  // went down during this frame's events
        bool wasHeld = false;
        bool held() const { return down || tapped; }
    };
    struct Pad {
        std::array<Button, kGamepadButtonCount> buttons{};
        std::array<float, kGamepadAxisCount> axes{};
        std::string name;
    };
    struct ActionState {
        bool held = false, wasHeld = false;
        float raw = 0, value = 0, rawDelta = 0, valueDelta = 0;
        float rawRest = 0, valueRest = 0;
        float steer = 0;  // the raw value without the physical mouse's share (pointer steering)
    };

    void BeginFrame();
    void Apply(const InputEvent& e, std::vector<ControllerConnectedArgs>& connected);
    bool ButtonHeld(const InputBinding& b) const;
    float AnalogValue(const InputBinding& b) const;
    void UpdateActions(float dt);
    void UpdatePointer(float dt);
    // The action's index when it exists with that kind, else -1 (logged once).
    int Action(std::string_view name, ActionKind kind) const;
    void Warn(const std::string& what) const;
    static bool Pressed(const Button& b) { return b.held() && !b.wasHeld; }
    static bool Released(const Button& b) { return !b.held() && b.wasHeld; }

    InputBindings bindings_;
    std::vector<bool> categoryEnabled_;
    std::vector<ActionState> actions_;
    std::vector<std::vector<size_t>> byAction_;  // binding indices of each action
    std::vector<InputEvent> queue_;

    std::array<Button, kKeyCount> keys_{};
    std::array<Button, kMouseButtonCount> mouseButtons_{};
    std::map<int, Pad> pads_;
    std::map<std::string, Button, std::less<>> customButtons_;
    std::map<std::string, float, std::less<>> customAxes_;
    glm::vec2 mousePosition_{0};
    glm::vec2 mouseDelta_{0};
    glm::vec2 wheel_{0};
    bool mouseMoved_ = false;
    bool focus_ = true;
    ControllerType lastActive_ = ControllerType::Keyboard;

    std::vector<Touch> touches_;
    std::map<int, TouchPhase> endPending_;  // touches that began and ended in one frame: ended next frame

    VirtualPointer pointer_;
    std::map<int, ConnectedListener> connectedListeners_;
    int nextToken_ = 1;
    mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace trio
