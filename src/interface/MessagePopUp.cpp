/*
 * Builds the message pop-up in code and hands its parts to the CameraUI and its messageQueue,
 * which fill and drive them from then on. BuildMessagePopUp makes the panel with its chat window,
 * labels and button, then the bubble pool and the parent of the tutorial overlays.
 * MessagePopUpFade reads the animation's state in LateUpdate and turns it into opacity and pointer
 * blocking, so the queue has only animator parameters to set. BuildTutorialOverlay uses the parent
 * that BuildMessagePopUp stored, so it is best called after it.
 */
#include "interface/MessagePopUp.h"

#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "interface/CameraUI.h"
#include "interface/MenuWidgets.h"
#include "interface/TutorialMessage.h"
#include "interface/UIFollowObject.h"
#include "services/ObjectPooler.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// The pop-up across the bottom of the screen, above the bottom edge.
constexpr glm::vec2 kPopUpSize{760, 150};
constexpr float kPopUpBottom = 24;
constexpr glm::vec2 kPortraitSize{104, 104};
constexpr glm::vec2 kNextButton{140, 46};
// How far the pop-up fades in the middle of a change to the next message.
constexpr float kNextDip = 0.6f;
// A speech bubble over its speaker's head: its size, and how far above the
// head joint it floats (hundredths of the screen).
constexpr glm::vec2 kBubbleSize{64, 48};
constexpr glm::vec2 kBubbleOffset{0, 7};
// The queue holds one bubble at a time and lets go of it in HideBubble before taking another, so
// the second gives the next speaker a bubble while the last one is still turning off.
constexpr int kBubbles = 2;
// A tutorial's text across the top of the screen, below the level's title.
constexpr glm::vec2 kOverlaySize{900, 90};
constexpr float kOverlayTop = 120;

// How far the state has played, 0..1.
float Played(const Animator& anim) {
    // Without the clamp, a time past the state's end would take a falling fade below zero: at 1.2
    // it would give 1 - 1.2 = -0.2.
    return math::Clamp01(anim.GetCurrentStateInfo(0).normalizedTime);
}

// On object: its animation (controller) and the canvas group MessagePopUpFade
// fades by it; clear and taking no pointer hits until the animation shows it.
Animator& FadedByAnimation(GameObject& object, const char* controller) {
    CanvasGroup& group = object.AddComponent<CanvasGroup>();
    group.alpha = 0;
    group.blocksRaycasts = false;
    group.interactable = false;
    Animator& animator = object.AddComponent<Animator>();
    animator.controller = controller;
    // The fade needs both references; its LateUpdate returns at once while either is unset, which
    // would leave the object at the clear alpha given above.
    MessagePopUpFade& fade = object.AddComponent<MessagePopUpFade>();
    fade.anim = &animator;
    fade.group = &group;
    return animator;
}

void BuildChatWindow(GameObject& popUp, CameraUI& ui) {
    GameObject& window = GameObject::Create("ChatWindow", &popUp);
    Fill(window);
    GameObject& portrait = GameObject::Create("Portrait", &window);
    Place(portrait, {0, 0.5f}, {0, 0.5f}, {20, 0}, kPortraitSize);
    Image& picture = portrait.AddComponent<Image>();
    picture.sprite = "Portrait";
    picture.raycastTarget = false;
    ui.chatSprite = &picture;

    // The text column is what the portrait and the button leave free: it starts at 20 + 104 + 20 =
    // 144 and is 760 - 144 - 140 - 40 = 436 wide. Changing any of those sizes moves it along.
    const float textLeft = 20 + kPortraitSize.x + 20;
    const float textWidth = kPopUpSize.x - textLeft - kNextButton.x - 40;
    GameObject& name = GameObject::Create("Name", &window);
    Place(name, {0, 1}, {0, 1}, {textLeft, -14}, {textWidth, 30});
    Text& nameText = name.AddComponent<Text>();
    nameText.fontSize = 22;
    nameText.bold = true;
    nameText.raycastTarget = false;
    ui.nameText = &nameText;

    GameObject& line = GameObject::Create("Line", &window);
    // The line is 150 - 62 = 88 high and begins 48 below the top, so it ends 14 above the panel's
    // bottom edge, the same margin the name has at the top.
    Place(line, {0, 1}, {0, 1}, {textLeft, -48}, {textWidth, kPopUpSize.y - 62});
    Text& lineText = line.AddComponent<Text>();
    lineText.fontSize = 22;
    lineText.color = kMenuInk;
    lineText.raycastTarget = false;
    ui.chatText = &lineText;
    ui.messageQueue.chatWindow = &window;
}

Text& Label(GameObject& popUp, const char* name, std::string_view key) {
    // The label is centred in the space left of the button: moved left by half the button's width,
    // 70, and 760 - 140 - 60 = 560 wide.
    Text& text = KeyedLabel(popUp, name, key, 24, {-kNextButton.x * 0.5f, 0},
                            {kPopUpSize.x - kNextButton.x - 60, kPopUpSize.y - 30});
    text.bold = true;
    // The queue's ShowOnly turns the label on when its kind of message comes up.
    text.gameObject().SetActive(false);
    return text;
}

// A bubble over a speaker's head, hidden until a chat line takes it; its
// animation's end hands it back to the pool.
ObjectPooler& BuildChatBubbles(GameObject& canvas) {
    RectTransform& rect = FollowerTemplate(canvas, "ChatBubbles", "ChatBubble", kBubbleSize);
    GameObject& bubble = rect.gameObject();
    Animator& animator = FadedByAnimation(bubble, "ChatBubble");
    Image& face = bubble.AddComponent<Image>();
    face.sprite = "Bubble";
    face.color = kPanelFace;
    face.raycastTarget = false;
    GameObject& dots = GameObject::Create("Dots", &bubble);
    Fill(dots);
    Text& text = dots.AddComponent<Text>();
    text.text = "...";
    text.fontSize = 26;
    text.bold = true;
    text.alignment = TextAnchor::MiddleCenter;
    text.color = kMenuInk;
    text.raycastTarget = false;
    UIFollowObject& follower = bubble.AddComponent<UIFollowObject>();
    follower.rect = &rect;
    // ShowChatLine reaches the bubble's animation through this reference to set its bool.
    follower.animator = &animator;
    follower.offsetPosition = kBubbleOffset;
    follower.stayInSafeArea = true;
    return PoolFollowers(rect, kBubbles);
}

}  // namespace

void MessagePopUpFade::Describe(Fields& f) {
    f("anim", anim);
    f("group", group);
}

void MessagePopUpFade::LateUpdate() {
    if (!anim || !group) return;
    const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
    // States not named below, "Shown" among them, stay at full opacity.
    float alpha = 1;
    if (state.IsName("Hidden")) alpha = 0;
    if (state.IsName("Appear")) alpha = Played(*anim);
    // Half a sine wave gives a dip that begins and ends at full opacity: at the middle of the
    // state alpha is 1 - 0.6 = 0.4.
    if (state.IsName("Next")) alpha = 1 - kNextDip * std::sin(Played(*anim) * std::numbers::pi_v<float>);
    if (state.IsName("Disappear") || state.IsName("Hiding")) alpha = 1 - Played(*anim);
    group->alpha = alpha;
    // This goes by the state's name and not by alpha, so a tap in the middle of "Next" does not
    // reach the button even though the pop-up is still visible.
    const bool whole = state.IsName("Shown");
    group->blocksRaycasts = whole;
    group->interactable = whole;
}

void BuildMessagePopUp(GameObject& canvas, CameraUI& ui) {
    GameObject& popUp = Panel(canvas, "MessagePopUp", {0, 0}, kPopUpSize);
    Place(popUp, {0.5f, 0}, {0.5f, 0}, {0, kPopUpBottom}, kPopUpSize);
    // The queue sets "ShowPopup" and "NextPopup" on this animator, and the fade added with it
    // follows the states that result.
    ui.messageQueue.popupAnim = &FadedByAnimation(popUp, "MessagePopUp");

    BuildChatWindow(popUp, ui);
    Text& hint = Label(popUp, "Hint", "");
    // A hint's text follows the language while it shows.
    hint.gameObject().AddComponent<StringReplace>();
    ui.messageQueue.hintText = &hint;
    // Unlike the hint, this label gets no StringReplace, because ShowCollectableCount composes its
    // whole text itself.
    ui.messageQueue.collectableCountText = &Label(popUp, "CollectableCount", "");
    // The button belongs to the pop-up and not to the chat window, so it stays when ShowOnly hides
    // the window for a hint or a count.
    Button& next = MenuButton(popUp, "MessageNext", texts::kNextMessage, {0, 0}, kNextButton,
                              CallOn(ui, &CameraUI::SkipButtonPressed));
    Place(next.gameObject(), {1, 0}, {1, 0}, {-16, 16}, kNextButton);
    // Bubbles and overlays are made under the canvas, not under the pop-up, so the pop-up's canvas
    // group does not fade them with it.
    ui.messageQueue.chatBubblePool = &BuildChatBubbles(canvas);
    GameObject& overlays = GameObject::Create("TutorialOverlays", &canvas);
    Fill(overlays);
    ui.messageQueue.tutorialOverlays = &overlays;
}

TutorialMessage& TutorialText(GameObject& object, const std::string& key, float fontSize,
                              TextAnchor alignment) {
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.bold = true;
    text.alignment = alignment;
    text.raycastTarget = false;
    StringReplace& words = object.AddComponent<StringReplace>();
    words.key = key;
    words.useShadow = true;
    Animator& anim = object.AddComponent<Animator>();
    anim.controller = "TutorialMessage";
    TutorialMessage& message = object.AddComponent<TutorialMessage>();
    message.UITexts.emplace_back(&text);
    message.anim = &anim;
    return message;
}

TutorialMessage& BuildTutorialOverlay(CameraUI& ui, const std::string& key) {
    GameObject* parent = ui.messageQueue.tutorialOverlays.get();
    // With no overlay parent set, the overlay goes directly under the interface's own object.
    GameObject& overlay = GameObject::Create("Tutorial " + key, parent ? parent : &ui.gameObject());
    Place(overlay, {0.5f, 1}, {0.5f, 1}, {0, -kOverlayTop}, kOverlaySize);
    return TutorialText(overlay, key, 26, TextAnchor::MiddleCenter);
}

}  // namespace trio
