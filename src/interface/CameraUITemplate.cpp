// The in-game interface's template: its canvas with the level pop-up (whose
// animation calls the level panel) and the pools of tap targets and door-pad glows.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "interface/ScreenOverlay.h"
#include "interface/UIFollowObject.h"
#include "services/ObjectPooler.h"

namespace trio {

namespace {

// Above the level, beneath the input dispatcher's cursor and overlay.
constexpr int kSortingOrder = 10;
constexpr glm::vec2 kTapTargetSize{44, 44};
constexpr int kTapTargets = 3;
constexpr glm::vec2 kGlowSize{70, 70};
constexpr int kDoorGlows = 3;
// How strongly a glow shines over its pad's line.
constexpr float kGlowAlpha = 0.55f;

RectTransform& Stretch(GameObject& object) {
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    rect.sizeDelta = {0, 0};
    return rect;
}

// The level pop-up: its animation ends the level through the panel beside it.
Animator& BuildLevelPopUp(GameObject& canvas) {
    GameObject& popUp = GameObject::Create("LevelPopUp", &canvas);
    Stretch(popUp);
    Animator& animator = popUp.AddComponent<Animator>();
    animator.controller = "LevelPopUp";
    popUp.AddComponent<CameraLevelPanel>();
    return animator;
}

// A marker pinned over a point of the level, hidden until it is taken.
ObjectPooler& BuildTapTargets(GameObject& canvas) {
    GameObject& pool = GameObject::Create("TapTargets", &canvas);
    Stretch(pool);
    GameObject& marker = GameObject::Create("TapTarget", &pool);
    RectTransform& rect = marker.AddComponent<RectTransform>();
    rect.sizeDelta = kTapTargetSize;
    Image& image = marker.AddComponent<Image>();
    image.sprite = "TapTarget";
    image.color = {1, 1, 1, 0.75f};
    image.raycastTarget = false;
    marker.AddComponent<UIFollowObject>().rect = &rect;
    ObjectPooler& pooler = pool.AddComponent<ObjectPooler>();
    pooler.pooledObject = &marker;
    pooler.pooledAmount = kTapTargets;
    return pooler;
}

// A soft glow over a door pad's line while a character stands on the pad; its
// animation fades it out and hands it back to the pool.
ObjectPooler& BuildDoorGlows(GameObject& canvas) {
    GameObject& pool = GameObject::Create("DoorGlows", &canvas);
    Stretch(pool);
    GameObject& glow = GameObject::Create("DoorGlow", &pool);
    RectTransform& rect = glow.AddComponent<RectTransform>();
    rect.sizeDelta = kGlowSize;
    CanvasGroup& group = glow.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    Animator& animator = glow.AddComponent<Animator>();
    animator.controller = "DoorGlow";
    StateVisibility& shown = glow.AddComponent<StateVisibility>();
    shown.anim = &animator;
    shown.group = &group;
    shown.state = "Shown";
    GameObject& light = GameObject::Create("Glow", &glow);
    Stretch(light);
    Image& image = light.AddComponent<Image>();
    image.sprite = "Glow";
    image.color = {1, 1, 1, kGlowAlpha};
    image.raycastTarget = false;
    UIFollowObject& follower = glow.AddComponent<UIFollowObject>();
    follower.rect = &rect;
    follower.animator = &animator;
    glow.AddComponent<DoorGlow>();
    ObjectPooler& pooler = pool.AddComponent<ObjectPooler>();
    pooler.pooledObject = &glow;
    pooler.pooledAmount = kDoorGlows;
    return pooler;
}

}  // namespace

CameraUI& BuildCameraUI(GameObject* parent) {
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("CameraUI", parent);
    Stretch(root);
    root.AddComponent<Canvas>().sortingOrder = kSortingOrder;
    CameraUI& ui = root.AddComponent<CameraUI>();
    ui.demoPopUp = &BuildLevelPopUp(root);
    ui.tapTargetPool = &BuildTapTargets(root);
    ui.doorGlows = &BuildDoorGlows(root);
    return ui;
}

}  // namespace trio
