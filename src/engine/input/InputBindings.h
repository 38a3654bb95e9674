// Input bindings: the content that names the game's actions and axes and says
// which device elements feed them, grouped in categories that can be switched
// on and off (content/input/bindings.json), and its loader.
//
//   {"actions": [{"name": "UISubmit", "kind": "button"},
//                {"name": "Scroll", "kind": "axis", "sensitivity": 6}],   // smoothing, units a second
//    "pointer": {"horizontal": "MouseX", "vertical": "MouseY", "speed": 1.5},
//    "categories": [{"name": "UI", "enabled": true, "bindings": [
//        {"action": "UISubmit", "key": "Return"},
//        {"action": "Scroll", "key": "PageUp", "value": 1},                // a key on an axis
//        {"action": "Scroll", "gamepadAxis": "RightStickY", "deadZone": 0.2, "scale": 1},
//        {"action": "MouseSpeedUp", "gamepadAxis": "RightTrigger", "threshold": 0.5, "direction": 1}]}]}
// Elements: "key", "mouseButton", "mouseMotion" ("X"/"Y", scale per pixel),
// "mouseWheel" ("X"/"Y", per tick), "gamepadButton", "gamepadAxis",
// "customButton", "customAxis" (named freely), with the names of InputDevices.h.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ContentProblem.h"
#include "engine/input/InputDevices.h"

namespace trio {

enum class ActionKind { Button, Axis };

struct InputAction {
    std::string name;
    ActionKind kind = ActionKind::Button;
    // Axes: how fast (units a second) the smoothed value follows the raw one; 0 follows at once.
    float sensitivity = 0;
};

struct InputCategory {
    std::string name;
    bool enabled = true;  // at start
};

enum class ElementKind {
    Key,
    MouseButton,
    MouseMotion,
    MouseWheel,
    GamepadButton,
    GamepadAxis,
    CustomButton,
    CustomAxis
};

// One device element feeding one action while its category is enabled.
struct InputBinding {
    int action = 0;
    int category = 0;
    ElementKind element = ElementKind::Key;
    int code = 0;            // the key, button or axis; 0 x and 1 y for mouse motion and wheel
    std::string custom;      // the custom element's name
    float value = 1;         // a button or key feeding an axis: the axis value while held
    float scale = 1;         // an analog element feeding an axis: its factor (mouse motion: per pixel)
    float deadZone = 0;      // an analog element: values this close to 0 read as 0
    float threshold = 0.5f;  // an analog element feeding a button: how far it must go
    float direction = 1;     // ... and in which direction (1 or -1)

    // Whether the element is pressed or released rather than moved.
    bool digital() const;
    // The kind of controller the element belongs to.
    ControllerType controller() const;
};

// The virtual pointer's settings: the axes that steer it and its speed.
struct PointerSettings {
    int horizontal = -1;  // action indices, or -1
    int vertical = -1;
    float speed = 1;
};

class InputBindings {
  public:
    // Builds bindings from JSON; nothing on a problem, with each problem in
    // problems under the JSON pointer of its field.
    static std::optional<InputBindings> Parse(const nlohmann::json& json, ContentProblems& problems);
    // Reads and parses a bindings file; nothing (with problems) when it is missing or broken.
    static std::optional<InputBindings> Load(const std::filesystem::path& path, ContentProblems& problems);

    const std::vector<InputAction>& actions() const { return actions_; }
    const std::vector<InputCategory>& categories() const { return categories_; }
    const std::vector<InputBinding>& bindings() const { return bindings_; }
    const PointerSettings& pointer() const { return pointer_; }
    // Indices by name, or -1.
    int FindAction(std::string_view name) const;
    int FindCategory(std::string_view name) const;

  private:
    std::vector<InputAction> actions_;
    std::vector<InputCategory> categories_;
    std::vector<InputBinding> bindings_;
    PointerSettings pointer_;

    friend class BindingsParser;
};

}  // namespace trio
