// SDL events in the input layer's vocabulary: positions from the bottom left
// in pixels (also on high-DPI windows), keys by scan code, touches with small
// ids, sticks with up positive, and the window's focus.
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/SdlInput.h"

namespace trio::test {
namespace {

// A window of 800 x 600 desktop units drawn at twice as many pixels.
const PointerGeometry kHighDpi{{800, 600}, {1600, 1200}};

SDL_Event KeyEvent(SDL_Scancode code, bool down, int repeat = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
}

// Position and movement are in window units as SDL reports them, from the top left with y growing
// downwards. A `which` of 0 stands for an ordinary mouse; the touch test passes SDL_TOUCH_MOUSEID
// instead.
SDL_Event Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    return e;
}

SDL_Event Click(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left, unlike the
// mouse's window units. The type tells a press, a move and a lift apart.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The list starts empty on each call, so its size counts what this one event produced. The
// SdlInput comes by reference because the last mouse position and the fingers held down must carry
// over from call to call.
std::vector<InputEvent> Translate(SdlInput& input, const SDL_Event& e, const PointerGeometry& g = kHighDpi) {
    std::vector<InputEvent> out;
    input.Translate(e, g, out);
    return out;
}

TEST(SdlInput, KeysPassByScanCodeWithoutRepeats) {
    SdlInput input;
    struct Case {
        SDL_Event event;
        // With a count of 0 the row's key and type are placeholders: the loop goes on to the next
        // row before comparing them.
        size_t count;
        trio::Key key;
        InputEvent::Type type;
    };
    const Case cases[] = {
        {KeyEvent(SDL_SCANCODE_A, true), 1, trio::Key::A, InputEvent::Type::KeyDown},
        {KeyEvent(SDL_SCANCODE_RETURN, false), 1, trio::Key::Return, InputEvent::Type::KeyUp},
        {KeyEvent(SDL_SCANCODE_ESCAPE, true), 1, trio::Key::Escape, InputEvent::Type::KeyDown},
        {KeyEvent(SDL_SCANCODE_KP_ENTER, true), 1, trio::Key::KeypadEnter, InputEvent::Type::KeyDown},
        {KeyEvent(SDL_SCANCODE_LSHIFT, true), 1, trio::Key::LeftShift, InputEvent::Type::KeyDown},
        {KeyEvent(SDL_SCANCODE_A, true, 1), 0, trio::Key::None,
         InputEvent::Type::KeyDown},  // held: no new press
        {KeyEvent(SDL_SCANCODE_F13, true), 0, trio::Key::None,
         InputEvent::Type::KeyDown},  // a key the layer has no name for
    };
    for (const Case& c : cases) {
        std::vector<InputEvent> out = Translate(input, c.event);
        // A fatal check, so that a wrong count ends the test before out[0] is read from an empty
        // list.
        ASSERT_EQ(out.size(), c.count) << static_cast<int>(c.event.key.keysym.scancode);
        if (c.count == 0) continue;
        EXPECT_EQ(out[0].type, c.type);
        EXPECT_EQ(out[0].key, c.key);
    }
}

TEST(SdlInput, MousePositionsArePixelsFromTheBottomLeft) {
    SdlInput input;
    std::vector<InputEvent> out = Translate(input, Motion(100, 50, 4, 3));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::MouseMotion);
    // x is 100 * 2 = 200; y is turned over within the window's height before scaling, (600 - 50) *
    // 2 = 1100.
    EXPECT_EQ(out[0].position, glm::vec2(200, 1100));
    // A movement is scaled and its y negated, but the window's height plays no part: (4, 3)
    // becomes (8, -6).
    EXPECT_EQ(out[0].delta, glm::vec2(8, -6)) << "down the window is down the screen";

    // A press where the mouse already is: just the button.
    out = Translate(input, Click(SDL_BUTTON_LEFT, true, 100, 50));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::MouseButtonDown);
    EXPECT_EQ(out[0].mouseButton, MouseButton::Left);
    // A press somewhere new moves the mouse there first.
    out = Translate(input, Click(SDL_BUTTON_RIGHT, false, 300, 100));
    // The motion must come before the button, so that whoever reads the events in order has the
    // pointer at (300, 100) when the button changes.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, InputEvent::Type::MouseMotion);
    EXPECT_EQ(out[0].position, glm::vec2(600, 1000));
    EXPECT_EQ(out[1].type, InputEvent::Type::MouseButtonUp);
    EXPECT_EQ(out[1].mouseButton, MouseButton::Right);
    // Clicked at the position of the click before, so no motion is due and an empty list shows
    // that the button itself was dropped.
    EXPECT_TRUE(Translate(input, Click(7, true, 300, 100)).empty()) << "a button the layer has no name for";
}

// SDL can make mouse events out of touches and marks them with SDL_TOUCH_MOUSEID. Passing them on
// would report one finger twice, as a touch and as a mouse. Motion, button and wheel events each
// carry their own `which`, so each is tried.
TEST(SdlInput, MouseEventsMadeUpFromTouchesAreLeftToTheTouches) {
    SdlInput input;
    EXPECT_TRUE(Translate(input, Motion(10, 10, 1, 1, SDL_TOUCH_MOUSEID)).empty());
    EXPECT_TRUE(Translate(input, Click(SDL_BUTTON_LEFT, true, 10, 10, SDL_TOUCH_MOUSEID)).empty());
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.which = SDL_TOUCH_MOUSEID;
    // A real tick, so that the empty result comes from the touch mark and not from a wheel that
    // did not turn.
    wheel.wheel.preciseY = 1;
    EXPECT_TRUE(Translate(input, wheel).empty());
}

TEST(SdlInput, WheelTicksArePositiveAwayFromThePlayer) {
    SdlInput input;
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // Half a tick shows that the precise fields are read; the whole-number ones could not hold it.
    wheel.wheel.preciseX = 0.5f;
    wheel.wheel.preciseY = 2;
    std::vector<InputEvent> out = Translate(input, wheel);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].delta, glm::vec2(0.5f, 2));
    // The amounts stay as they were and only the direction changes, so both axes must come out
    // with the opposite sign.
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    out = Translate(input, wheel);
    EXPECT_EQ(out[0].delta, glm::vec2(-0.5f, -2)) << "a flipped wheel is turned back";
}

TEST(SdlInput, FingersBecomeTouchesWithTheSmallestFreeIds) {
    SdlInput input;
    // ASSERT_EQ cannot be used in a lambda that returns a value, so the size check is not fatal
    // and an empty list yields a blank event instead of an invalid read.
    auto one = [&](const SDL_Event& e) {
        std::vector<InputEvent> out = Translate(input, e);
        EXPECT_EQ(out.size(), 1u);
        return out.empty() ? InputEvent{} : out[0];
    };
    InputEvent a = one(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.25f));
    EXPECT_EQ(a.type, InputEvent::Type::TouchDown);
    EXPECT_EQ(a.device, 0);
    // 0.25 * 1600 = 400 across, and (1 - 0.25) * 1200 = 900 up from the bottom.
    EXPECT_EQ(a.position, glm::vec2(400, 900));
    InputEvent b = one(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.5f));
    EXPECT_EQ(b.device, 1);
    EXPECT_EQ(one(Finger(SDL_FINGERMOTION, 9001, 0.5f, 0.75f)).type, InputEvent::Type::TouchMove);
    InputEvent up = one(Finger(SDL_FINGERUP, 9001, 0.5f, 0.75f));
    EXPECT_EQ(up.type, InputEvent::Type::TouchUp);
    // The lift still carries the id the finger had while down; the id becomes free only for
    // touches after it.
    EXPECT_EQ(up.device, 0);
    EXPECT_EQ(up.position, glm::vec2(800, 300));
    // Finger 77 still holds id 1, so the smallest free id is 0; numbering by a running count would
    // give 2 here.
    EXPECT_EQ(one(Finger(SDL_FINGERDOWN, 5, 0, 0)).device, 0) << "a lifted finger's id is free again";
}

TEST(SdlInput, ControllerSticksPointUpAndTriggersRunFromZero) {
    SdlInput input;
    struct Case {
        Uint8 axis;
        Sint16 value;
        GamepadAxis expected;
        float result;
    };
    // Stick y changes sign because SDL counts down as positive, while x and the triggers keep
    // theirs. The two ends of the range differ in size, 32767 and -32768, yet both must reach a
    // full 1 or -1.
    const Case cases[] = {
        {SDL_CONTROLLER_AXIS_LEFTX, 32767, GamepadAxis::LeftStickX, 1},
        {SDL_CONTROLLER_AXIS_LEFTX, -32768, GamepadAxis::LeftStickX, -1},
        {SDL_CONTROLLER_AXIS_LEFTY, -32768, GamepadAxis::LeftStickY, 1},
        {SDL_CONTROLLER_AXIS_RIGHTY, 16384, GamepadAxis::RightStickY, -0.5f},
        {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, GamepadAxis::RightTrigger, 1},
        {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, GamepadAxis::LeftTrigger, 0},
    };
    for (const Case& c : cases) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = 3;
        e.caxis.axis = c.axis;
        e.caxis.value = c.value;
        std::vector<InputEvent> out = Translate(input, e);
        ASSERT_EQ(out.size(), 1u);
        // A pad's SDL id passes through unchanged, 3 in and 3 out, unlike the finger ids, which
        // are renumbered.
        EXPECT_EQ(out[0].device, 3);
        EXPECT_EQ(out[0].gamepadAxis, c.expected);
        // The tolerance covers either divisor for the half-way row: 16384 / 32768 is exactly 0.5
        // and 16384 / 32767 about 0.50002.
        EXPECT_NEAR(out[0].value, c.result, 1e-4f) << static_cast<int>(c.axis) << " " << c.value;
    }
    SDL_Event press{};
    press.type = SDL_CONTROLLERBUTTONDOWN;
    press.cbutton.which = 3;
    press.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_LEFT;
    std::vector<InputEvent> out = Translate(input, press);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::GamepadButtonDown);
    EXPECT_EQ(out[0].gamepadButton, GamepadButton::DPadLeft);
    // A pad pulled out that was never opened here says nothing.
    SDL_Event removed{};
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    removed.cdevice.which = 42;
    EXPECT_TRUE(Translate(input, removed).empty());
}

TEST(SdlInput, FocusChangesReachTheGame) {
    SdlInput input;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // Focus arrives as a kind of window event, so the outer type stays the same through the test
    // and only this inner field changes.
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    std::vector<InputEvent> out = Translate(input, e);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, InputEvent::Type::FocusLost);
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    // at(0) throws on an empty list, so a missing event fails the test instead of reading past the
    // end.
    EXPECT_EQ(Translate(input, e).at(0).type, InputEvent::Type::FocusGained);
    e.window.event = SDL_WINDOWEVENT_MOVED;
    EXPECT_TRUE(Translate(input, e).empty());
}

}  // namespace
}  // namespace trio::test
