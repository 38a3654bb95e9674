/*
 * Builds the overlay's objects in code and drives them at run time. BuildScreenOverlay creates the
 * objects and fills the ScreenOverlay's references; later calls set animator triggers and label
 * texts, and ScreenFade and StateVisibility turn the animators' current states into alpha in
 * LateUpdate. Queued unlocks wait in pendingAchievements, which a single running sequence empties
 * at the banner's pace. Awake registers lookups through the InputHelper instead of fixed pointers,
 * so a caller gets whichever overlay the dispatcher holds at that moment.
 */
#include "interface/ScreenOverlay.h"

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/InputHelper.h"
#include "interface/MenuWidgets.h"
#include "services/AchievementIcon.h"
#include "services/AchievementManager.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// How long the quality notice stays on screen.
constexpr float kQualityNoticeTime = 6.0f;
// How far the corner texts keep from the screen's edges.
constexpr float kMargin = 8;
// The banner's state while it is on screen.
constexpr const char* kBannerShown = "Shown";

// Adds the RectTransform at once because Corner and the Stretch calls dereference it without a
// check.
GameObject& Child(const char* name, GameObject& parent) {
    GameObject& child = GameObject::Create(name, &parent);
    child.AddComponent<RectTransform>();
    return child;
}

// Labels are no raycast targets: InputHelper::PressOnInterface takes a hit from the event system
// as a press on the interface, so a label that took hits would swallow presses meant for the
// board.
Text& Label(GameObject& object, float size, TextAnchor alignment) {
    Text& text = object.AddComponent<Text>();
    text.fontSize = size;
    text.alignment = alignment;
    text.raycastTarget = false;
    return text;
}

// Places a rectangle in one corner of its parent, kMargin in from its edges.
void Corner(GameObject& object, glm::vec2 corner, glm::vec2 size) {
    RectTransform& rect = *object.GetComponent<RectTransform>();
    // With anchors and pivot at the same point, the rectangle's own corner is pinned to the
    // parent's and sizeDelta is its full size.
    rect.SetAnchors(corner);
    rect.pivot = corner;
    rect.sizeDelta = size;
    // The factor 1 - 2 * corner is 1 at 0, 0 at 0.5 and -1 at 1, so the margin points inward on
    // each axis: corner {0, 1} gives {8, -8} and {0.5, 1} gives {0, -8}.
    rect.anchoredPosition = (glm::vec2(1) - corner * 2.0f) * kMargin;
}

}  // namespace

// The overlay.

void ScreenOverlay::Describe(Fields& f) {
    f("FadeAnimator", FadeAnimator);
    f("achievementAnimator", achievementAnimator);
    f("selectedAchievementImage", selectedAchievementImage);
    f("selectedAchievementName", selectedAchievementName);
    f("selectedAchievementInfo", selectedAchievementInfo);
    f("selectedAchievementNumber", selectedAchievementNumber);
    f("versionText", versionText);
    f("logText", logText);
    f("qualityNotice", qualityNotice);
}

void ScreenOverlay::Awake() {
    // Both lookups run when the service asks, not here, and give null while there is no
    // InputHelper or it holds no overlay.
    AchievementDisplay::Provide([]() -> AchievementDisplay* {
        InputHelper* input = InputHelper::Instance();
        return input ? input->overlay.get() : nullptr;
    });
    SceneFade::Provide([]() -> SceneFade* {
        InputHelper* input = InputHelper::Instance();
        return input ? input->overlay.get() : nullptr;
    });
}

void ScreenOverlay::Start() {
    if (versionText) versionText->text = std::string("v") + TRIO_VERSION;
    if (logText) logText->text.clear();
}

void ScreenOverlay::RebindFade() {
    if (FadeAnimator) FadeAnimator->Rebind();
}

void ScreenOverlay::Fade(std::string_view trigger) {
    if (FadeAnimator) FadeAnimator->SetTrigger(trigger);
}

void ScreenOverlay::Log(std::string_view text) {
    // The break comes before the text, so the label's first line stays empty: logging "a" and then
    // "b" leaves "\na\nb".
    if (logText) logText->text += "\n" + std::string(text);
}

void ScreenOverlay::ShowAchievementUnlock(int ID) {
    if (ID < 0 || ID >= AchievementManager::kCount) {
        // Log needs its namespace here, since the plain name means the member function that writes
        // to the label.
        trio::Log::Line("Achievement not found");
        return;
    }
    AchievementManager* achievements = AchievementManager::Instance();
    // The list's size is checked apart from kCount: with a shorter list the image keeps its
    // previous sprite while the number and texts still change.
    if (achievements && selectedAchievementImage && ID < static_cast<int>(achievements->Achievements.size()))
        selectedAchievementImage->sprite = achievements->Achievements[static_cast<size_t>(ID)].Sprite;
    // IDs count from 0 but the banner counts from 1, so ID 0 reads "1".
    if (selectedAchievementNumber) selectedAchievementNumber->text = std::to_string(ID + 1);

    if (selectedAchievementName) selectedAchievementName->ShowKey(AchievementKey(ID, "_name"));
    if (selectedAchievementInfo) selectedAchievementInfo->ShowKey(AchievementKey(ID, "_info"));
    // Triggered last, so the contents are in place before the banner starts to appear.
    if (achievementAnimator) achievementAnimator->SetTrigger("Collect");
}

// Starts a sequence only when none is running; a running one meets the new entry when its loop
// tests the queue again. Two at once would overwrite each other's banner.
void ScreenOverlay::QueueAchievementUnlock(int ID) {
    pendingAchievements.push_back(ID);
    if (!IsRunning(pendingSequence_)) pendingSequence_ = StartSequence(ShowPendingAchievements());
}

Sequence ScreenOverlay::ShowPendingAchievements() {
    while (!pendingAchievements.empty()) {
        // The ID is copied out and removed before any wait, so no reference into the vector is
        // held while QueueAchievementUnlock may append to it.
        const int ID = pendingAchievements.front();
        pendingAchievements.erase(pendingAchievements.begin());
        ShowAchievementUnlock(ID);
        Ref<Animator> banner = achievementAnimator;
        // Without a valid animator there is no state to wait for, so the loop goes straight on to
        // the next entry.
        if (!banner || !banner->isValid()) continue;
        auto shown = [banner] { return banner && banner->GetCurrentStateInfo(0).IsName(kBannerShown); };
        // The trigger alone does not mean the state has been entered. Without this first wait, the
        // one below could find the banner "not shown" before it ever appeared and let the next
        // unlock replace this one.
        co_await Until(shown);
        // Leaving the state is not enough: the transition out must also have ended, so the next
        // trigger meets a banner at rest. A banner that no longer exists ends this wait too.
        co_await Until([banner, shown] { return !banner || (!shown() && !banner->IsInTransition(0)); });
    }
}

void ScreenOverlay::IssueQualityNotice() {
    if (!qualityNotice) return;
    qualityNotice->SetActive(true);
    StartSequence(WaitAndDisableObject(kQualityNoticeTime, qualityNotice));
}

// The Ref is taken by value, so the sequence keeps its own copy across the wait, and it is tested
// afterwards because the object may be gone by then.
Sequence ScreenOverlay::WaitAndDisableObject(float waitTime, Ref<GameObject> target) {
    co_await Wait(waitTime);
    if (target) target->SetActive(false);
}

void ScreenOverlay::DisableObject(GameObject* /*target*/) {
    if (qualityNotice) qualityNotice->SetActive(false);
}

// Overlays that follow their animator.

void ScreenFade::Describe(Fields& f) {
    f("anim", anim);
    f("image", image);
}

void ScreenFade::LateUpdate() {
    if (!anim || !image) return;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    // Progress is the alpha of a running fade: 0.4 of the state gives 0.4, and 1.7 is clamped to
    // 1. The two resting states are set outright below, since their own playing time says nothing
    // about the fade; "Clear" would otherwise darken as it played.
    float alpha = math::Clamp01(state.normalizedTime);
    if (state.IsName("Clear")) alpha = 0;
    if (state.IsName("Faded")) alpha = 1;
    image->color.a = alpha;
}

void StateVisibility::Describe(Fields& f) {
    f("anim", anim);
    f("group", group);
    f("state", state);
}

void StateVisibility::LateUpdate() {
    if (!anim || !group) return;
    const bool shown = anim->GetCurrentStateInfo(0).IsName(state);
    group->alpha = shown ? 1.0f : 0.0f;
    // Tied to visibility because alpha 0 alone would leave an unseen group catching presses.
    group->blocksRaycasts = shown;
}

StateVisibility& ShowInState(GameObject& object, Animator& anim, const std::string& state) {
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    // Hidden by hand, so the object does not show before the first LateUpdate has read the
    // animator.
    group.alpha = 0;
    group.blocksRaycasts = false;
    StateVisibility& shown = object.AddComponent<StateVisibility>();
    shown.anim = &anim;
    shown.group = &group;
    shown.state = state;
    return shown;
}

// The template.

namespace {

Ref<Animator> BuildFade(GameObject& canvas) {
    GameObject& fade = Child("Fade", canvas);
    // Moved ahead of its siblings to lie beneath them, so the labels, banner and notice remain
    // visible over a faded screen.
    fade.SetAsFirstSibling();
    fade.GetComponent<RectTransform>()->Stretch();
    Image& image = fade.AddComponent<Image>();
    image.color = Color{0, 0, 0, 0};
    // The image covers the whole canvas and would otherwise take every press, even while fully
    // transparent.
    image.raycastTarget = false;
    Animator& animator = fade.AddComponent<Animator>();
    animator.controller = "ScreenFade";
    // Unscaled time lets a fade go on while the game's time scale is 0.
    animator.updateMode = AnimatorUpdateMode::UnscaledTime;
    ScreenFade& screenFade = fade.AddComponent<ScreenFade>();
    screenFade.anim = &animator;
    screenFade.image = &image;
    return &animator;
}

void BuildLabels(GameObject& canvas, ScreenOverlay& overlay) {
    GameObject& version = Child("Version", canvas);
    Corner(version, {0, 0}, {240, 32});
    overlay.versionText = &Label(version, 14, TextAnchor::LowerLeft);
    // Dim grey reads on the pale sky and the dark board alike.
    overlay.versionText->color = Color{0.35f, 0.33f, 0.38f, 0.8f};

    GameObject& log = Child("Log", canvas);
    Corner(log, {0, 1}, {640, 480});
    overlay.logText = &Label(log, 14, TextAnchor::UpperLeft);
}

void BuildAchievementBanner(GameObject& canvas, ScreenOverlay& overlay) {
    GameObject& banner = Child("AchievementBanner", canvas);
    Corner(banner, {0.5f, 1}, {560, 120});
    Animator& animator = banner.AddComponent<Animator>();
    animator.controller = "AchievementBanner";
    overlay.achievementAnimator = &animator;
    // Placed on the banner's root, so one canvas group shows and hides the panel, the emblem and
    // all three texts together.
    ShowInState(banner, animator, kBannerShown);

    GameObject& panel = Child("Panel", banner);
    panel.GetComponent<RectTransform>()->Stretch();
    Image& backdrop = panel.AddComponent<Image>();
    backdrop.sprite = "Panel";
    backdrop.color = Color{0.99f, 0.96f, 0.90f, 0.95f};
    backdrop.raycastTarget = false;

    GameObject& icon = Child("Image", banner);
    Corner(icon, {0, 0.5f}, {96, 96});
    Image& iconImage = icon.AddComponent<Image>();
    iconImage.raycastTarget = false;
    icon.AddComponent<AchievementEmblem>().image = &iconImage;
    overlay.selectedAchievementImage = &iconImage;
    // The words sit right of the emblem, in the game's ink.
    const Color& ink = kMenuInk;
    GameObject& number = Child("Number", banner);
    Corner(number, {1, 1}, {80, 40});
    overlay.selectedAchievementNumber = &Label(number, 18, TextAnchor::UpperRight);
    overlay.selectedAchievementNumber->color = Color{ink.r, ink.g, ink.b, 0.6f};
    GameObject& name = Child("Name", banner);
    Corner(name, {1, 1}, {400, 40});
    // Corner leaves x at -8 and this makes it -48, so the 400 wide name spans 112 to 512 of the
    // 560 wide banner. That lines its left edge up with the description (112 to 552) and keeps it
    // right of the emblem, which ends at 104.
    name.GetComponent<RectTransform>()->anchoredPosition.x -= 40;
    Text& nameLabel = Label(name, 22, TextAnchor::UpperLeft);
    nameLabel.bold = true;
    nameLabel.color = ink;
    overlay.selectedAchievementName = &name.AddComponent<StringReplace>();
    GameObject& info = Child("Info", banner);
    Corner(info, {1, 0}, {440, 56});
    Label(info, 16, TextAnchor::UpperLeft).color = ink;
    overlay.selectedAchievementInfo = &info.AddComponent<StringReplace>();
}

Ref<GameObject> BuildQualityNotice(GameObject& canvas) {
    GameObject& notice = Child("QualityNotice", canvas);
    Corner(notice, {0.5f, 0.5f}, {600, 80});
    Label(notice, 20, TextAnchor::MiddleCenter);
    // The key is fixed here, so IssueQualityNotice only has to activate the object.
    notice.AddComponent<StringReplace>().key = texts::kQualityLowered;
    notice.SetActive(false);
    return &notice;
}

}  // namespace

ScreenOverlay& BuildScreenOverlay(GameObject& canvas) {
    // Lives until the return, so the whole template is built within one Construction.
    Engine::Construction construction(Engine::Current());
    ScreenOverlay& overlay = canvas.AddComponent<ScreenOverlay>();
    overlay.FadeAnimator = BuildFade(canvas);
    BuildLabels(canvas, overlay);
    BuildAchievementBanner(canvas, overlay);
    overlay.qualityNotice = BuildQualityNotice(canvas);
    return overlay;
}

}  // namespace trio
