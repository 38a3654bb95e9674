// AudioManager: the game's sound service over the engine's sound middleware —
// one-shot effects, the songs playing, the three user volumes and the pause of
// in-game sound.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"

namespace trio {

// One instance for the whole game.
class AudioManager : public Component, public Singleton<AudioManager> {
  public:
    static constexpr std::string_view kMusicKey = "Music";
    static constexpr std::string_view kSoundFXKey = "SoundFX";
    static constexpr std::string_view kVoicesKey = "Voices";

    // A song started and not yet stopped.
    struct Song {
        EventInstance songEvent;
        std::string songName;
        bool completed = false;
    };

    // When false, nothing reaches the middleware; volumes are still stored.
    bool allowSoundCalls = true;
    float masterVolume = 1;
    // The first entry is the current song.
    std::vector<Song> songsPlaying;
    float musicVolume = 1;
    float soundFXVolume = 1;
    float voicesVolume = 1;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    // Reads the three stored volumes (voices fall back on the stored sound
    // effects) and sets the buses.
    void Start() override;
    void Describe(Fields& f) override;

    // Plays a one-shot event at the service's position; an unknown path plays nothing.
    void PlaySoundEffect(std::string_view path);
    // The same with one named parameter set before it starts; an unknown
    // parameter is logged by the middleware and the event plays unchanged.
    void PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue);

    float MusicVolume() const { return musicVolume; }
    float SoundFXVolume() const { return soundFXVolume; }
    float VoicesVolume() const { return voicesVolume; }
    // Each stores its volume (the sound effects also store the voices' volume)
    // and sets its buses. No clamping.
    void SetMusicVolume(float volume);
    void SetSoundFXVolume(float volume);
    void SetVoicesVolume(float volume);
    // Pausing holds the music, effects and voices buses and lets the test
    // buses sound at the set volumes; resuming silences the test buses (the
    // voices test bus keeps its volume in the main menu).
    void SetPauseInGameAudio(bool paused);
    // Stops every playing song (with its fade-out when fadeOut) and forgets them.
    void StopCurrentSong(bool fadeOut);

  private:
    void SetBusVolume(std::string_view path, float volume);
    void SetBusPaused(std::string_view path, bool paused);
};

}  // namespace trio
