// The input step: device events into element state, element state through the
// enabled bindings into actions and axes, then the virtual pointer and touches.
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Screen.h"

namespace trio {

namespace {

// How far an analog element must move to make its controller the last active one.
constexpr float kAxisActivity = 0.25f;

// Rescales what lies beyond the zone so that the value starts at 0 at the zone's edge and still
// reaches 1. With a zone of 0.2, 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5, and -0.6 becomes -0.5.
float DeadZone(float v, float zone) {
    float a = std::fabs(v);
    // This also protects the division: with a zone of 1, values within -1..1 return here before 1
    // - zone can be 0.
    if (a <= zone) return 0;
    return std::copysign((a - zone) / (1 - zone), v);
}

// The one of two values further from 0.
float Stronger(float a, float b) {
    // The sign is kept, and on a tie the first value stays: 0.3 and -0.8 give -0.8, 0.5 and -0.5
    // give 0.5.
    return std::fabs(b) > std::fabs(a) ? b : a;
}

glm::vec2 ScreenSize() {
    return glm::vec2(Screen::width(), Screen::height());
}

}  // namespace

// The virtual pointer.

void VirtualPointer::SetScreenPosition(glm::vec2 position) {
    Place(position);
}

// Scripts, mouse motion, stick steering and the per-frame screen check all move the pointer
// through here, so they share the same clamping and notification.
void VirtualPointer::Place(glm::vec2 position) {
    // A NaN never equals itself, so once stored it would pass the comparison below on later calls
    // and spoil the pointer's arithmetic.
    if (!std::isfinite(position.x) || !std::isfinite(position.y)) return;
    position = glm::clamp(position, glm::vec2(0), ScreenSize());
    // Compared after clamping, so pushing against a screen edge does not notify the listeners
    // again.
    if (position == position_) return;
    position_ = position;
    // Copy so that a listener may remove itself.
    auto listeners = listeners_;
    // The position is stored before this loop, so a listener that sets the same position again
    // returns early instead of recursing. A listener removed during the loop is still called from
    // the copy this time.
    for (auto& [token, listener] : listeners) listener(position_);
}

// Tokens count upwards and are not reused after a removal, so an old token cannot remove a newer
// listener.
int VirtualPointer::AddScreenPositionChangedListener(Listener listener) {
    int token = nextToken_++;
    listeners_.emplace(token, std::move(listener));
    return token;
}

void VirtualPointer::RemoveListener(int token) {
    listeners_.erase(token);
}

// Setup.

InputSystem::InputSystem() {
    // Both are set to the centre directly, so no listener is notified and the pointer does not
    // begin with a delta.
    pointer_.position_ = pointer_.frameStart_ = ScreenSize() * 0.5f;
}

// Rebuilds all state that is indexed by the bindings. Action states are reset while device state
// stays, so a button still held through the new bindings counts as newly pressed at the next step.
void InputSystem::SetBindings(InputBindings bindings) {
    bindings_ = std::move(bindings);
    categoryEnabled_.clear();
    // Kept in category order, since a binding's category number indexes this list. Categories
    // switched at run time return to the defaults in the content.
    for (const InputCategory& c : bindings_.categories()) categoryEnabled_.push_back(c.enabled);
    actions_.assign(bindings_.actions().size(), ActionState{});
    byAction_.assign(bindings_.actions().size(), {});
    // Groups binding indexes by action, so UpdateActions visits just the bindings of the action at
    // hand. If bindings 0 and 3 belong to action 2, byAction_[2] is {0, 3}.
    for (size_t i = 0; i < bindings_.bindings().size(); ++i)
        byAction_[static_cast<size_t>(bindings_.bindings()[i].action)].push_back(i);
    pointer_.SetPointerSpeed(bindings_.pointer().speed);
}

// On failure the current bindings stay in force. Problems are logged before the result is checked,
// so they also appear when loading succeeds.
bool InputSystem::LoadBindings(const std::string& path) {
    ContentProblems problems(path);
    std::optional<InputBindings> loaded = InputBindings::Load(path, problems);
    for (const ContentProblem& problem : problems.Take()) Log::Line(problem.Text());
    if (!loaded) return false;
    SetBindings(std::move(*loaded));
    return true;
}

// Nothing changes until the next Input phase, when Step applies the events in the order they were
// queued.
void InputSystem::Queue(InputEvent event) {
    queue_.push_back(std::move(event));
}

// The input step.

void InputSystem::Step(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // The input step comes before the clocks advance: it uses the last frame's duration.
    float dt =
        Engine::HasCurrent() ? static_cast<float>(Engine::Current().clock().unscaledDeltaTime()) : 0.0f;
    BeginFrame();
    std::vector<InputEvent> events;
    // The queue is emptied before any listener runs, so an event queued from a listener waits for
    // the next step and does not disturb the loop.
    events.swap(queue_);
    // Connections are collected here and announced at the end, when devices, actions and pointer
    // are already up to date for the listeners.
    std::vector<ControllerConnectedArgs> connected;
    for (const InputEvent& e : events) Apply(e, connected);
    // Actions must come before the pointer, which is steered by the steer values computed here.
    UpdateActions(dt);
    UpdatePointer(dt);
    for (const ControllerConnectedArgs& args : connected) {
        // Copied for each connection, so a listener may add or remove listeners, and the change
        // counts from the next connection on.
        auto listeners = connectedListeners_;
        for (auto& [token, listener] : listeners) listener(args);
    }
}

// Turns the last frame's state into the starting point for this one. It must run before the events
// are applied, or it would wipe out what they record.
void InputSystem::BeginFrame() {
    auto begin = [](Button& b) {
        b.wasHeld = b.held();
        b.tapped = false;
    };
    for (Button& b : keys_) begin(b);
    for (Button& b : mouseButtons_) begin(b);
    for (auto& [id, pad] : pads_)
        for (Button& b : pad.buttons) begin(b);
    for (auto& [name, b] : customButtons_) begin(b);
    mouseDelta_ = glm::vec2(0);
    wheel_ = glm::vec2(0);
    mouseMoved_ = false;
    pointer_.Place(pointer_.position_);  // the screen may have turned or shrunk
    // Taken after the clamp above, so a shift caused by a changed screen size is not reported as
    // pointer movement.
    pointer_.frameStart_ = pointer_.position_;

    // An ended touch has been visible for one frame by now. It must go before the loop below,
    // which would turn it back into Stationary.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : touches_) {
        t.deltaPosition = glm::vec2(0);
        // A tap that began and ended within one frame was reported as Began then; here it gets its
        // Ended or Canceled, one frame later.
        auto pending = endPending_.find(t.fingerId);
        t.phase = pending == endPending_.end() ? TouchPhase::Stationary : pending->second;
    }
    endPending_.clear();
}

void InputSystem::Apply(const InputEvent& e, std::vector<ControllerConnectedArgs>& connected) {
    using T = InputEvent::Type;
    // Marks a change from up to down, so repeated down events while held do not count as new
    // presses. After down and up in the same batch, down is false again but tapped still records
    // the press.
    auto press = [](Button& b, bool down) {
        if (down && !b.down) b.tapped = true;
        b.down = down;
    };
    // Skips finished touches, because a finger id can come back in the frame in which its earlier
    // touch ended. That new contact then gets its own entry.
    auto touch = [&](int finger) -> Touch* {
        for (Touch& t : touches_)
            if (t.fingerId == finger && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
                return &t;
        return nullptr;
    };
    switch (e.type) {
        case T::KeyDown:
        case T::KeyUp:
            if (static_cast<size_t>(e.key) >= keys_.size() || e.key == Key::None) return;
            press(keys_[static_cast<size_t>(e.key)], e.type == T::KeyDown);
            // A press makes the keyboard the last active controller; a release does not. The other
            // buttons below follow the same rule.
            if (e.type == T::KeyDown) lastActive_ = ControllerType::Keyboard;
            return;
        case T::MouseButtonDown:
        case T::MouseButtonUp:
            if (static_cast<size_t>(e.mouseButton) >= mouseButtons_.size()) return;
            press(mouseButtons_[static_cast<size_t>(e.mouseButton)], e.type == T::MouseButtonDown);
            if (e.type == T::MouseButtonDown) lastActive_ = ControllerType::Mouse;
            return;
        case T::MouseMotion:
            mousePosition_ = e.position;
            // Several motions can arrive in one frame: deltas (3, 0) and (2, 1) add up to (5, 1),
            // while the position is simply the latest.
            mouseDelta_ += e.delta;
            mouseMoved_ = true;
            if (e.delta != glm::vec2(0)) lastActive_ = ControllerType::Mouse;
            return;
        case T::MouseWheel:
            wheel_ += e.delta;
            if (e.delta != glm::vec2(0)) lastActive_ = ControllerType::Mouse;
            return;
        case T::GamepadConnected:
            // Creates the pad if it is new. A pad already known keeps its buttons and axes and
            // just takes the name.
            pads_[e.device].name = e.name;
            connected.push_back({ControllerType::Joystick, e.device, e.name});
            return;
        case T::GamepadDisconnected:
            // The pad's buttons and axes go with it, so nothing it held down stays held. An
            // unknown id is ignored.
            pads_.erase(e.device);
            return;
        case T::GamepadButtonDown:
        case T::GamepadButtonUp:
            if (static_cast<size_t>(e.gamepadButton) >= kGamepadButtonCount) return;
            // A pad that has not been announced is created here at its first event, without
            // calling the connection listeners.
            press(pads_[e.device].buttons[static_cast<size_t>(e.gamepadButton)],
                  e.type == T::GamepadButtonDown);
            if (e.type == T::GamepadButtonDown) lastActive_ = ControllerType::Joystick;
            return;
        case T::GamepadAxisMotion:
            // A NaN would pass through the clamp and on into the axis values, so such events are
            // dropped and the previous position stays.
            if (static_cast<size_t>(e.gamepadAxis) >= kGamepadAxisCount || !std::isfinite(e.value)) return;
            pads_[e.device].axes[static_cast<size_t>(e.gamepadAxis)] = std::clamp(e.value, -1.0f, 1.0f);
            if (std::fabs(e.value) > kAxisActivity) lastActive_ = ControllerType::Joystick;
            return;
        case T::CustomButtonDown:
        case T::CustomButtonUp:
            // A custom button comes into being with its first event; until then ButtonHeld finds
            // no entry and reads it as not held.
            press(customButtons_[e.name], e.type == T::CustomButtonDown);
            if (e.type == T::CustomButtonDown) lastActive_ = ControllerType::Custom;
            return;
        case T::CustomAxisMotion:
            if (!std::isfinite(e.value)) return;
            customAxes_[e.name] = std::clamp(e.value, -1.0f, 1.0f);
            if (std::fabs(e.value) > kAxisActivity) lastActive_ = ControllerType::Custom;
            return;
        case T::TouchDown:
            // A second TouchDown for a finger already down is treated as a move, so one finger
            // does not get two live touches.
            if (Touch* t = touch(e.device)) {
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            } else {
                touches_.push_back({e.device, e.position, glm::vec2(0), TouchPhase::Began});
            }
            return;
        case T::TouchMove:
            if (Touch* t = touch(e.device)) {
                // The delta must be added before the position is overwritten. A touch that began
                // this frame keeps its Began phase even when it moves, so the start is not missed.
                t->deltaPosition += e.position - t->position;
                t->position = e.position;
                if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            }
            return;
        case T::TouchUp:
        case T::TouchCancel:
            if (Touch* t = touch(e.device)) {
                TouchPhase end = e.type == T::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
                // A cancel keeps the last known position and ignores the one in the event.
                if (e.type == T::TouchUp) {
                    t->deltaPosition += e.position - t->position;
                    t->position = e.position;
                }
                // A touch that began this frame is seen as begun first, and ended next frame.
                if (t->phase == TouchPhase::Began)
                    endPending_[t->fingerId] = end;
                else
                    t->phase = end;
            }
            return;
        case T::FocusGained:
            focus_ = true;
            return;
        case T::FocusLost:
            // Keys let go while the window is away never report their release.
            focus_ = false;
            // Clearing down lets the keys read as released from the next frame on. Gamepads,
            // custom elements and touches keep their state.
            for (Button& b : keys_) b.down = false;
            for (Button& b : mouseButtons_) b.down = false;
            return;
    }
}

// Element values through bindings.

float InputSystem::AnalogValue(const InputBinding& b) const {
    // For mouse motion and the wheel, code picks the component: 0 is x and 1 is y. Mouse values
    // are amounts for this frame and can go beyond -1..1.
    switch (b.element) {
        case ElementKind::MouseMotion:
            return mouseDelta_[b.code];
        case ElementKind::MouseWheel:
            return wheel_[b.code];
        case ElementKind::GamepadAxis: {
            float v = 0;
            // The dead zone is applied per pad before comparing, so drift on an idle pad does not
            // compete with the pad in use.
            for (const auto& [id, pad] : pads_)
                v = Stronger(v, DeadZone(pad.axes[static_cast<size_t>(b.code)], b.deadZone));
            return v;
        }
        case ElementKind::CustomAxis: {
            auto it = customAxes_.find(b.custom);
            return it == customAxes_.end() ? 0 : DeadZone(it->second, b.deadZone);
        }
        default:
            return 0;
    }
}

bool InputSystem::ButtonHeld(const InputBinding& b) const {
    switch (b.element) {
        case ElementKind::Key:
            return keys_[static_cast<size_t>(b.code)].held();
        case ElementKind::MouseButton:
            return mouseButtons_[static_cast<size_t>(b.code)].held();
        case ElementKind::GamepadButton:
            // A gamepad binding names no pad: the button counts as held if it is held on at least
            // one of them.
            for (const auto& [id, pad] : pads_)
                if (pad.buttons[static_cast<size_t>(b.code)].held()) return true;
            return false;
        case ElementKind::CustomButton: {
            auto it = customButtons_.find(b.custom);
            return it != customButtons_.end() && it->second.held();
        }
        case ElementKind::MouseWheel:
            // The smallest turn in the bound direction is enough, with no threshold. With
            // direction -1, a wheel value of -2 gives 2 and counts as held.
            return AnalogValue(b) * b.direction > 0;
        default:
            // Analog elements act as buttons past their threshold: a stick at -0.7 with direction
            // -1 and threshold 0.5 gives 0.7 and is held.
            return AnalogValue(b) * b.direction >= b.threshold;
    }
}

void InputSystem::UpdateActions(float dt) {
    const auto& defs = bindings_.actions();
    const auto& all = bindings_.bindings();
    for (size_t i = 0; i < actions_.size(); ++i) {
        ActionState& a = actions_[i];
        if (defs[i].kind == ActionKind::Button) {
            // Edges are taken from the action and not from its elements, so pressing a second key
            // bound to an action that is already held does not trigger GetButtonDown again.
            a.wasHeld = a.held;
            a.held = false;
            for (size_t index : byAction_[i]) {
                const InputBinding& b = all[index];
                // Disabling a category while its button is held releases the action at the next
                // step, and GetButtonUp reports it, unless a binding in an enabled category still
                // holds it.
                if (categoryEnabled_[static_cast<size_t>(b.category)] && ButtonHeld(b)) {
                    a.held = true;
                    break;
                }
            }
            continue;
        }
        // Opposite inputs cancel (left and right together read 0); two inputs the
        // same way do not add up.
        float up = 0, down = 0, steerUp = 0, steerDown = 0;
        for (size_t index : byAction_[i]) {
            const InputBinding& b = all[index];
            if (!categoryEnabled_[static_cast<size_t>(b.category)]) continue;
            // A digital binding contributes its fixed value while held; an analog one contributes
            // its reading times its scale.
            float v = b.digital() ? (ButtonHeld(b) ? b.value : 0) : AnalogValue(b) * b.scale;
            // The strongest value on each side wins: 0.4 and 0.7 give 0.7, and adding a key worth
            // -1 makes the sum -0.3.
            up = std::max(up, v);
            down = std::min(down, v);
            // The mouse places the pointer directly, so its motion is kept out of the values that
            // steer it.
            if (b.controller() != ControllerType::Mouse) {
                steerUp = std::max(steerUp, v);
                steerDown = std::min(steerDown, v);
            }
        }
        float raw = std::clamp(up + down, -1.0f, 1.0f);
        float value = raw;
        if (defs[i].sensitivity > 0) {
            value = a.value * raw < 0 ? 0 : a.value;  // turning round starts from rest
            // Sensitivity is the change per second. At 3 with dt 0.1 the step is 0.3, so a key
            // worth 1 gives 0.3, 0.6, 0.9 and then 1. A sensitivity of 0 follows raw at once.
            float step = defs[i].sensitivity * dt;
            // Within one step of the target the value lands on it exactly, which prevents
            // overshooting and lets it reach a true 0 for the rest timer.
            value = std::fabs(raw - value) <= step ? raw : value + std::copysign(step, raw - value);
        }
        // The step that arrives at 0 starts the timer at 0, further steps at 0 add dt, and other
        // values reset it. These lines need the previous raw and value, so they must stay above
        // the assignments.
        a.rawRest = raw == 0 ? (a.raw == 0 ? a.rawRest + dt : 0) : 0;
        a.valueRest = value == 0 ? (a.value == 0 ? a.valueRest + dt : 0) : 0;
        a.rawDelta = raw - a.raw;
        a.valueDelta = value - a.value;
        a.raw = raw;
        a.value = value;
        // Steering skips the sensitivity ramp, so the pointer responds to the stick at once.
        a.steer = std::clamp(steerUp + steerDown, -1.0f, 1.0f);
    }
}

void InputSystem::UpdatePointer(float dt) {
    const PointerSettings& settings = bindings_.pointer();
    auto steer = [&](int action) {
        // A negative index means that no action steers this direction.
        if (action < 0) return 0.0f;
        // Squares the value but keeps its sign: 0.5 gives 0.25, -0.5 gives -0.25, and full tilt
        // stays 1.
        float v = actions_[static_cast<size_t>(action)].steer;
        return v * std::fabs(v);  // finer control near the middle of the stick
    };
    // Mouse motion wins over the stick in the same frame, and it moves the pointer even when
    // enabled_ is off.
    if (mouseMoved_) {
        pointer_.Place(mousePosition_);
    } else if (pointer_.enabled_) {
        glm::vec2 v(steer(settings.horizontal), steer(settings.vertical));
        // Speed counts half screen heights per second on both axes, so a sideways move is as fast
        // as a vertical one. At speed 1, full tilt, height 1080 and dt 1/60 the pointer moves 9
        // pixels.
        if (v != glm::vec2(0))
            pointer_.Place(pointer_.position_ + v * pointer_.speed_ * 0.5f * ScreenSize().y * dt);
    }
    // Measured after clamping, so it is 0 when the pointer is pressed against an edge. Moves made
    // by scripts between steps are already part of frameStart_ and do not count.
    pointer_.delta_ = pointer_.position_ - pointer_.frameStart_;
}

// Queries.

void InputSystem::Warn(const std::string& what) const {
    // Queries usually run every frame, so insert's result is used to log each distinct message
    // just once.
    if (warned_.insert(what).second) Log::Line("Input: " + what);
}

// Resolves a name for the queries below. An unknown name or the wrong kind gives -1, which they
// turn into false or 0, so a mistake in the content shows up in the log and not as a crash.
int InputSystem::Action(std::string_view name, ActionKind kind) const {
    int index = bindings_.FindAction(name);
    if (index < 0) {
        Warn("no action \"" + std::string(name) + "\"");
        return -1;
    }
    if (bindings_.actions()[static_cast<size_t>(index)].kind != kind) {
        // The kind asked for is the wrong one, so the text names the opposite: a request for an
        // axis means that a button was found.
        Warn("\"" + std::string(name) + "\" is " +
             (kind == ActionKind::Axis ? "a button, not an axis" : "an axis, not a button"));
        return -1;
    }
    return index;
}

// True from the step in which the action became held until the next step, however often it is
// asked.
bool InputSystem::GetButtonDown(std::string_view action) const {
    int i = Action(action, ActionKind::Button);
    return i >= 0 && actions_[static_cast<size_t>(i)].held && !actions_[static_cast<size_t>(i)].wasHeld;
}

bool InputSystem::GetButton(std::string_view action) const {
    int i = Action(action, ActionKind::Button);
    return i >= 0 && actions_[static_cast<size_t>(i)].held;
}

bool InputSystem::GetButtonUp(std::string_view action) const {
    int i = Action(action, ActionKind::Button);
    return i >= 0 && !actions_[static_cast<size_t>(i)].held && actions_[static_cast<size_t>(i)].wasHeld;
}

// Looks at button actions alone: a key without a binding, or a moved axis, does not count.
bool InputSystem::GetAnyButton() const {
    const auto& defs = bindings_.actions();
    for (size_t i = 0; i < actions_.size(); ++i)
        if (defs[i].kind == ActionKind::Button && actions_[i].held) return true;
    return false;
}

float InputSystem::GetAxis(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].value : 0;
}

float InputSystem::GetAxisRaw(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].raw : 0;
}

// The change of the smoothed value in the last step, which with a sensitivity set is spread over
// several frames. GetAxisRawDelta shows the whole jump at once.
float InputSystem::GetAxisDelta(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].valueDelta : 0;
}

float InputSystem::GetAxisRawDelta(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].rawDelta : 0;
}

// Seconds the smoothed value has rested at 0. It starts later than the raw timer when the value
// still has to ramp down.
float InputSystem::GetAxisTimeInactive(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].valueRest : 0;
}

float InputSystem::GetAxisRawTimeInactive(std::string_view axis) const {
    int i = Action(axis, ActionKind::Axis);
    return i >= 0 ? actions_[static_cast<size_t>(i)].rawRest : 0;
}

// Takes effect at the next step; until then the actions keep the state they have.
void InputSystem::SetCategoryEnabled(std::string_view category, bool enabled) {
    int i = bindings_.FindCategory(category);
    if (i < 0) {
        Warn("no category \"" + std::string(category) + "\"");
        return;
    }
    categoryEnabled_[static_cast<size_t>(i)] = enabled;
}

bool InputSystem::IsCategoryEnabled(std::string_view category) const {
    int i = bindings_.FindCategory(category);
    if (i < 0) {
        Warn("no category \"" + std::string(category) + "\"");
        return false;
    }
    return categoryEnabled_[static_cast<size_t>(i)];
}

int InputSystem::AddControllerConnectedListener(ConnectedListener listener) {
    int token = nextToken_++;
    connectedListeners_.emplace(token, std::move(listener));
    return token;
}

void InputSystem::RemoveControllerConnectedListener(int token) {
    connectedListeners_.erase(token);
}

// Lists the pads that currently have state, including one known just from a button or axis event.
std::vector<int> InputSystem::connectedGamepads() const {
    std::vector<int> ids;
    for (const auto& [id, pad] : pads_) ids.push_back(id);
    return ids;
}

Touch InputSystem::GetTouch(int index) const {
    // An index out of range returns a default Touch, with finger 0 and phase Began. It looks like
    // a real one, so callers should stay below touchCount().
    if (index < 0 || index >= touchCount()) return {};
    return touches_[static_cast<size_t>(index)];
}

// Reads the device directly, regardless of bindings and enabled categories. Codes beyond the table
// read as not held.
bool InputSystem::GetKey(Key key) const {
    size_t i = static_cast<size_t>(key);
    return i < keys_.size() && keys_[i].held();
}

bool InputSystem::GetKeyDown(Key key) const {
    size_t i = static_cast<size_t>(key);
    return i < keys_.size() && Pressed(keys_[i]);
}

bool InputSystem::GetKeyUp(Key key) const {
    size_t i = static_cast<size_t>(key);
    return i < keys_.size() && Released(keys_[i]);
}

bool InputSystem::GetMouseButton(MouseButton button) const {
    size_t i = static_cast<size_t>(button);
    return i < mouseButtons_.size() && mouseButtons_[i].held();
}

}  // namespace trio
