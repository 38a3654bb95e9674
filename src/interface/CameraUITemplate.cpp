// The in-game interface's template: its canvas with the collectables strip,
// the pocket menu and its pages, the pools of tap targets and door-pad glows,
// and the level pop-up (whose animation calls the level panel).
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputModule.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "interface/MenuWidgets.h"
#include "interface/MessagePopUp.h"
#include "interface/PocketMenu.h"
#include "interface/ScreenOverlay.h"
#include "interface/TutorialMessage.h"
#include "interface/UIFollowObject.h"
#include "services/ObjectPooler.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// Above the level, beneath the input dispatcher's cursor and overlay.
constexpr int kSortingOrder = 10;
// The size the interface is laid out for; other screens scale it.
constexpr glm::vec2 kReference{1280, 720};
// The strip's icons, from the top left beside the menu's button.
constexpr int kStripIcons = 8;
constexpr float kIconSize = 44;
constexpr float kIconStep = 54;
constexpr float kStripLeft = 190;
constexpr glm::vec2 kTapTargetSize{44, 44};
constexpr int kTapTargets = 3;
constexpr glm::vec2 kGlowSize{70, 70};
constexpr int kDoorGlows = 3;
// How strongly a glow shines over its pad's line.
constexpr float kGlowAlpha = 0.55f;

// One collectable's icon: hidden until its animation shows it; its gem fills once found.
UI_Collectable& BuildIcon(GameObject& strip, int index) {
    GameObject& icon = GameObject::Create("Collectable" + std::to_string(index), &strip);
    Place(icon, {0, 1}, {0, 1}, {kStripLeft + index * kIconStep, -20}, {kIconSize, kIconSize});
    Animator& anim = icon.AddComponent<Animator>();
    anim.controller = "UICollectable";
    ShowInState(icon, anim, "Shown");

    Image& backdrop = icon.AddComponent<Image>();
    backdrop.sprite = "Panel";
    backdrop.color = {kMenuInk.r, kMenuInk.g, kMenuInk.b, 0.55f};
    backdrop.raycastTarget = false;
    GameObject& gem = GameObject::Create("Gem", &icon);
    Place(gem, {0.5f, 0.5f}, {0, 0}, {kIconSize - 16, kIconSize - 16});
    Image& gemImage = gem.AddComponent<Image>();
    gemImage.sprite = "Gem";
    gemImage.raycastTarget = false;

    UI_Collectable& collectable = icon.AddComponent<UI_Collectable>();
    collectable.anim = &anim;
    collectable.gem = &gemImage;
    return collectable;
}

void BuildStrip(GameObject& canvas, CameraUI& ui) {
    GameObject& strip = GameObject::Create("CollectablesStrip", &canvas);
    Fill(strip);
    for (int i = 0; i < kStripIcons; ++i) ui.inGameCollectables.emplace_back(&BuildIcon(strip, i));
}

// A marker pinned over a point of the level, hidden until it is taken.
ObjectPooler& BuildTapTargets(GameObject& canvas) {
    RectTransform& rect = FollowerTemplate(canvas, "TapTargets", "TapTarget", kTapTargetSize);
    GameObject& marker = rect.gameObject();
    Image& image = marker.AddComponent<Image>();
    image.sprite = "TapTarget";
    image.color = {1, 1, 1, 0.75f};
    image.raycastTarget = false;
    marker.AddComponent<UIFollowObject>().rect = &rect;
    return PoolFollowers(rect, kTapTargets);
}

// A soft glow over a door pad's line while a character stands on the pad; its
// animation fades it out and hands it back to the pool.
ObjectPooler& BuildDoorGlows(GameObject& canvas) {
    RectTransform& rect = FollowerTemplate(canvas, "DoorGlows", "DoorGlow", kGlowSize);
    GameObject& glow = rect.gameObject();
    Animator& animator = glow.AddComponent<Animator>();
    animator.controller = "DoorGlow";
    ShowInState(glow, animator, "Shown");
    GameObject& light = GameObject::Create("Glow", &glow);
    Fill(light);
    Image& image = light.AddComponent<Image>();
    image.sprite = "Glow";
    image.color = {1, 1, 1, kGlowAlpha};
    image.raycastTarget = false;
    UIFollowObject& follower = glow.AddComponent<UIFollowObject>();
    follower.rect = &rect;
    follower.animator = &animator;
    glow.AddComponent<DoorGlow>();
    return PoolFollowers(rect, kDoorGlows);
}

// A panel of the pop-up, shown while its animation is on state: its page.
MenuPage& PopUpPanel(GameObject& popUp, Animator& anim, const char* name, const char* state, glm::vec2 size) {
    return ShowOnState(Panel(popUp, name, {0, 0}, size), anim, 0, state);
}

// The level pop-up: the fade its animation plays at a level's end and on the
// way out, the level's title, the booth's idle notice and its question
// before the next level. Its animation ends the level through the panel beside it.
Animator& BuildLevelPopUp(GameObject& canvas, CameraUI& ui) {
    GameObject& popUp = GameObject::Create("LevelPopUp", &canvas);
    Fill(popUp);
    Animator& animator = popUp.AddComponent<Animator>();
    animator.controller = "LevelPopUp";
    // The idle notice shows while the game is paused.
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    popUp.AddComponent<CameraLevelPanel>();

    GameObject& fade = GameObject::Create("Fade", &popUp);
    Fill(fade);
    Image& black = fade.AddComponent<Image>();
    black.color = {0.05f, 0.04f, 0.08f, 0};
    black.raycastTarget = false;
    StateFade& fading = fade.AddComponent<StateFade>();
    fading.anim = &animator;
    fading.image = &black;
    fading.fadeStates = {"FadeOut", "QuickFadeOut"};
    fading.opaqueStates = {"ConfirmNext", "NextLevel", "MainMenu", "RestartCheckpoint"};

    GameObject& title = PopUpPanel(popUp, animator, "Title", "Title", {640, 84}).gameObject();
    Place(title, {0.5f, 1}, {0.5f, 1}, {0, -24}, {640, 84});
    Text& name = KeyedLabel(title, "LevelName", texts::kLevelName, 40, {0, 0}, {600, 70});
    name.bold = true;

    GameObject& idle = PopUpPanel(popUp, animator, "IdleNotice", "ExpoTimeOut", {620, 220}).gameObject();
    KeyedLabel(idle, "Title", texts::kStillThere, 40, {0, 40}, {580, 60}).bold = true;
    KeyedLabel(idle, "Hint", texts::kTouchToContinue, 22, {0, -38}, {560, 70});

    MenuPage& page = PopUpPanel(popUp, animator, "NextLevelQuestion", "ConfirmNext", {600, 240});
    GameObject& question = page.gameObject();
    KeyedLabel(question, "Question", texts::kNextLevelQuestion, 28, {0, 46}, {540, 90}).bold = true;
    Button& yes = MenuButton(question, "Yes", texts::kYes, {-130, -60}, {220, 54},
                             CallOn(ui, &CameraUI::Demo_YesPressed));
    MenuButton(question, "No", texts::kNo, {130, -60}, {220, 54}, CallOn(ui, &CameraUI::Demo_NoPressed));
    page.firstSelected = {&yes};
    return animator;
}

}  // namespace

CameraUI& BuildCameraUI(GameObject* parent) {
    Engine& engine = Engine::Current();
    Engine::Construction construction(engine);
    // The menu's buttons answer the pointer, the keys and the gamepad through the scene's event system.
    if (!engine.FindObjectOfType<InputModule>(true))
        GameObject::Create("EventSystem").AddComponent<InputModule>();

    GameObject& root = GameObject::Create("CameraUI", parent);
    Fill(root);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = kSortingOrder;
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = kReference;
    canvas.matchWidthOrHeight = 0.5f;
    CameraUI& ui = root.AddComponent<CameraUI>();
    BuildStrip(root, ui);
    BuildPocketMenu(root, ui);
    BuildMessagePopUp(root, ui);
    ui.tapTargetPool = &BuildTapTargets(root);
    ui.doorGlows = &BuildDoorGlows(root);
    ui.demoPopUp = &BuildLevelPopUp(root, ui);
    return ui;
}

}  // namespace trio
