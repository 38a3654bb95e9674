// The small sound components: PlaySound (a voice line when a level starts),
// PlayHighlightSound (a menu control's navigation and click sounds) and
// SoundEffectTrigger (a sound an object's animation starts and stops).
#pragma once

#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "services/InGameMessage.h"

namespace trio {

class Animator;

// A scene object that speaks once when a level starts from its beginning (or
// its first checkpoint): after waitTime it plays voiceClip and queues its
// message, then disables itself. Entered at a later checkpoint it is disabled
// at once.
class PlaySound : public Component {
  public:
    float waitTime = 4;
    std::string voiceClip;
    Ref<InGameMessage> uiMessage;

    void Start() override;
    void Describe(Fields& f) override;

  private:
    Sequence Speak();
};

// On a menu control: its selection plays the menu's navigation sound (not while
// the gamepad's cursor is in use) and a click on its button the click sound.
class PlayHighlightSound : public Component, public ISelectHandler {
  public:
    // Adds the click sound to the button on the same object, if any.
    void Start() override;
    void OnSelect(BaseEventData& eventData) override;
    void OnClick();
};

// A sound started and stopped by an object's animation events
// "StartSoundEffect" and "StopSoundEffect". With hasEndParameter the sound
// runs until stopped: an impact sound is told to play out its end ("End" =
// 1), another fades out. Without it each start plays a one-shot.
class SoundEffectTrigger : public Component {
  public:
    std::string soundEffect;
    bool impact = true;
    bool hasEndParameter = true;
    EventInstance soundEffectInstance;
    bool audioPlaying = false;

    // Registers the two events on the object's animator.
    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

    void StartSoundEffect();
    void StopSoundEffect();

  private:
    Ref<Animator> registeredOn_;
};

// Names the sound components for content: AudioManager, PlaySound,
// PlayHighlightSound, SoundEffectTrigger.
void RegisterAudioComponents();

}  // namespace trio
