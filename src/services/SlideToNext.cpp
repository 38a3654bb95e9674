/*
 * Turns a drag into a position in the page's animation, then into a menu state. StartDrag stores
 * the pointer's x, Dragging measures each later x against it, and EndDrag compares the last two
 * shares to tell the direction of release. All three first ask Blocked, which reads the menu that
 * Menu resolves.
 */
#include "services/SlideToNext.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"

namespace trio {

namespace {

constexpr const char* kDragging = "Dragging";
constexpr const char* kSpeed = "Speed";
// The page's animation stands still under the finger, and plays back when
// the page falls back.
constexpr float kHeld = 0;
constexpr float kPlayBack = -1;

}  // namespace

void SlideToNext::Describe(Fields& f) {
    f("mainMenuManager", mainMenuManager);
    f("canvasAnimator", canvasAnimator);
    f("defaultState", defaultState);
    f("targetState", targetState);
    f("animationClipName", animationClipName);
    f("forward", forward);
    f("xStart", xStart);
    f("useTouch", useTouch);
    f("slidePercent", slidePercent);
    f("previousPercent", previousPercent);
    f("blockForLegal", blockForLegal);
}

void SlideToNext::StartDrag() {
    if (Blocked()) return;
    if (canvasAnimator) canvasAnimator->SetBool(kDragging, true);
    xStart = PointerX();
    slidePercent = 0;
    previousPercent = 0;
}

void SlideToNext::Dragging() {
    if (Blocked()) return;
    previousPercent = slidePercent;
    const float x = PointerX();
    const float distance = forward ? xStart - x : x - xStart;
    // At least 1, so the division below is never by zero.
    const float width = static_cast<float>(std::max(1, Screen::width()));
    // Forward on a screen 1000 wide, from x 800 to x 500: 300 / 1000 = 0.3, so the clip shows at
    // 30 percent. Dragging the other way stays at 0.
    slidePercent = std::clamp(distance / width, 0.0f, 1.0f);
    if (!canvasAnimator) return;
    canvasAnimator->SetFloat(kSpeed, kHeld);
    canvasAnimator->Play(animationClipName, 0, slidePercent);
}

void SlideToNext::EndDrag() {
    if (Blocked()) return;
    if (canvasAnimator) canvasAnimator->SetBool(kDragging, false);
    MenuPaging* menu = Menu();
    // The last movement decides, not the distance: from 0.2 to 0.25 goes on, from 0.8 to 0.7 falls
    // back.
    if (slidePercent >= previousPercent) {
        if (menu) menu->SwitchMenuState(targetState);
        return;
    }
    if (menu) menu->SwitchMenuState(defaultState);
    if (canvasAnimator) canvasAnimator->SetFloat(kSpeed, kPlayBack);
}

MenuPaging* SlideToNext::Menu() const {
    // The cast gives null both for an empty reference and for a component that is not a
    // MenuPaging.
    if (auto* named = dynamic_cast<MenuPaging*>(mainMenuManager.get())) return named;
    return MenuPaging::Current();
}

bool SlideToNext::Blocked() const {
    if (!blockForLegal) return false;
    const MenuPaging* menu = Menu();
    // With no menu to ask, the terms count as not accepted.
    return !menu || !menu->HasAgreed();
}

// The first touch's x, or the mouse's.
float SlideToNext::PointerX() const {
    const InputSystem* input = gameObject().engine().FindSystem<InputSystem>();
    if (!input) return 0;
    // With no finger down the mouse is read, even when useTouch is set.
    if (useTouch && input->touchCount() > 0) return input->GetTouch(0).position.x;
    return input->mousePosition().x;
}

}  // namespace trio
