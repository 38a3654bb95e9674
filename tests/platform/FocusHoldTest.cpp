// The window's focus and the loop: a lost focus holds the game after one
// still frame; the focus back lets it run; screenshots never hold.
#include <gtest/gtest.h>

#include "app/Desktop.h"

namespace trio::test {
namespace {

using Frame = FocusHold::Frame;

TEST(FocusHold, ALostFocusHoldsTheGameUntilItComesBack) {
    // Each list is what one frame receives. The two events in `both` keep their order, loss before
    // gain, and the table relies on that order.
    const std::vector<InputEvent> none, lost{InputEvent::Of(InputEvent::Type::FocusLost)},
        gained{InputEvent::Of(InputEvent::Type::FocusGained)},
        both{InputEvent::Of(InputEvent::Type::FocusLost), InputEvent::Of(InputEvent::Type::FocusGained)},
        key{InputEvent::KeyChange(Key::A, true)};
    struct Case {
        const char* what;
        bool canHold;
        // One inner list per call of Next; an empty list is a frame in which nothing happened, not
        // a missing frame.
        std::vector<std::vector<InputEvent>> frames;
        std::vector<Frame> expected;
    };
    // Within a frame the last focus event decides: loss then gain gives Run, while gain then loss
    // gives Still and then Held.
    const Case cases[] = {
        {"playing", true, {none, key, none}, {Frame::Run, Frame::Run, Frame::Run}},
        {"lost and back",
         true,
         {none, lost, none, key, gained, none},
         {Frame::Run, Frame::Still, Frame::Held, Frame::Held, Frame::Resume, Frame::Run}},
        {"lost and back in one frame", true, {both, none}, {Frame::Run, Frame::Run}},
        {"back then lost in one frame", true, {{gained[0], lost[0]}, none}, {Frame::Still, Frame::Held}},
        {"lost twice", true, {lost, lost, gained}, {Frame::Still, Frame::Held, Frame::Resume}},
        {"a screenshot never holds", false, {lost, none, gained}, {Frame::Run, Frame::Run, Frame::Run}},
    };
    for (const Case& c : cases) {
        // A new FocusHold for each row, because its answer depends on earlier frames and a hold
        // left by one row would spoil the next.
        FocusHold focus(c.canHold);
        std::vector<Frame> frames;
        for (const auto& events : c.frames) frames.push_back(focus.Next(events));
        // Vector equality compares lengths too, so a row needs exactly one expected Frame for each
        // list of events.
        EXPECT_EQ(frames, c.expected) << c.what;
    }
}

}  // namespace
}  // namespace trio::test
