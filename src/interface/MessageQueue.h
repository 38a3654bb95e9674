// MessageQueue: the in-game interface's queue of chat lines, hints,
// collectable counts and tutorial overlays — one shown at a time, chat lines
// typed out under a speech bubble over their speaker, each gating what the
// party may do while it shows.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace trio {

class Animator;
class CameraUI;
class GameObject;
class Text;
class UIMessage;
class ObjectPooler;
enum class Players : int;

// Run by CameraUI every frame after its menu keys. The first of `messages`
// is the one waiting or shown. The pop-up's animation (popupAnim, controller
// "MessagePopUp") takes the bool "ShowPopup" and the trigger "NextPopup"; each
// speech bubble of chatBubblePool is a UIFollowObject whose animation takes
// "Active".
class MessageQueue {
  public:
    // Chat lines type at this many characters a second.
    static constexpr float kCharactersPerSecond = 25;

    explicit MessageQueue(CameraUI& owner) : owner_(owner) {}
    MessageQueue(const MessageQueue&) = delete;
    MessageQueue& operator=(const MessageQueue&) = delete;

    std::vector<Ref<UIMessage>> messages;
    Ref<Animator> popupAnim;
    // The chat window (portrait, name, line); hidden for other messages.
    Ref<GameObject> chatWindow;
    // The pop-up's label of a hint, and of a collectable count ("2/3 found").
    Ref<Text> hintText;
    Ref<Text> collectableCountText;
    // The whole text of the chat line being typed.
    std::string currentChatText;
    Ref<ObjectPooler> chatBubblePool;
    // Where the tutorials' overlays are made.
    Ref<GameObject> tutorialOverlays;
    // Game time at which a message that closes by itself is dismissed.
    float popUpTime = 0;
    Ref<GameObject> currentBubble;
    bool typing = false;
    float appearDelayTimer = 0;
    float dismissDelayTimer = 0;
    bool appearDelaySetOnce = true;
    Ref<UIMessage> currentMessage;
    SequenceId waitAndChange = 0;
    // Game time at which a chat line starts typing.
    float typingPopUpDelay = 0;
    float wordRevealTimeElapsed = 0;
    int messageCharacterCount = 0;

    void Describe(Fields& f);

    // One frame of the queue: "UISubmit" released skips; the first message
    // shows once its appearDelay has passed; a chat line types; a message
    // past its reading time closes by itself; a dismissed one goes after its
    // dismissDelay and the next follows.
    void Update();
    // Appends the message, except a chat line while dialogue is off; either
    // way it counts as handed over.
    void AddMessage(UIMessage& message);
    // The player asks for the next message: a chat line still typing shows
    // whole; otherwise the message shown is dismissed. Nothing for a tutorial,
    // while a pinch zooms, or with nothing shown.
    void SkipButtonPressed();
    // The first queued message goes on the screen.
    void ShowMessage();
    // Takes the current message off the screen (the bubble stays up for the
    // same speaker's next line).
    void ClearCurrentMessage();
    // The current message has been dismissed and its delay has passed: it
    // leaves the queue.
    void MessageEndActions();
    // The characters of the chat line shown so far.
    int VisibleCharacters() const;
    // The speaker of the first queued message when it is a chat line; else 0.
    int FirstMessageSpeaker() const;
    // The chat window's line the chat lines type into: the interface's chatText.
    Text* ChatLine() const;

  private:
    void ShowChatLine(UIMessage& message);
    void ShowHint(UIMessage& message);
    void ShowCollectableCount();
    void Type();
    void HideBubble();
    void ShowOnly(GameObject* shown);
    // Moves and switches stop at once, and take the message's values 0.25 s later.
    void ChangeMovement(bool move, Players canSwitch);
    Sequence WaitAndChangeMovement(bool move, Players chat_canSwitchPlayers);
    void DropMissing();

    CameraUI& owner_;
};

}  // namespace trio
