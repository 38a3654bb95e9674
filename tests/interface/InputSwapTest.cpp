// InputSwap's lists by input method, and the tap-here marker.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/Animator.h"
#include "engine/ui/RectTransform.h"
#include "interface/InputSwap.h"
#include "interface/InterfaceTest.h"
#include "interface/TapToSelect.h"

namespace trio::test {
namespace {

// Tests of InputSwap's show and hide lists, and of the TapToSelect marker, on the game that
// InterfaceTest builds. Input is scripted and takes effect as Step runs frames, so each check
// reads the state left by the last frame or by a direct call.
class InputSwapTest : public InterfaceTest {
  protected:
    // One object per method to show and one to hide, all shown at first.
    InputSwap& Swap(bool updateOnPause) {
        // The scope stays open until the method returns, so the flag and all eight lists are
        // filled before a test runs its first frame.
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Swap");
        InputSwap& swap = object.AddComponent<InputSwap>();
        swap.updateOnPause = updateOnPause;
        for (auto* list : {&swap.mouseShow, &swap.mouseHide, &swap.keyboardShow, &swap.keyboardHide,
                           &swap.touchShow, &swap.touchHide, &swap.gamepadShow, &swap.gamepadHide})
            list->emplace_back(&GameObject::Create("Item", &object));
        // A null after the real object: the first Step switches to touch, so that switch has to
        // pass over an empty entry.
        swap.touchHide.emplace_back(nullptr);
        return swap;
    }
    // Reads the first entry only, so the list must not be empty; Swap puts a real object first in
    // each.
    static bool Shown(const std::vector<Ref<GameObject>>& list) { return list.front()->activeSelf(); }
};

TEST_F(InputSwapTest, EachMethodShowsItsListThenHidesItsOtherAndLeavesTheRest) {
    InputSwap& swap = Swap(false);
    Step();
    // The game starts on touch.
    EXPECT_TRUE(Shown(swap.touchShow));
    EXPECT_FALSE(Shown(swap.touchHide));
    EXPECT_TRUE(Shown(swap.mouseHide)) << "other methods' lists are left alone";
    // Down in one frame and up in the next; the key alone makes the game change from touch to
    // keyboard.
    script.PressKey(trio::Key::Right);
    Step();
    script.ReleaseKey(trio::Key::Right);
    Step();
    EXPECT_EQ(game->InputMethod(), InputMethods::Keyboard);
    EXPECT_FALSE(Shown(swap.keyboardHide));
    EXPECT_TRUE(Shown(swap.keyboardShow));
    // Called directly with no Step before the check, so the objects must change within the call.
    swap.SwitchForInput(InputMethods::Gamepad);
    EXPECT_FALSE(Shown(swap.gamepadHide));
    swap.SwitchForInput(InputMethods::Mouse);
    EXPECT_FALSE(Shown(swap.mouseHide));
}

// Both components see the same frames and the same key press, so updateOnPause alone accounts for
// their difference.
TEST_F(InputSwapTest, WhilePausedTheSwitchWaitsUnlessItUpdatesOnPause) {
    InputSwap& waits = Swap(false);
    InputSwap& follows = Swap(true);
    Step();
    game->SetPause(true);
    script.PressKey(trio::Key::Right);
    Step();
    script.ReleaseKey(trio::Key::Right);
    Step();
    EXPECT_TRUE(Shown(waits.keyboardHide));
    // The flag remembers the missed switch, which the first frame after the pause carries out and
    // then clears.
    EXPECT_TRUE(waits.switchAfterPause);
    EXPECT_FALSE(Shown(follows.keyboardHide));
    game->SetPause(false);
    Step();
    EXPECT_FALSE(Shown(waits.keyboardHide));
    EXPECT_FALSE(waits.switchAfterPause);
}

TEST_F(InputSwapTest, TheTapMarkerSitsOverItsObjectAndPulsesAfterARandomDelay) {
    TapToSelect* marker = nullptr;
    Animator* anim = nullptr;
    GameObject* target = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Marker");
        object.AddComponent<RectTransform>();
        anim = &object.AddComponent<Animator>();
        anim->controller = "TapToSelect";
        marker = &object.AddComponent<TapToSelect>();
        marker->anim = anim;
        target = &GameObject::Create("Target");
        // The fixture's camera looks straight at this point, so the expected viewport position is
        // about (0.5, 0.5).
        target->SetPosition({2, 0, 2});
        marker->followObject = target;
    }
    Step();
    const glm::vec3 viewport = camera->WorldToViewportPoint(target->position());
    EXPECT_NEAR(marker->rect->anchorMin.x, viewport.x, 1e-5);
    EXPECT_NEAR(marker->rect->anchorMax.y, viewport.y, 1e-5);
    EXPECT_FALSE(anim->GetBool("Active"));
    EXPECT_TRUE(anim->GetCurrentStateInfo(1).IsName("Start"));
    // The delay is random, so its bounds are tested: 0.35 s falls short of the 0.4 s minimum, and
    // 0.7 s more makes 1.05 s, past the 1 s maximum.
    Run(0.35);
    EXPECT_FALSE(anim->GetBool("Active")) << "not before 0.4 s";
    Run(0.7);
    EXPECT_TRUE(anim->GetBool("Active")) << "by 1 s";

    // Enabled again, it starts over.
    marker->gameObject().SetActive(false);
    marker->gameObject().SetActive(true);
    // No frame has run since the marker was enabled, so enabling it must itself clear the flag.
    EXPECT_FALSE(anim->GetBool("Active"));
    marker->Disable();
    EXPECT_FALSE(marker->followObject);
    EXPECT_FALSE(marker->gameObject().activeSelf());
}

TEST_F(InputSwapTest, TheTapMarkersAnimationMayHideItByName) {
    ContentProblems problems("test");
    // The second layer's Start state lasts 0.5 s and fires its event at its very end, naming the
    // marker's Disable method as text.
    auto controller = AnimatorController::Parse(nlohmann::json::parse(R"({
        "parameters": [{"name": "Active", "type": "bool"}],
        "layers": [{"name": "Base", "states": [{"name": "Idle", "length": 1, "loop": true}]},
                   {"name": "Appear", "states": [{"name": "Start", "length": 0.5,
                       "events": [{"time": 0.5, "function": "Disable"}]}]}]})"),
                                                problems);
    ASSERT_TRUE(controller) << problems.Take().front().Text();
    // Registered under the name that the animator below asks for, before that animator is made.
    engine.System<AnimatorSystem>().Add("HidingMarker", controller);
    TapToSelect* marker = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Marker");
        object.AddComponent<RectTransform>();
        Animator& anim = object.AddComponent<Animator>();
        anim.controller = "HidingMarker";
        // followObject stays unset here, so the marker also has to run with nothing to follow.
        marker = &object.AddComponent<TapToSelect>();
        marker->anim = &anim;
    }
    Step();
    EXPECT_TRUE(marker->gameObject().activeSelf());
    // With the frame already run this passes the event at 0.5 s, and Disable switches the object
    // off.
    Run(0.6);
    EXPECT_FALSE(marker->gameObject().activeSelf());
}

}  // namespace
}  // namespace trio::test
