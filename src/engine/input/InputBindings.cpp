// The bindings loader: checks every field and reports file, place and field.
#include "engine/input/InputBindings.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace trio {

using Json = nlohmann::json;

bool InputBinding::digital() const {
    return element == ElementKind::Key || element == ElementKind::MouseButton ||
           element == ElementKind::GamepadButton || element == ElementKind::CustomButton;
}

ControllerType InputBinding::controller() const {
    switch (element) {
        case ElementKind::Key:
            return ControllerType::Keyboard;
        case ElementKind::MouseButton:
        case ElementKind::MouseMotion:
        case ElementKind::MouseWheel:
            return ControllerType::Mouse;
        case ElementKind::GamepadButton:
        case ElementKind::GamepadAxis:
            return ControllerType::Joystick;
        case ElementKind::CustomButton:
        case ElementKind::CustomAxis:
            return ControllerType::Custom;
    }
    return ControllerType::Keyboard;
}

int InputBindings::FindAction(std::string_view name) const {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].name == name) return static_cast<int>(i);
    return -1;
}

int InputBindings::FindCategory(std::string_view name) const {
    for (size_t i = 0; i < categories_.size(); ++i)
        if (categories_[i].name == name) return static_cast<int>(i);
    return -1;
}

// Walks one bindings file, collecting every problem.
class BindingsParser {
  public:
    BindingsParser(InputBindings& out, const std::string& source, std::vector<std::string>& errors)
        : out_(out), source_(source), errors_(errors) {}

    bool Parse(const Json& root) {
        size_t before = errors_.size();
        if (!root.is_object()) {
            Error("", "expected an object with \"actions\" and \"categories\"");
            return false;
        }
        Keys(root, "", {"actions", "pointer", "categories"});
        if (const Json* actions = Array(root, "actions", "")) Actions(*actions);
        if (root.contains("pointer")) Pointer(root["pointer"]);
        if (const Json* categories = Array(root, "categories", "")) Categories(*categories);
        return errors_.size() == before;
    }

  private:
    void Error(const std::string& path, const std::string& what) {
        errors_.push_back(source_ + " " + (path.empty() ? "/" : path) + ": " + what);
    }

    void Keys(const Json& object, const std::string& path, std::initializer_list<std::string_view> known) {
        for (auto it = object.begin(); it != object.end(); ++it)
            if (std::find(known.begin(), known.end(), it.key()) == known.end())
                Error(path + "/" + it.key(), "unknown field");
    }

    const Json* Array(const Json& object, const char* key, const std::string& path) {
        auto it = object.find(key);
        if (it == object.end()) {
            Error(path + "/" + key, "missing");
            return nullptr;
        }
        if (!it->is_array()) {
            Error(path + "/" + key, "expected an array");
            return nullptr;
        }
        return &*it;
    }

    // A required non-empty string member; empty when absent or wrong.
    std::string Name(const Json& object, const char* key, const std::string& path) {
        auto it = object.find(key);
        if (it == object.end()) {
            Error(path + "/" + key, "missing");
            return {};
        }
        if (!it->is_string() || it->get<std::string>().empty()) {
            Error(path + "/" + key, "expected a name");
            return {};
        }
        return it->get<std::string>();
    }

    void Number(const Json& object, const char* key, const std::string& path, float& out, float low,
                float high) {
        auto it = object.find(key);
        if (it == object.end()) return;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < low ||
            it->get<double>() > high) {
            std::ostringstream what;
            what << "expected a number within " << low << ".." << high;
            Error(path + "/" + key, what.str());
            return;
        }
        out = it->get<float>();
    }

    void Actions(const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& a = list[i];
            std::string path = "/actions/" + std::to_string(i);
            if (!a.is_object()) {
                Error(path, "expected an object");
                continue;
            }
            InputAction action;
            action.name = Name(a, "name", path);
            if (action.name.empty()) continue;
            path = "/actions/" + action.name;
            Keys(a, path, {"name", "kind", "sensitivity"});
            std::string kind =
                a.contains("kind") && a["kind"].is_string() ? a["kind"].get<std::string>() : "";
            if (kind == "button")
                action.kind = ActionKind::Button;
            else if (kind == "axis")
                action.kind = ActionKind::Axis;
            else
                Error(path + "/kind", "expected \"button\" or \"axis\"");
            if (a.contains("sensitivity") && action.kind != ActionKind::Axis)
                Error(path + "/sensitivity", "only axes are smoothed");
            Number(a, "sensitivity", path, action.sensitivity, 0, 1000);
            if (out_.FindAction(action.name) >= 0) {
                Error(path, "a second action with this name");
                continue;
            }
            out_.actions_.push_back(std::move(action));
        }
    }

    int AxisAction(const Json& pointer, const char* key) {
        if (!pointer.contains(key)) return -1;
        std::string name = Name(pointer, key, "/pointer");
        if (name.empty()) return -1;
        int index = out_.FindAction(name);
        if (index < 0)
            Error(std::string("/pointer/") + key, "unknown action \"" + name + "\"");
        else if (out_.actions_[static_cast<size_t>(index)].kind != ActionKind::Axis)
            Error(std::string("/pointer/") + key, "\"" + name + "\" is not an axis");
        else
            return index;
        return -1;
    }

    void Pointer(const Json& p) {
        if (!p.is_object()) {
            Error("/pointer", "expected an object");
            return;
        }
        Keys(p, "/pointer", {"horizontal", "vertical", "speed"});
        out_.pointer_.horizontal = AxisAction(p, "horizontal");
        out_.pointer_.vertical = AxisAction(p, "vertical");
        Number(p, "speed", "/pointer", out_.pointer_.speed, 0, 100);
    }

    void Categories(const Json& list) {
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string path = "/categories/" + std::to_string(i);
            if (!c.is_object()) {
                Error(path, "expected an object");
                continue;
            }
            InputCategory category;
            category.name = Name(c, "name", path);
            if (category.name.empty()) continue;
            path = "/categories/" + category.name;
            Keys(c, path, {"name", "enabled", "bindings"});
            if (c.contains("enabled")) {
                if (c["enabled"].is_boolean())
                    category.enabled = c["enabled"].get<bool>();
                else
                    Error(path + "/enabled", "expected true or false");
            }
            if (out_.FindCategory(category.name) >= 0) {
                Error(path, "a second category with this name");
                continue;
            }
            int index = static_cast<int>(out_.categories_.size());
            out_.categories_.push_back(std::move(category));
            if (!c.contains("bindings")) continue;
            if (const Json* bindings = Array(c, "bindings", path))
                for (size_t b = 0; b < bindings->size(); ++b)
                    Binding((*bindings)[b], path + "/bindings/" + std::to_string(b), index);
        }
    }

    // Reads the one element field of a binding; false when there is none or more than one.
    bool Element(const Json& b, const std::string& path, InputBinding& binding) {
        static const char* const kinds[] = {"key",           "mouseButton", "mouseMotion",  "mouseWheel",
                                            "gamepadButton", "gamepadAxis", "customButton", "customAxis"};
        const char* found = nullptr;
        for (const char* kind : kinds) {
            if (!b.contains(kind)) continue;
            if (found) {
                Error(path,
                      std::string("one element per binding: both \"") + found + "\" and \"" + kind + "\"");
                return false;
            }
            found = kind;
        }
        if (!found) {
            Error(path,
                  "no element (key, mouseButton, mouseMotion, mouseWheel, gamepadButton, gamepadAxis, "
                  "customButton or customAxis)");
            return false;
        }
        std::string field = found;
        std::string name = Name(b, found, path);
        if (name.empty()) return false;
        auto unknown = [&](const char* what) {
            Error(path + "/" + field, std::string("unknown ") + what + " \"" + name + "\"");
            return false;
        };
        if (field == "key") {
            auto key = KeyFromName(name);
            if (!key) return unknown("key");
            binding.element = ElementKind::Key;
            binding.code = static_cast<int>(*key);
        } else if (field == "mouseButton") {
            auto button = MouseButtonFromName(name);
            if (!button) return unknown("mouse button");
            binding.element = ElementKind::MouseButton;
            binding.code = static_cast<int>(*button);
        } else if (field == "mouseMotion" || field == "mouseWheel") {
            if (name != "X" && name != "Y") {
                Error(path + "/" + field, "expected \"X\" or \"Y\"");
                return false;
            }
            binding.element = field == "mouseMotion" ? ElementKind::MouseMotion : ElementKind::MouseWheel;
            binding.code = name == "X" ? 0 : 1;
        } else if (field == "gamepadButton") {
            auto button = GamepadButtonFromName(name);
            if (!button) return unknown("gamepad button");
            binding.element = ElementKind::GamepadButton;
            binding.code = static_cast<int>(*button);
        } else if (field == "gamepadAxis") {
            auto axis = GamepadAxisFromName(name);
            if (!axis) return unknown("gamepad axis");
            binding.element = ElementKind::GamepadAxis;
            binding.code = static_cast<int>(*axis);
        } else {
            binding.element = field == "customButton" ? ElementKind::CustomButton : ElementKind::CustomAxis;
            binding.custom = name;
        }
        return true;
    }

    void Binding(const Json& b, const std::string& path, int category) {
        if (!b.is_object()) {
            Error(path, "expected an object");
            return;
        }
        Keys(b, path,
             {"action", "key", "mouseButton", "mouseMotion", "mouseWheel", "gamepadButton", "gamepadAxis",
              "customButton", "customAxis", "value", "scale", "deadZone", "threshold", "direction"});
        InputBinding binding;
        binding.category = category;
        std::string action = Name(b, "action", path);
        bool ok = !action.empty();
        if (ok) {
            binding.action = out_.FindAction(action);
            if (binding.action < 0) {
                Error(path + "/action", "unknown action \"" + action + "\"");
                ok = false;
            }
        }
        ok = Element(b, path, binding) && ok;
        if (!ok) return;
        bool axis = out_.actions_[static_cast<size_t>(binding.action)].kind == ActionKind::Axis;
        bool digital = binding.digital();
        // Which modifiers make sense depends on what feeds what.
        auto only = [&](const char* key, bool allowed, const char* when) {
            if (b.contains(key) && !allowed) Error(path + "/" + key, std::string("only ") + when);
        };
        only("value", axis && digital, "a button or key feeding an axis has a value");
        only("scale", axis && !digital, "a moving element feeding an axis has a scale");
        only("threshold", !axis && !digital, "a moving element feeding a button has a threshold");
        only("direction", !axis && !digital, "a moving element feeding a button has a direction");
        only("deadZone", !digital, "a moving element has a dead zone");
        if (axis && digital) {
            if (!b.contains("value")) Error(path + "/value", "missing: the axis value while held");
            Number(b, "value", path, binding.value, -1, 1);
        }
        Number(b, "scale", path, binding.scale, -1000, 1000);
        Number(b, "deadZone", path, binding.deadZone, 0, 0.99f);
        Number(b, "threshold", path, binding.threshold, 0.01f, 1);
        if (b.contains("direction")) {
            if (b["direction"] == 1 || b["direction"] == -1)
                binding.direction = b["direction"].get<float>();
            else
                Error(path + "/direction", "expected 1 or -1");
        }
        if (!axis && binding.element == ElementKind::MouseMotion)
            Error(path + "/mouseMotion", "mouse motion cannot press a button");
        out_.bindings_.push_back(std::move(binding));
    }

    InputBindings& out_;
    const std::string& source_;
    std::vector<std::string>& errors_;
};

std::optional<InputBindings> InputBindings::Parse(const Json& json, const std::string& source,
                                                  std::vector<std::string>& errors) {
    InputBindings bindings;
    BindingsParser parser(bindings, source, errors);
    if (!parser.Parse(json)) return std::nullopt;
    return bindings;
}

std::optional<InputBindings> InputBindings::Load(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    Json json = Json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) {
        errors.push_back(path + ": not valid JSON");
        return std::nullopt;
    }
    return Parse(json, path, errors);
}

}  // namespace trio
