// The input dispatcher's template: its canvas with the gamepad cursor and the
// on-screen overlay, and the layers taps are tested against.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"

namespace trio {

namespace {

// Draws above every other interface.
constexpr int kSortingOrder = 100;

// The gamepad cursor's graphic, hidden until the cursor is used.
void BuildCursor(GameObject& canvas, InputHelper& input) {
    GameObject& cursor = GameObject::Create("Cursor", &canvas);
    RectTransform& rect = cursor.AddComponent<RectTransform>();
    rect.sizeDelta = {28, 28};
    Image& image = cursor.AddComponent<Image>();
    image.sprite = "Cursor";
    image.raycastTarget = false;
    Animator& animator = cursor.AddComponent<Animator>();
    animator.controller = "Cursor";
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    input.objectToHide = &cursor;
    input.objectToMove = &rect;
    input.animator = &animator;
}

}  // namespace

GameObject& BuildInputHelper(GameObject* parent) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("InputHelper", parent);
    RectTransform& rect = root.AddComponent<RectTransform>();
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    InputHelper& input = root.AddComponent<InputHelper>();
    input.rect = &rect;

    input.uiBlockMask = Layers::GetMask({"InterfaceBlockers"});
    input.waypointMask = Layers::GetMask({"Tiles"});
    input.playerMask = Layers::GetMask({"Characters"});
    input.breakableMask = Layers::GetMask({"Pots"});
    input.doorPieceMask = Layers::GetMask({"DoorPieces"});

    // The overlay's fade goes beneath the cursor, its labels and banner above it.
    BuildCursor(root, input);
    input.overlay = &BuildScreenOverlay(root);
    return root;
}

}  // namespace trio
