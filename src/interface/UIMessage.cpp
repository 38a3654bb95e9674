/*
 * Carries one message from the level to the interface's queue and switches what belongs with it:
 * overlay, arrows, the party's permissions and the sound. The sound methods share audioPlaying and
 * audioInstance, and destruction releases an instance that is still held.
 */
#include "interface/UIMessage.h"

#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "interface/TutorialMessage.h"
#include "mechanisms/BoostChainArrow.h"
#include "services/AudioManager.h"

namespace trio {

void UIMessage::Describe(Fields& f) {
    f("messageType", messageType);
    f("player", player);
    f("messageKey", messageKey);
    f("tutorialMessage", tutorialMessage);
    f("boostChainArrows", boostChainArrows);
    f("canMovePlayersWhileActive", canMovePlayersWhileActive);
    f("canMovePlayersOnClose", canMovePlayersOnClose);
    f("appearDelay", appearDelay);
    f("dismissAfterTime", dismissAfterTime);
    f("dismissDelay", dismissDelay);
    f("canSwitchPlayersWhileActive", canSwitchPlayersWhileActive);
    f("canSwitchPlayersOnClose", canSwitchPlayersOnClose);
    f("audioClip", audioClip);
}

void UIMessage::OnDestroy() {
    // Goes by the instance and not by allowSoundCalls, so a sound begun before sound calls were
    // turned off is released too.
    if (!audioInstance.IsValid()) return;
    audioInstance.Stop(StopMode::Immediate);
    audioInstance.Release();
}

void UIMessage::SetOnScreen(bool value) {
    onScreen = value;
    if (TutorialMessage* overlay = tutorialMessage.get()) {
        if (value)
            overlay->gameObject().SetActive(true);
        else
            overlay->Dismiss();
    }
    for (const Ref<BoostChainArrow>& arrow : boostChainArrows) {
        if (!arrow) continue;
        if (value)
            arrow->gameObject().SetActive(true);
        else
            arrow->Dismiss();
    }
}

void UIMessage::HoldPartyWhileShown(PlayerManager& party) {
    GameManager* game = GameManager::Instance();
    const bool dialogue = game && game->Dialogue();
    // A missing GameManager counts as dialogue off: a chat line then leaves the party and its own
    // delay alone. Other message types hold the party either way.
    if (messageType == MessageTypes::Chat && !dialogue) return;
    party.popup_canMovePlayers = canMovePlayersWhileActive;
    party.popup_canSwitchPlayers = canSwitchPlayersWhileActive;
    // Replaces whatever delay the level gave the message.
    appearDelay = 1;
}

void UIMessage::AddToMessageList() {
    if (CameraUI* ui = CameraUI::Instance())
        ui->AddMessage(*this);
    else
        addedToMessageList = true;
}

void UIMessage::StartSoundEffect() {
    const AudioManager* audio = AudioManager::Instance();
    // audioPlaying stays true after the sound has run out, until StopSoundEffect clears it. That
    // keeps a second call from overwriting audioInstance and losing the first instance unreleased.
    if (!audio || !audio->allowSoundCalls || audioClip.empty() || audioPlaying) return;
    audioInstance = gameObject().engine().System<AudioSystem>().CreateInstance(audioClip);
    audioInstance.Start();
    audioPlaying = true;
}

void UIMessage::StopSoundEffect() {
    const AudioManager* audio = AudioManager::Instance();
    if (!audio || !audio->allowSoundCalls || audioClip.empty() || !audioPlaying) return;
    audioInstance.Stop(StopMode::Immediate);
    audioPlaying = false;
    audioInstance.Release();
}

}  // namespace trio
