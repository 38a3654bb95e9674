// The input dispatcher's template: its canvas with the screen fade, the
// gamepad cursor, the version and log labels, the achievement banner and the
// quality notice, and the layers taps are tested against.
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/InputHelper.h"
#include "interface/ScreenFade.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

// Draws above every other interface.
constexpr int kSortingOrder = 100;

GameObject& Child(const char* name, GameObject& parent) {
    GameObject& child = GameObject::Create(name, &parent);
    child.AddComponent<RectTransform>();
    return child;
}

Text& Label(GameObject& object, float size, TextAnchor alignment) {
    Text& text = object.AddComponent<Text>();
    text.fontSize = size;
    text.alignment = alignment;
    text.raycastTarget = false;
    return text;
}

// How far the corner texts keep from the screen's edges.
constexpr float kMargin = 8;

// Places a rectangle in one corner of its parent, kMargin in from its edges.
void Corner(GameObject& object, glm::vec2 corner, glm::vec2 size) {
    RectTransform& rect = *object.GetComponent<RectTransform>();
    rect.SetAnchors(corner);
    rect.pivot = corner;
    rect.sizeDelta = size;
    rect.anchoredPosition = (glm::vec2(1) - corner * 2.0f) * kMargin;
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

    GameObject& fade = Child("Fade", root);
    fade.GetComponent<RectTransform>()->Stretch();
    Image& fadeImage = fade.AddComponent<Image>();
    fadeImage.color = Color{0, 0, 0, 0};
    fadeImage.raycastTarget = false;
    Animator& fadeAnimator = fade.AddComponent<Animator>();
    fadeAnimator.controller = "ScreenFade";
    fadeAnimator.updateMode = AnimatorUpdateMode::UnscaledTime;
    ScreenFade& screenFade = fade.AddComponent<ScreenFade>();
    screenFade.anim = &fadeAnimator;
    screenFade.image = &fadeImage;
    input.FadeAnimator = &fadeAnimator;

    GameObject& cursor = Child("Cursor", root);
    cursor.GetComponent<RectTransform>()->sizeDelta = {28, 28};
    Image& cursorImage = cursor.AddComponent<Image>();
    cursorImage.sprite = "Cursor";
    cursorImage.raycastTarget = false;
    Animator& cursorAnimator = cursor.AddComponent<Animator>();
    cursorAnimator.controller = "Cursor";
    cursorAnimator.updateMode = AnimatorUpdateMode::UnscaledTime;
    input.objectToHide = &cursor;
    input.objectToMove = cursor.GetComponent<RectTransform>();
    input.animator = &cursorAnimator;

    GameObject& version = Child("Version", root);
    Corner(version, {0, 0}, {240, 32});
    input.versionText = &Label(version, 14, TextAnchor::LowerLeft);
    // Dim grey reads on the pale sky and the dark board alike.
    input.versionText->color = Color{0.35f, 0.33f, 0.38f, 0.8f};

    GameObject& log = Child("Log", root);
    Corner(log, {0, 1}, {640, 480});
    input.logText = &Label(log, 14, TextAnchor::UpperLeft);

    GameObject& banner = Child("AchievementBanner", root);
    Corner(banner, {0.5f, 1}, {560, 120});
    Animator& bannerAnimator = banner.AddComponent<Animator>();
    bannerAnimator.controller = "AchievementBanner";
    input.achievementAnimator = &bannerAnimator;
    CanvasGroup& bannerGroup = banner.AddComponent<CanvasGroup>();
    bannerGroup.alpha = 0;
    bannerGroup.blocksRaycasts = false;
    StateVisibility& bannerShown = banner.AddComponent<StateVisibility>();
    bannerShown.anim = &bannerAnimator;
    bannerShown.group = &bannerGroup;
    bannerShown.state = "Shown";
    GameObject& icon = Child("Image", banner);
    Corner(icon, {0, 0.5f}, {96, 96});
    Image& iconImage = icon.AddComponent<Image>();
    iconImage.raycastTarget = false;
    input.selectedAchievementImage = &iconImage;
    GameObject& number = Child("Number", banner);
    Corner(number, {1, 1}, {80, 40});
    input.selectedAchievementNumber = &Label(number, 18, TextAnchor::UpperRight);
    GameObject& name = Child("Name", banner);
    Corner(name, {0.5f, 1}, {340, 40});
    Label(name, 22, TextAnchor::UpperCenter).bold = true;
    input.selectedAchievementName = &name.AddComponent<StringReplace>();
    GameObject& info = Child("Info", banner);
    Corner(info, {0.5f, 0}, {340, 64});
    Label(info, 16, TextAnchor::LowerCenter);
    input.selectedAchievementInfo = &info.AddComponent<StringReplace>();

    GameObject& notice = Child("QualityNotice", root);
    Corner(notice, {0.5f, 0.5f}, {600, 80});
    Label(notice, 20, TextAnchor::MiddleCenter).text = "Graphics quality lowered for a smoother game";
    notice.SetActive(false);
    input.qualityNotice = &notice;
    return root;
}

}  // namespace trio
