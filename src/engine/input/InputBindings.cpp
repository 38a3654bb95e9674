// The bindings loader: checks every field and reports file, place and field.
#include "engine/input/InputBindings.h"

#include "engine/core/Fields.h"

namespace trio {

// Tells by the kind of element alone, so a CustomButton is digital and a CustomAxis is not,
// whatever their names. The parser uses this to decide which modifiers a binding may have.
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
    // Reached only by a value outside the enum; each listed kind returns above.
    return ControllerType::Keyboard;
}

// The index returned is what bindings and pointer settings store, so actions must keep their order
// once something refers to them.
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

// Pairs each ActionKind with its word in the file; a new kind needs an entry here too.
template <>
struct EnumNames<ActionKind> {
    static constexpr std::pair<ActionKind, std::string_view> entries[] = {{ActionKind::Button, "button"},
                                                                          {ActionKind::Axis, "axis"}};
};

// Walks one bindings file, collecting every problem.
class BindingsParser {
  public:
    BindingsParser(InputBindings& out, ContentProblems& problems) : out_(out), problems_(problems) {}

    // Reads the actions first, because the pointer and the bindings name actions and are stored
    // with their indices. Success means that this call added no problem: a list that came in with
    // 3 problems and still has 3 gives true.
    bool Parse(const Json& root) {
        const size_t before = problems_.size();
        Fields f = Fields::Loader(root, problems_);
        if (!f.valid()) return false;
        std::vector<Json> actions;
        std::vector<Json> categories;
        f("actions", actions).Required();
        // Fetched along with the other fields, before RefuseUnknownKeys, but handled only once the
        // actions are in place. The section is optional.
        const Json* pointer = f.Raw("pointer");
        f("categories", categories).Required();
        f.RefuseUnknownKeys();
        Actions(actions, f.At("actions"));
        if (pointer) Pointer(*pointer, f.At("pointer"));
        Categories(categories, f.At("categories"));
        return problems_.size() == before;
    }

  private:
    void Actions(const std::vector<Json>& list, const std::string& at) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = PointerTo(at, i);
            Fields f = Fields::Loader(list[i], problems_, path);
            // A bad entry is skipped rather than ending the loop, so one pass reports the problems
            // of the later entries too.
            if (!f.valid()) continue;
            InputAction action;
            f("name", action.name).Required();
            f("kind", action.kind).Required();
            f("sensitivity", action.sensitivity).Range(0, 1000);
            f.RefuseUnknownKeys();
            // Without a name nothing could refer to the action, so it is not stored.
            if (action.name.empty()) continue;
            problems_.Name(path, "action", action.name);
            // Has asks whether the field was written, which the value cannot tell: 0 is also the
            // default. The action is still stored, so bindings that name it are not reported as
            // unknown as well.
            if (f.Has("sensitivity") && action.kind != ActionKind::Axis)
                problems_.Add(f.At("sensitivity"), "only axes are smoothed");
            if (out_.FindAction(action.name) >= 0) {
                problems_.Add(path, "a second action with this name");
                continue;
            }
            out_.actions_.push_back(std::move(action));
        }
    }

    // The axis action a pointer field names, or -1.
    int AxisAction(const std::string& name, const std::string& at) {
        // An empty name means that no axis was chosen, which is allowed and adds no problem.
        if (name.empty()) return -1;
        int index = out_.FindAction(name);
        if (index < 0)
            problems_.Add(at, "unknown action \"" + name + "\"");
        else if (out_.actions_[static_cast<size_t>(index)].kind != ActionKind::Axis)
            problems_.Add(at, "\"" + name + "\" is not an axis");
        else
            return index;
        return -1;
    }

    // Either axis may be left out: its name then stays empty and its index becomes -1. Needs the
    // actions to be loaded.
    void Pointer(const Json& source, const std::string& at) {
        Fields f = Fields::Loader(source, problems_, at);
        if (!f.valid()) return;
        std::string horizontal;
        std::string vertical;
        f("horizontal", horizontal);
        f("vertical", vertical);
        f("speed", out_.pointer_.speed).Range(0, 100);
        f.RefuseUnknownKeys();
        out_.pointer_.horizontal = AxisAction(horizontal, f.At("horizontal"));
        out_.pointer_.vertical = AxisAction(vertical, f.At("vertical"));
    }

    void Categories(const std::vector<Json>& list, const std::string& at) {
        for (size_t i = 0; i < list.size(); ++i) {
            const std::string path = PointerTo(at, i);
            Fields f = Fields::Loader(list[i], problems_, path);
            if (!f.valid()) continue;
            InputCategory category;
            std::vector<Json> bindings;
            f("name", category.name).Required();
            f("enabled", category.enabled);
            f("bindings", bindings);
            f.RefuseUnknownKeys();
            if (category.name.empty()) continue;
            problems_.Name(path, "category", category.name);
            // The first category of a name stays. A second one is dropped together with its
            // bindings, which are not looked at.
            if (out_.FindCategory(category.name) >= 0) {
                problems_.Add(path, "a second category with this name");
                continue;
            }
            // Taken before the push, so it equals the new category's position. It can differ from
            // i: when entry 0 has no name and is skipped, entry 1 gets index 0.
            const int index = static_cast<int>(out_.categories_.size());
            out_.categories_.push_back(std::move(category));
            for (size_t b = 0; b < bindings.size(); ++b)
                Binding(bindings[b], PointerTo(f.At("bindings"), b), index);
        }
    }

    // Reads the one element field of a binding; false when there is none or more than one.
    bool Element(Fields& f, InputBinding& binding) {
        // These names must match the comparisons further down, where a name that fits no earlier
        // branch is taken as a custom axis.
        static const char* const kinds[] = {"key",           "mouseButton", "mouseMotion",  "mouseWheel",
                                            "gamepadButton", "gamepadAxis", "customButton", "customAxis"};
        const char* found = nullptr;
        bool written = false;
        std::string name;
        for (const char* kind : kinds) {
            std::string value;
            // Remembers a field that is present even if its value cannot be read, so that the "no
            // element" problem is not added for it.
            written = written || f.Has(kind);
            if (!f(kind, value).read()) continue;
            // Only a second readable element gets here, such as a "key" followed by a
            // "mouseButton"; the binding is refused instead of picking one.
            if (found) {
                problems_.Add(f.pointer(), std::string("one element per binding: both \"") + found +
                                               "\" and \"" + kind + "\"");
                return false;
            }
            found = kind;
            name = value;
        }
        if (!found) {
            if (!written)
                problems_.Add(
                    f.pointer(),
                    "no element (key, mouseButton, mouseMotion, mouseWheel, gamepadButton, gamepadAxis, "
                    "customButton or customAxis)");
            return false;
        }
        const std::string field = found;
        const std::string at = f.At(field);
        if (name.empty()) {
            problems_.Add(at, "missing");
            return false;
        }
        // Reports the name and returns false, so a failed lookup can report and leave Element in
        // one statement.
        auto unknown = [&](const char* what) {
            problems_.Add(at, std::string("unknown ") + what + " \"" + name + "\"");
            return false;
        };
        if (field == "key") {
            auto key = KeyFromName(name);
            if (!key) return unknown("key");
            binding.element = ElementKind::Key;
            // The number has a meaning only together with element, as keys, buttons and axes each
            // convert from their own enum.
            binding.code = static_cast<int>(*key);
        } else if (field == "mouseButton") {
            auto button = MouseButtonFromName(name);
            if (!button) return unknown("mouse button");
            binding.element = ElementKind::MouseButton;
            binding.code = static_cast<int>(*button);
        } else if (field == "mouseMotion" || field == "mouseWheel") {
            if (name != "X" && name != "Y") {
                problems_.Add(at, "expected \"X\" or \"Y\"");
                return false;
            }
            binding.element = field == "mouseMotion" ? ElementKind::MouseMotion : ElementKind::MouseWheel;
            // "mouseWheel": "Y" gives element MouseWheel with code 1.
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
            // Custom names are free, so there is no table to check them against; the name itself
            // is kept and code stays 0.
            binding.element = field == "customButton" ? ElementKind::CustomButton : ElementKind::CustomAxis;
            binding.custom = name;
        }
        return true;
    }

    // Reads all the fields first, then checks them against each other. Problems carry the path, so
    // the third binding of the first category is reported under /categories/0/bindings/2.
    void Binding(const Json& source, const std::string& path, int category) {
        Fields f = Fields::Loader(source, problems_, path);
        if (!f.valid()) return;
        InputBinding binding;
        binding.category = category;
        std::string action;
        f("action", action).Required();
        // The result is kept for later instead of returning here, so problems in the remaining
        // fields are reported in the same pass.
        bool ok = Element(f, binding);
        f("value", binding.value).Range(-1, 1);
        f("scale", binding.scale).Range(-1000, 1000);
        f("deadZone", binding.deadZone).Range(0, 0.99);
        f("threshold", binding.threshold).Range(0.01, 1);
        // Taken raw because just two values are allowed; a range from -1 to 1 would also let 0.5
        // through.
        const Json* direction = f.Raw("direction");
        f.RefuseUnknownKeys();
        if (!action.empty()) {
            // Set even when the lookup fails, as the default of 0 would point at the first action.
            binding.action = out_.FindAction(action);
            if (binding.action < 0) problems_.Add(f.At("action"), "unknown action \"" + action + "\"");
        }
        // The checks below need a known action and a known element; without both they would report
        // misleading problems.
        if (!ok || action.empty() || binding.action < 0) return;
        const bool axis = out_.actions_[static_cast<size_t>(binding.action)].kind == ActionKind::Axis;
        const bool digital = binding.digital();
        // Which modifiers make sense depends on what feeds what.
        auto only = [&](const char* key, bool allowed, const char* when) {
            // Looks at whether the field was written, not at its value, so "scale": 1 on a key is
            // reported although 1 is the default.
            if (f.Has(key) && !allowed) problems_.Add(f.At(key), std::string("only ") + when);
        };
        // For the key PageUp on the axis Scroll, axis and digital are both true: "value" is
        // allowed, while "scale", "threshold", "direction" and "deadZone" are refused. For
        // RightTrigger on a button both are false: "threshold", "direction" and "deadZone" are
        // allowed.
        only("value", axis && digital, "a button or key feeding an axis has a value");
        only("scale", axis && !digital, "a moving element feeding an axis has a scale");
        only("threshold", !axis && !digital, "a moving element feeding a button has a threshold");
        only("direction", !axis && !digital, "a moving element feeding a button has a direction");
        only("deadZone", !digital, "a moving element has a dead zone");
        // The struct's default of 1 is not used silently here: the file must say which way the key
        // pushes the axis.
        if (axis && digital && !f.Has("value"))
            problems_.Add(f.At("value"), "missing: the axis value while held");
        if (direction) {
            // Compares JSON values, so the number 1.0 passes as 1 but the string "1" does not.
            if (*direction == 1 || *direction == -1)
                binding.direction = direction->get<float>();
            else
                problems_.Add(f.At("direction"), "expected 1 or -1, found " + ShownValue(*direction));
        }
        // The wheel is not included: it may feed a button, with a threshold and direction.
        if (!axis && binding.element == ElementKind::MouseMotion)
            problems_.Add(f.At("mouseMotion"), "mouse motion cannot press a button");
        // Also reached after the checks above added problems; Parse then discards the whole
        // result, so such a binding never gets out.
        out_.bindings_.push_back(std::move(binding));
    }

    InputBindings& out_;
    ContentProblems& problems_;
};

// Fills a local object and returns it only on success, so a caller never sees half-loaded
// bindings.
std::optional<InputBindings> InputBindings::Parse(const Json& json, ContentProblems& problems) {
    InputBindings bindings;
    BindingsParser parser(bindings, problems);
    if (!parser.Parse(json)) return std::nullopt;
    return bindings;
}

std::optional<InputBindings> InputBindings::Load(const std::filesystem::path& path,
                                                 ContentProblems& problems) {
    // A failure to read ends here, before any field is checked; otherwise the outcome is that of
    // Parse, with problems going to the same list.
    std::optional<Json> json = ReadContentJson(path, problems);
    if (!json) return std::nullopt;
    return Parse(*json, problems);
}

}  // namespace trio
