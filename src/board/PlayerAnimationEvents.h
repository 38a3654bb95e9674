// The body's animation companions: PlayerAnimationEvents (footsteps, sounds
// and the moments of a climb or lever pull that must meet the animation) and
// Footsteps (a positional footstep player).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class AudioManager;
class Player;

// On the object of the character's body animator. Its operations are the
// animation events placed in the body's animations, registered by name on that
// animator: "PlayLoseBalance", "PlayHop", "TriggerLever", "BoostedOn",
// "BoostedOff", "BoosterLockOff", "PlayFootstep", "PlaySoundEffect" (with the
// event path as its text) and "DisableButtonPress".
class PlayerAnimationEvents : public Component {
  public:
    Ref<Player> player;
    Ref<AudioManager> audioManager;
    std::string footstepStone;
    std::string footstepWood;
    std::string footstepSnow;
    std::string footstepLaser;
    std::string characterHit;
    std::string loseBalance;
    std::string hop;

    // Finds the character above the body and registers the events on the animator.
    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

    void PlayLoseBalance();
    // Plays hop three times in four.
    void PlayHop();
    // Pulls the lever that is the character's next tile, when it is not pulled yet.
    void TriggerLever();
    // The character lands on its booster (and the hit sounds), or gets off it.
    void BoostedOn();
    void BoostedOff();
    // Frees the tile the character stands on.
    void BoosterLockOff();
    // The footstep of the surface of the character's master tile; nothing without one or without its path.
    void PlayFootstep();
    void PlaySoundEffect(const std::string& effect);
    // Ends the door press of the character's animation ("DoorPress" = 0).
    void DisableButtonPress();

  private:
    void Play(const std::string& path);
    Ref<Animator> registeredOn_;
};

// Plays a footstep at its object, with the sound parameters "Wood" and "Stone"
// from the surface of the character's current tile. Registered as the
// animation event "PlayFootstepSound" on an animator of its own object.
class Footsteps : public Component {
  public:
    Ref<Player> myPlayer;
    std::string m_EventPath;
    float m_Wood = 0;
    float m_Stone = 0;

    void OnEnable() override;
    void OnDisable() override;
    void Describe(Fields& f) override;

    // Stone tiles sound as stone, every other surface as wood; nothing plays without an event path.
    void PlayFootstepSound();

  private:
    Ref<Animator> registeredOn_;
};

}  // namespace trio
