/*
 * Runs the in-game messages one at a time, from the front of the queue. Update waits out the front
 * message's appear delay, shows it once, types it if it is a chat line, and after its dismissal
 * and dismiss delay lets MessageEndActions remove it and re-arm the timers for the next.
 * currentMessage is what is on the screen and is not always the front: when the next message has
 * no delay, the old one stays up until Update clears it just before showing the new one. Showing a
 * message, and closing the last one, also changes what the party may do, through ChangeMovement.
 */
#include "interface/MessageQueue.h"

#include <algorithm>
#include <cmath>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "interface/UIFollowObject.h"
#include "interface/UIMessage.h"
#include "services/AchievementManager.h"
#include "services/ColorManager.h"
#include "services/LanguageManager.h"
#include "services/ObjectPooler.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

using Types = UIMessage::MessageTypes;

// A chat line waits this long after it shows before it starts typing, and
// its reading time is this plus kReadingTimePerCharacter for each character.
constexpr float kTypingPause = 0.3f;
constexpr float kReadingTimePerCharacter = 0.15f;
// Every change of message holds moves and switches this long, so a tap
// meant for the last message does not also send a character.
constexpr float kPermissionHold = 0.25f;
// The chat line whose key unlocks the Woo achievement.
constexpr const char* kWooKey = "Woo";

}  // namespace

void MessageQueue::Describe(Fields& f) {
    f("popupAnim", popupAnim);
    f("chatWindow", chatWindow);
    f("hintText", hintText);
    f("collectableCountText", collectableCountText);
    f("chatBubblePool", chatBubblePool);
}

void MessageQueue::AddMessage(UIMessage& message) {
    const GameManager* game = GameManager::Instance();
    // With no GameManager, dialogue counts as on and chat lines are queued.
    const bool dialogue = !game || game->Dialogue();
    if (message.messageType != Types::Chat || dialogue) messages.emplace_back(&message);
    message.addedToMessageList = true;
}

// A message destroyed while queued (its level object gone) leaves the queue.
void MessageQueue::DropMissing() {
    std::erase_if(messages, [](const Ref<UIMessage>& message) { return !message; });
}

void MessageQueue::Update() {
    // This has to come first, because the code below dereferences messages.front() without testing
    // the reference.
    DropMissing();
    if (messages.empty()) return;
    if (owner_.inputPlayer && owner_.inputPlayer->GetButtonUp("UISubmit")) SkipButtonPressed();

    appearDelayTimer += Time::deltaTime();
    // The timer goes on growing while the message is up, so this check keeps passing until
    // MessageEndActions sets it back to zero. A delay of 0 passes on the first frame with any time
    // in it.
    if (appearDelayTimer <= messages.front()->appearDelay) return;
    // The flag lets this block run once for each front message; without it the message would be
    // shown again every frame and its typing would start over.
    if (appearDelaySetOnce) {
        appearDelaySetOnce = false;
        ClearCurrentMessage();
        ShowMessage();
    }
    if (typing) Type();

    UIMessage* current = currentMessage.get();
    if (!current) return;
    if (current->dismissAfterTime && Time::time() > popUpTime) current->dismiss = true;
    if (current->dismiss) {
        dismissDelayTimer += Time::deltaTime();
        // The delay counts from the frame dismiss is first seen, whether the player or the reading
        // time set it.
        if (dismissDelayTimer > current->dismissDelay) MessageEndActions();
    }
}

void MessageQueue::Type() {
    Text* chatText = ChatLine();
    if (!chatText) {
        // Ending the typing here also lets the next skip dismiss the message instead of trying to
        // complete a line that has no label.
        typing = false;
        return;
    }
    if (Time::time() <= typingPopUpDelay) {
        chatText->maxVisibleCharacters = 0;
        return;
    }
    // This is called on every frame that types, not once per line, so StartSoundEffect has to bear
    // repeated calls.
    if (UIMessage* current = currentMessage.get()) current->StartSoundEffect();
    wordRevealTimeElapsed += Time::deltaTime();
    // The count comes from the total time elapsed, so a slow frame reveals several characters at
    // once and the pace holds. After 0.5 s it is 0.5 * 25 = 12.5, rounded to the even 12.
    const int shown = math::RoundHalfToEven(wordRevealTimeElapsed * kCharactersPerSecond);
    if (shown >= messageCharacterCount) {
        chatText->maxVisibleCharacters = messageCharacterCount;
        typing = false;
    } else {
        chatText->maxVisibleCharacters = shown;
    }
}

// Showing.

void MessageQueue::ShowMessage() {
    // The queue must not be empty and its front must still exist; Update sees to both. Whatever
    // was on the screen has to be cleared before this, as currentMessage is overwritten.
    UIMessage& message = *messages.front();
    currentMessage = &message;
    if (popupAnim) popupAnim->SetBool("ShowPopup", true);
    switch (message.messageType) {
        case Types::Chat:
            ShowChatLine(message);
            break;
        case Types::Hint:
            ShowHint(message);
            break;
        case Types::Collectable:
            ShowCollectableCount();
            break;
        case Types::Tutorial:
            // A tutorial is drawn by its own overlay, so the pop-up raised above is lowered again.
            if (popupAnim) popupAnim->SetBool("ShowPopup", false);
            break;
    }
    message.SetOnScreen(true);
    ChangeMovement(message.canMovePlayersWhileActive, message.canSwitchPlayersWhileActive);
}

void MessageQueue::ShowChatLine(UIMessage& message) {
    PlayerManager* party = PlayerManager::Instance();
    const Player* speaker = party ? party->GetPlayer(message.player) : nullptr;
    // A bubble still held here was kept by ClearCurrentMessage for the same speaker, so the line
    // goes on under it and none is taken from the pool.
    if (!currentBubble)
        if (GameObject* bubble =
                ShowFollower(chatBubblePool.get(), speaker ? speaker->headJoint.get() : nullptr)) {
            // Showing restarts the bubble's animation, so "Active" is set after it.
            UIFollowObject* follower = bubble->GetComponent<UIFollowObject>();
            if (follower && follower->animator) follower->animator->SetBool(follower->animBoolName, true);
            currentBubble = bubble;
        }
    const ColorManager* colors = ColorManager::Instance();
    const PlayerColors* profiles = colors ? colors->Colors(message.player) : nullptr;
    const PlayerColors::ColorProfile* profile = profiles ? profiles->CurrentProfile() : nullptr;
    owner_.ShowSpeaker(profile ? profile->GUI : Color::White(), profile ? profile->profilePic : "");
    if (owner_.nameText) owner_.nameText->text = LocalizedText(PlayerKey(message.player));
    ShowOnly(chatWindow.get());

    typing = true;
    typingPopUpDelay = Time::time() + kTypingPause;
    currentChatText = LocalizedText(message.messageKey);
    if (message.messageKey == kWooKey)
        if (AchievementManager* achievements = AchievementManager::Instance())
            achievements->UnlockAchievement(AchievementTypes::Woo);
    if (Text* chatText = ChatLine()) {
        chatText->text = currentChatText;
        messageCharacterCount = chatText->characterCount();
        chatText->maxVisibleCharacters = 0;
    } else {
        messageCharacterCount = CountCodePoints(currentChatText);
    }
    // A line of 20 characters stays for 20 * 0.15 + 0.3 = 3.3 s. The pause and the typing take
    // about 0.3 + 20 / 25 = 1.1 s of that, leaving some 2.2 s to read it whole.
    popUpTime =
        Time::time() + static_cast<float>(messageCharacterCount) * kReadingTimePerCharacter + kTypingPause;
    wordRevealTimeElapsed = 0;
}

void MessageQueue::ShowHint(UIMessage& message) {
    ShowOnly(hintText ? &hintText->gameObject() : nullptr);
    if (!hintText) return;
    // Handing over the key lets the label be translated again if the language changes; the
    // fallback writes the text once in the present language.
    if (StringReplace* words = hintText->GetComponent<StringReplace>())
        words->ShowKey(message.messageKey);
    else
        hintText->text = LocalizedText(message.messageKey);
}

void MessageQueue::ShowCollectableCount() {
    ShowOnly(collectableCountText ? &collectableCountText->gameObject() : nullptr);
    const std::vector<bool>& flags = FoundCollectables();
    const auto found = std::count(flags.begin(), flags.end(), true);
    if (collectableCountText)
        collectableCountText->text =
            std::to_string(found) + "/" + std::to_string(flags.size()) + " " + LocalizedText(texts::kFound);
}

// The pop-up shows one of its panels: the chat window, the hint's or the count's label.
void MessageQueue::ShowOnly(GameObject* shown) {
    GameObject* panels[] = {chatWindow.get(), hintText ? &hintText->gameObject() : nullptr,
                            collectableCountText ? &collectableCountText->gameObject() : nullptr};
    // If shown is null, as when its label is missing, no panel matches and all of them are hidden.
    for (GameObject* panel : panels)
        if (panel) panel->SetActive(panel == shown);
}

// Taking messages off.

void MessageQueue::ClearCurrentMessage() {
    UIMessage* current = currentMessage.get();
    if (!current) return;
    UIMessage* next = nullptr;
    // The current message may still be at the front, when MessageEndActions calls this, or already
    // removed, when Update does. Looking for the first one that differs finds the follower in both
    // cases.
    for (const Ref<UIMessage>& queued : messages)
        if (queued.get() != current) {
            next = queued.get();
            break;
        }

    if (next) {
        current->StopSoundEffect();
        const bool sameSpeaker = next->messageType == Types::Chat && current->messageType == Types::Chat &&
                                 next->player == current->player;
        // For the same speaker only the message is taken off and currentBubble is kept: two lines
        // of player 1 share a bubble, while a line of player 2 after them gets a new one.
        if (!currentBubble || sameSpeaker) {
            current->SetOnScreen(false);
            currentMessage.reset();
            return;
        }
        HideBubble();
        return;
    }

    if (popupAnim) popupAnim->SetBool("ShowPopup", false);
    // The on-close permissions apply only when nothing follows. Otherwise the current message's
    // permissions last through any wait, until the next message sets its own.
    ChangeMovement(current->canMovePlayersOnClose, current->canSwitchPlayersOnClose);
    if (currentBubble) {
        HideBubble();
    } else {
        current->SetOnScreen(false);
        currentMessage.reset();
    }
}

// Besides the bubble, this takes the current message off the screen and clears currentMessage, so
// callers are done once it returns.
void MessageQueue::HideBubble() {
    if (GameObject* bubble = currentBubble.get())
        if (UIFollowObject* follower = bubble->GetComponent<UIFollowObject>()) follower->TurnOff();
    currentBubble.reset();
    if (UIMessage* current = currentMessage.get()) current->SetOnScreen(false);
    currentMessage.reset();
}

void MessageQueue::MessageEndActions() {
    UIMessage* current = currentMessage.get();
    if (popupAnim && current && current->messageType != Types::Tutorial) popupAnim->SetTrigger("NextPopup");
    if (messages.size() < 2) {
        ClearCurrentMessage();
    } else if (messages[1]->appearDelay > 0) {
        if (popupAnim) popupAnim->SetBool("ShowPopup", false);
        ClearCurrentMessage();
    }
    appearDelayTimer = 0;
    dismissDelayTimer = 0;
    appearDelaySetOnce = true;
    // The front is removed last, since the tests above count it as still queued and read the
    // follower as messages[1].
    if (!messages.empty()) messages.erase(messages.begin());
}

void MessageQueue::SkipButtonPressed() {
    if (messages.empty()) return;
    const CameraMaster* rig = CameraMaster::Instance();
    if (rig && rig->adjustingZoom) return;
    UIMessage* current = currentMessage.get();
    if (!current || current->messageType == Types::Tutorial) return;
    if (current->messageType == Types::Chat && typing) {
        // The first press completes the line and a second one dismisses it. popUpTime is not
        // touched, so a line that closes by itself still does so at its original time.
        if (Text* chatText = ChatLine()) chatText->maxVisibleCharacters = messageCharacterCount;
        typing = false;
        return;
    }
    messages.front()->dismiss = true;
}

// What the party may do.

void MessageQueue::ChangeMovement(bool move, Players canSwitch) {
    // The earlier change must be stopped first; still waiting, it would end later and could write
    // the previous message's permissions over the new ones.
    owner_.StopSequence(waitAndChange);
    waitAndChange = owner_.StartSequence(WaitAndChangeMovement(move, canSwitch));
}

Sequence MessageQueue::WaitAndChangeMovement(bool move, Players chat_canSwitchPlayers) {
    if (PlayerManager* party = PlayerManager::Instance()) {
        party->popup_canMovePlayers = false;
        party->popup_canSwitchPlayers = Players::None;
    }
    co_await Wait(kPermissionHold);
    // The manager is looked up again because it may have gone or been replaced during the wait.
    if (PlayerManager* party = PlayerManager::Instance()) {
        party->popup_canMovePlayers = move;
        party->popup_canSwitchPlayers = chat_canSwitchPlayers;
    }
}

// What the dump and the colour profiles read.

int MessageQueue::VisibleCharacters() const {
    const Text* chatText = ChatLine();
    if (!chatText) return 0;
    const int count = chatText->characterCount();
    // A negative limit means the label shows everything, so the full count is returned.
    return chatText->maxVisibleCharacters < 0 ? count : std::min(chatText->maxVisibleCharacters, count);
}

int MessageQueue::FirstMessageSpeaker() const {
    // The reference is tested because a message can be destroyed after the last DropMissing.
    const UIMessage* first = messages.empty() ? nullptr : messages.front().get();
    return first && first->messageType == Types::Chat ? first->player : 0;
}

Text* MessageQueue::ChatLine() const {
    return owner_.chatText.get();
}

}  // namespace trio
