// Bindings content: the game's bindings name every action, axis and category
// with keys and gamepad elements, and broken bindings are reported by place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputBindings.h"

namespace trio::test {
namespace {

using Json = nlohmann::json;

TEST(InputBindingsTest, TheGameBindingsHaveEveryNameWithKeysAndPads) {
    ContentProblems problems(TRIO_CONTENT_DIR "/input/bindings.json");
    auto bindings = InputBindings::Load(problems.file(), problems);
    // Take().front() is reached only when there is a problem to show, since calling front on an
    // empty list is undefined.
    ASSERT_TRUE(bindings) << (problems.empty() ? "" : problems.Take().front().Text());

    struct Expect {
        std::string name;
        ActionKind kind;
        // Each flag is compared for equality, so false is a demand too: "SwitchTo1" with a gamepad
        // binding would fail just as "UICancel" without one.
        bool keyboardOrMouse, gamepad;
    };
    const ActionKind B = ActionKind::Button, A = ActionKind::Axis;
    const std::vector<Expect> table = {
        {"MouseLeftButton", B, true, true},
        {"MouseRightButton", B, true, true},
        {"UICancel", B, true, true},
        {"UISubmit", B, true, true},
        {"Start", B, true, true},
        {"Quit", B, true, true},
        {"ToggleZoom", B, true, true},
        {"MouseSpeedUp", B, true, true},
        {"MouseSlowDown", B, true, true},
        {"SwitchCharacterNext", B, true, true},
        {"SwitchCharacterPrevious", B, true, true},
        {"SwitchTo1", B, true, false},
        {"SwitchTo2", B, true, false},
        {"SwitchTo3", B, true, false},
        {"Amulet1", B, true, true},
        {"Amulet2", B, true, true},
        {"Amulet3", B, true, true},
        {"MouseWheel", A, true, false},
        {"MouseX", A, true, true},
        {"MouseY", A, true, true},
        {"UIHorizontal", A, true, true},
        {"UIVertical", A, true, true},
        {"PanZoomX", A, false, true},
        {"PanZoomY", A, false, true},
        {"Scroll", A, true, true},
        {"MoveTargetHorizontal", A, true, true},
        {"MoveTargetVertical", A, true, true},
        {"ConfirmTarget", B, true, true},
    };
    // Together with the lookup of each name below, equal sizes prove that the two lists match
    // exactly, with nothing extra on either side.
    EXPECT_EQ(bindings->actions().size(), table.size()) << "an action the game does not use";
    for (const Expect& e : table) {
        int index = bindings->FindAction(e.name);
        // FindAction gives a negative index for an unknown name. The test has to end here, because
        // the cast to size_t below would turn it into a huge index.
        ASSERT_GE(index, 0) << e.name;
        EXPECT_EQ(bindings->actions()[static_cast<size_t>(index)].kind, e.kind) << e.name;
        bool keys = false, pad = false;
        // The bindings of all the actions are in one list and refer to their action by index, so
        // each pass picks out its own. Keyboard and mouse count as one group; one binding from a
        // group is enough.
        for (const InputBinding& b : bindings->bindings()) {
            if (b.action != index) continue;
            keys =
                keys || b.controller() == ControllerType::Keyboard || b.controller() == ControllerType::Mouse;
            pad = pad || b.controller() == ControllerType::Joystick;
        }
        EXPECT_EQ(keys, e.keyboardOrMouse) << e.name;
        EXPECT_EQ(pad, e.gamepad) << e.name;
    }
    for (const char* category : {"Mouse", "UI", "MainMenu", "InGame", "CursorOn", "CursorOff"})
        EXPECT_GE(bindings->FindCategory(category), 0) << category;
    // All six names were looked up above, so this count rules out a seventh category.
    EXPECT_EQ(bindings->categories().size(), 6u);
    // The pointer section refers to its axes by action index as well, so it can be compared
    // directly with what FindAction returns.
    EXPECT_EQ(bindings->pointer().horizontal, bindings->FindAction("MouseX"));
    EXPECT_EQ(bindings->pointer().vertical, bindings->FindAction("MouseY"));
}

TEST(InputBindingsTest, BrokenBindingsNameFileCategoryAndField) {
    // Wraps the given bindings in a document that is otherwise valid, with one button "Go", one
    // axis "Turn" and one category "Play", so the error comes from the part under test. The extra
    // text lands behind the closed categories list and must therefore bring its own leading comma.
    // An empty bindings text leaves an empty list, which the pointer case uses.
    auto with = [](const std::string& bindings, const std::string& extra = "") {
        return R"({"actions": [{"name": "Go", "kind": "button"}, {"name": "Turn", "kind": "axis"}],
                   "categories": [{"name": "Play", "bindings": [)" +
               bindings + "]}]" + extra + "}";
    };
    struct Case {
        // The error is a piece of the expected message, not the whole of it, so most cases give
        // only the end of the place and the start of the reason.
        std::string text, error;
    };
    // The cases differ from a valid binding in one point each. For example, the key "Left" on the
    // axis "Turn" lacks the value that tells which way it pushes, while the button "Go" needs
    // none. Other cases give two elements at once, none at all, or a field that does not suit the
    // element. The last four replace the whole document to reach errors outside the bindings.
    const std::vector<Case> cases = {
        {with(R"({"action": "Go", "key": "Entr"})"),
         "bindings.json /categories/0/bindings/0/key: unknown key \"Entr\" (category \"Play\")"},
        {with(R"({"action": "Jump", "key": "Space"})"), "/bindings/0/action: unknown action \"Jump\""},
        {with(R"({"action": "Go", "key": "Space", "gamepadButton": "A"})"),
         "/bindings/0: one element per binding"},
        {with(R"({"action": "Go"})"), "/bindings/0: no element"},
        {with(R"({"action": "Turn", "key": "Left"})"), "/bindings/0/value: missing"},
        {with(R"({"action": "Turn", "key": "Left", "value": 2})"),
         "/bindings/0/value: 2 is out of range (-1 to 1)"},
        {with(R"({"action": "Go", "mouseMotion": "X"})"),
         "/bindings/0/mouseMotion: mouse motion cannot press a button"},
        {with(R"({"action": "Go", "key": "Space", "threshold": 0.5})"), "/bindings/0/threshold: only"},
        {with(R"({"action": "Go", "gamepadAxis": "LeftStickZ"})"),
         "/gamepadAxis: unknown gamepad axis \"LeftStickZ\""},
        {with(R"({"action": "Go", "gamepadAxis": "LeftTrigger", "direction": 2})"),
         "/direction: expected 1 or -1, found 2"},
        {with(R"({"action": "Turn", "mouseWheel": "Z"})"), "/mouseWheel: expected \"X\" or \"Y\""},
        {with(R"({"action": "Go", "key": "Space", "hold": true})"), "/bindings/0/hold: unknown field"},
        {with("", R"(, "pointer": {"horizontal": "Go"})"), "/pointer/horizontal: \"Go\" is not an axis"},
        {R"({"actions": [{"name": "Go", "kind": "trigger"}], "categories": []})",
         "/actions/0/kind: unknown \"trigger\" (one of button, axis) (action \"Go\")"},
        {R"({"actions": [{"name": "Go", "kind": "button"}, {"name": "Go", "kind": "button"}], "categories": []})",
         "/actions/1: a second action with this name (action \"Go\")"},
        {R"({"actions": [], "categories": [{"name": "A"}, {"name": "A"}]})",
         "/categories/1: a second category with this name (category \"A\")"},
        {R"({"categories": []})", "bindings.json /actions: missing"},
    };
    for (const Case& c : cases) {
        ContentProblems problems("bindings.json");
        // With exceptions off, a slip in a case's own JSON gives a discarded value, and the check
        // below stops with the text instead of mistaking it for a binding error.
        Json json = Json::parse(c.text, nullptr, false);
        ASSERT_FALSE(json.is_discarded()) << c.text;
        EXPECT_FALSE(InputBindings::Parse(json, problems));
        std::vector<std::string> errors;
        // One broken document may report several problems, so all are collected and a match in any
        // of them will do.
        for (const ContentProblem& problem : problems.Take()) errors.push_back(problem.Text());
        bool found = false;
        for (const std::string& e : errors) found = found || e.find(c.error) != std::string::npos;
        // Only the first collected problem is printed on failure, with "(none)" guarding the empty
        // list.
        EXPECT_TRUE(found) << "expected \"" << c.error << "\" in:\n"
                           << (errors.empty() ? "(none)" : errors.front());
    }
}

}  // namespace
}  // namespace trio::test
