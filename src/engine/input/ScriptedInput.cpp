// The scripted player: picks the device element bound to an action and moves it.
#include "engine/input/ScriptedInput.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace trio {

// Turns action names and axis values into device events: a binding is chosen for the current
// controller, and an event for its element is queued on the InputSystem, which applies it at its
// next step. PressAction and MoveAxis both store a copy of the binding they drove in held_ under
// the action's name. ReleaseAction drives that stored binding back to 0 instead of choosing again,
// so it also lets go of axes.
void ScriptedInput::UseController(ControllerType type, int pad) {
    controller_ = type;
    pad_ = pad;
}

int ScriptedInput::Rank(const InputBinding& b) const {
    ControllerType type = b.controller();
    // A keyboard player reaches for the mouse only where no key is bound.
    if (controller_ == ControllerType::Keyboard) {
        if (type == ControllerType::Keyboard) return 0;
        return type == ControllerType::Mouse ? 1 : -1;
    }
    return type == controller_ ? 0 : -1;
}

// The lowest score wins, and the strict comparison keeps the earlier binding on a tie. The result
// points into the input system's binding list, so it must be used or copied before SetBindings
// replaces that list.
template <class Fits>
const InputBinding* ScriptedInput::Choose(int action, Fits fits) const {
    const InputBinding* best = nullptr;
    int bestScore = 0;
    for (const InputBinding& b : input_.bindings().bindings()) {
        int rank = Rank(b);
        if (b.action != action || rank < 0 || !fits(b)) continue;
        const std::string& category = input_.bindings().categories()[static_cast<size_t>(b.category)].name;
        // A disabled category costs 2, more than the highest rank of 1. For a keyboard player the
        // order is therefore enabled key 0, enabled mouse 1, disabled key 2, disabled mouse 3.
        int score = rank + (input_.IsCategoryEnabled(category) ? 0 : 2);
        if (!best || score < bestScore) {
            best = &b;
            bestScore = score;
        }
    }
    return best;
}

// Buttons and keys see only whether the amount is nonzero, so -1 presses them as 1 does; axes,
// wheel and motion get the signed amount.
void ScriptedInput::Drive(const InputBinding& b, float amount) {
    bool down = amount != 0;
    switch (b.element) {
        case ElementKind::Key:
            input_.Queue(InputEvent::KeyChange(static_cast<Key>(b.code), down));
            break;
        case ElementKind::MouseButton:
            input_.Queue(InputEvent::MouseButtonChange(static_cast<MouseButton>(b.code), down));
            break;
        case ElementKind::GamepadButton:
            input_.Queue(InputEvent::GamepadButtonChange(pad_, static_cast<GamepadButton>(b.code), down));
            break;
        case ElementKind::CustomButton:
            input_.Queue(InputEvent::CustomButtonChange(b.custom, down));
            break;
        case ElementKind::GamepadAxis:
            input_.Queue(InputEvent::GamepadAxisChange(pad_, static_cast<GamepadAxis>(b.code), amount));
            break;
        case ElementKind::CustomAxis:
            input_.Queue(InputEvent::CustomAxisChange(b.custom, amount));
            break;
        case ElementKind::MouseWheel:
            // The wheel moves for one frame; letting go is nothing.
            if (down)
                input_.Queue(InputEvent::Wheel(b.code == 0 ? glm::vec2(amount, 0) : glm::vec2(0, amount)));
            break;
        case ElementKind::MouseMotion:
            if (down) {
                // A negative x means the script has not placed the mouse yet. After that its own
                // record is used, because queued moves reach mousePosition() only at the next
                // step.
                glm::vec2 from = mouse_.x < 0 ? input_.mousePosition() : mouse_;
                MoveMouse(from + (b.code == 0 ? glm::vec2(amount, 0) : glm::vec2(0, amount)));
            }
            break;
    }
}

bool ScriptedInput::PressAction(std::string_view action) {
    int index = input_.bindings().FindAction(action);
    if (index < 0 || input_.bindings().actions()[static_cast<size_t>(index)].kind != ActionKind::Button) {
        Log::Line("Scripted input: no button action \"" + std::string(action) + "\"");
        return false;
    }
    const InputBinding* b =
        Choose(index, [](const InputBinding& c) { return c.element != ElementKind::MouseMotion; });
    if (!b) {
        Log::Line("Scripted input: no " + std::string(ControllerTypeName(controller_)) + " binding for \"" +
                  std::string(action) + "\"");
        return false;
    }
    // An analog element gets the binding's direction as its amount, sign included, so it moves to
    // the side the binding is for.
    Drive(*b, b->digital() ? 1.0f : b->direction);
    held_.insert_or_assign(std::string(action), *b);
    return true;
}

bool ScriptedInput::ReleaseAction(std::string_view action) {
    auto it = held_.find(action);
    if (it == held_.end()) return false;
    // Driven before the erase, since the binding passed here lives in the map entry.
    Drive(it->second, 0);
    held_.erase(it);
    return true;
}

bool ScriptedInput::TapAction(std::string_view action) {
    // Both events land in the same queue; Button::tapped is what lets the press count as held for
    // that frame although the button is already up. A failed press queues no release.
    return PressAction(action) && ReleaseAction(action);
}

bool ScriptedInput::MoveAxis(std::string_view axis, float value) {
    int index = input_.bindings().FindAction(axis);
    if (index < 0 || input_.bindings().actions()[static_cast<size_t>(index)].kind != ActionKind::Axis) {
        Log::Line("Scripted input: no axis \"" + std::string(axis) + "\"");
        return false;
    }
    // The new value may need another element: going from 1 to -1 on a keyboard would otherwise
    // leave both keys down.
    ReleaseAction(axis);
    // Zero and non-finite values end here as a success, with the axis let go.
    if (value == 0 || !std::isfinite(value)) return true;
    // The product is positive only when both signs agree: a key worth 1 fits 0.3 but not -0.3.
    auto sameWay = [value](const InputBinding& b) { return b.digital() && b.value * value > 0; };
    auto analog = [](const InputBinding& b) { return !b.digital() && b.scale != 0; };
    // Keyboard players try keys and buttons first and analog elements second; other controllers go
    // the other way round.
    const InputBinding* b =
        controller_ == ControllerType::Keyboard ? Choose(index, sameWay) : Choose(index, analog);
    if (!b) b = controller_ == ControllerType::Keyboard ? Choose(index, analog) : Choose(index, sameWay);
    if (!b) {
        Log::Line("Scripted input: no " + std::string(ControllerTypeName(controller_)) + " binding for \"" +
                  std::string(axis) + "\"");
        return false;
    }
    float amount = 1;
    if (!b->digital()) {
        // Undoes the binding's scale, which the analog filter has kept from being 0. With value
        // 0.5, scale 2 and dead zone 0.2, the amount is 0.25, then 0.25 * 0.8 + 0.2 = 0.4 for a
        // stick. Wheel and mouse motion are neither remapped nor clamped.
        amount = value / b->scale;
        // A stick that must pass its dead zone to give the value.
        if (b->element == ElementKind::GamepadAxis || b->element == ElementKind::CustomAxis)
            amount = std::clamp(std::copysign(std::fabs(amount) * (1 - b->deadZone) + b->deadZone, amount),
                                -1.0f, 1.0f);
    }
    Drive(*b, amount);
    held_.insert_or_assign(std::string(axis), *b);
    return true;
}

void ScriptedInput::MoveMouse(glm::vec2 position) {
    // Measured from the script's last position, so several moves in one frame add up: from x 100,
    // moves to 105 and 110 queue two deltas of 5.
    glm::vec2 from = mouse_.x < 0 ? input_.mousePosition() : mouse_;
    input_.Queue(InputEvent::MouseMove(position, position - from));
    mouse_ = position;
}

}  // namespace trio
