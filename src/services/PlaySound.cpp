/*
 * Plays sounds through the audio manager in answer to a level start, menu events and animation
 * events. Each component looks the manager up at the moment it needs it and stays silent when
 * there is none. Only SoundEffectTrigger keeps a sound instance between calls, so its start and
 * stop handlers share audioPlaying to stay paired.
 */
#include "services/PlaySound.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"
#include "services/AudioManager.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

bool CursorInUse() {
    const CursorUse* cursor = CursorUse::Current();
    return cursor && cursor->CursorInUse();
}

}  // namespace

// PlaySound.

void PlaySound::Start() {
    const GameStatus* game = GameStatus::Current();
    const int checkpoint = game ? game->currentCheckpoint() : 0;
    // Without a game status the checkpoint counts as 0, so the line is still spoken.
    if (checkpoint != 0 && checkpoint != 1) {
        gameObject().SetActive(false);
        return;
    }
    StartSequence(Speak());
}

void PlaySound::Describe(Fields& f) {
    f("waitTime", waitTime);
    f("voiceClip", voiceClip);
    f("uiMessage", uiMessage);
}

Sequence PlaySound::Speak() {
    co_await Wait(waitTime);
    if (AudioManager* audio = AudioManager::Instance(); audio && !voiceClip.empty())
        audio->PlaySoundEffect(voiceClip);
    // The message is queued even when there is no voice clip or audio manager.
    if (InGameMessage* message = uiMessage.get()) message->AddToMessageList();
    gameObject().SetActive(false);
}

// PlayHighlightSound.

void PlayHighlightSound::Start() {
    // The listener holds a Ref rather than a bare pointer, because the button may outlive this
    // component; a click after that does nothing.
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener([self = Ref<PlayHighlightSound>(this)] {
            if (PlayHighlightSound* sound = self.get()) sound->OnClick();
        });
}

void PlayHighlightSound::OnSelect(BaseEventData&) {
    if (!gameObject().activeInHierarchy() || CursorInUse()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayUIArrowSound();
}

void PlayHighlightSound::OnClick() {
    if (!gameObject().activeInHierarchy()) return;
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayUIClickSound();
}

// SoundEffectTrigger.

void SoundEffectTrigger::OnEnable() {
    Animator* animator = GetComponent<Animator>();
    // One registration at a time: a second set of handlers would make each animation event arrive
    // twice.
    if (!animator || registeredOn_) return;
    registeredOn_ = animator;
    animator->AddEventHandler("StartSoundEffect", *this, &SoundEffectTrigger::StartSoundEffect);
    animator->AddEventHandler("StopSoundEffect", *this, &SoundEffectTrigger::StopSoundEffect);
}

void SoundEffectTrigger::OnDisable() {
    // Uses the animator remembered at registration, which may be gone by now. Clearing the Ref
    // lets the next OnEnable register again.
    if (Animator* animator = registeredOn_.get()) animator->RemoveEventHandlers(*this);
    registeredOn_.reset();
}

void SoundEffectTrigger::Describe(Fields& f) {
    f("soundEffect", soundEffect);
    f("impact", impact);
    f("hasEndParameter", hasEndParameter);
}

void SoundEffectTrigger::StartSoundEffect() {
    AudioManager* audio = AudioManager::Instance();
    if (!audio || !audio->allowSoundCalls || soundEffect.empty()) return;
    if (!hasEndParameter) {
        audio->PlaySoundEffect(soundEffect);
        return;
    }
    // A repeated start event, as from a looping clip, must not replace the instance that
    // StopSoundEffect still has to end.
    if (audioPlaying) return;
    soundEffectInstance = gameObject().engine().System<AudioSystem>().CreateInstance(soundEffect);
    // The position is set once, before the start; the sound does not follow an object that moves.
    soundEffectInstance.SetPosition(gameObject().position());
    soundEffectInstance.Start();
    audioPlaying = true;
}

void SoundEffectTrigger::StopSoundEffect() {
    AudioManager* audio = AudioManager::Instance();
    // One-shots never set audioPlaying, so a stop event for them ends here.
    if (!audio || !audio->allowSoundCalls || soundEffect.empty() || !audioPlaying) return;
    if (impact)
        soundEffectInstance.SetParameter("End", 1);
    else
        soundEffectInstance.Stop(StopMode::AllowFadeOut);
    audioPlaying = false;
    soundEffectInstance.Release();
}

void RegisterAudioComponents() {
    ComponentTypes::Register<AudioManager>("AudioManager");
    ComponentTypes::Register<PlaySound>("PlaySound");
    ComponentTypes::Register<PlayHighlightSound>("PlayHighlightSound");
    ComponentTypes::Register<SoundEffectTrigger>("SoundEffectTrigger");
}

}  // namespace trio
