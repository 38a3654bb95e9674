// UIMessage: a chat line, hint, collectable count or tutorial placed in a
// level and handed to the in-game interface's message queue.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "board/PlayerManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "mechanisms/Checkpoint.h"

namespace trio {

class BoostChainArrow;
class TutorialMessage;

// What to show and what the party may do while it shows. The queue in
// CameraUI shows one message at a time.
class UIMessage : public CheckpointMessage {
  public:
    enum class MessageTypes { Chat = 0, Hint = 1, Collectable = 2, Tutorial = 4 };

    bool onScreen = false;
    MessageTypes messageType = MessageTypes::Chat;
    // The speaking character (1 to 3) of a chat line.
    int player = 1;
    // The localisation key of the text.
    std::string messageKey;
    // An overlay shown with the message (a tutorial's text); optional.
    Ref<TutorialMessage> tutorialMessage;
    // Hint arrows shown with the message.
    std::vector<Ref<BoostChainArrow>> boostChainArrows;
    bool canMovePlayersWhileActive = false;
    bool canMovePlayersOnClose = true;
    // Seconds before the message shows once it is first in the queue.
    float appearDelay = 0;
    bool dismissAfterTime = false;
    bool dismiss = false;
    float dismissDelay = 0;
    Players canSwitchPlayersWhileActive = Players::All;
    Players canSwitchPlayersOnClose = Players::All;
    bool addedToMessageList = false;
    // The sound event played while a chat line types (may be empty), and its instance.
    std::string audioClip;
    EventInstance audioInstance;
    bool audioPlaying = false;

    void Describe(Fields& f) override;
    // A sound still playing stops at once.
    void OnDestroy() override;

    bool OnScreen() const { return onScreen; }
    // The queue puts the message on the screen (true), which shows its overlay
    // and arrows, or takes it off, which dismisses them.
    void SetOnScreen(bool value);
    // A chat line holds the party only with dialogue on.
    void HoldPartyWhileShown(PlayerManager& party) override;
    // Hands the message to the in-game interface's queue; without an interface
    // it is only marked as handed over.
    void AddToMessageList() override;
    // Starts the message's sound once (nothing while sound calls are off or
    // without a sound); StopSoundEffect stops it at once.
    virtual void StartSoundEffect();
    virtual void StopSoundEffect();
};

template <>
struct EnumNames<UIMessage::MessageTypes> {
    using T = UIMessage::MessageTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Chat, "Chat"}, {T::Hint, "Hint"}, {T::Collectable, "Collectable"}, {T::Tutorial, "Tutorial"}};
};

}  // namespace trio
