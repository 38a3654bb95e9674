// AudioManager: the game's sound service over the engine's sound middleware —
// one-shot effects (at the service or at a place in the world), the menu sounds
// with their shared limiter, the songs playing and the parameters that follow
// the player's progress, the three user volumes and the pause of in-game sound.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Injected.h"
#include "engine/core/Singleton.h"

namespace trio {

// Whether the gamepad's cursor is in use. The input dispatcher (interface/, a
// layer above) provides it; without one the cursor is not in use.
class CursorUse : public Injected<CursorUse> {
  public:
    virtual bool CursorInUse() const = 0;

  protected:
    ~CursorUse() = default;
};

// One instance for the whole game. Every call that would reach the middleware
// does nothing while allowSoundCalls is false (volumes are still stored), and
// calls on a song whose event the bank does not know do nothing either.
class AudioManager : public Component, public Singleton<AudioManager> {
  public:
    static constexpr std::string_view kMusicKey = "Music";
    static constexpr std::string_view kSoundFXKey = "SoundFX";
    static constexpr std::string_view kVoicesKey = "Voices";

    static constexpr std::string_view kBusMaster = "bus:/Master";
    static constexpr std::string_view kBusSFX = "bus:/Master/SFX";
    static constexpr std::string_view kBusUISFX = "bus:/Master/UI-SFX";
    static constexpr std::string_view kBusMusic = "bus:/Master/Music";
    static constexpr std::string_view kBusMusicTest = "bus:/Master/MusicTest";
    static constexpr std::string_view kBusVoices = "bus:/Master/Voices-SFX";
    static constexpr std::string_view kBusVoicesTest = "bus:/Master/VoicesTest-SFX";

    // The song parameters.
    static constexpr std::string_view kLayer = "Layer";
    static constexpr std::string_view kSolve = "Solve";
    static constexpr std::string_view kEnding = "Ending";
    static constexpr std::string_view kEnv = "Env";
    static constexpr std::string_view kEnvRotate = "Env_Rotate";

    // Menu sounds closer together than this (real time) play once.
    static constexpr float kMenuSoundInterval = 0.15f;
    // How long an "Env" or "Env_Rotate" pulse holds its value before going back to 0.
    static constexpr float kPulseTime = 0.05f;

    // A song started and not yet stopped.
    struct Song {
        EventInstance songEvent;
        std::string songName;
        // The level's door was unlocked while it played.
        bool completed = false;
    };

    bool allowSoundCalls = true;
    // The songs of the story scenes and the menu's sounds (scene values).
    std::string IntroMusic = "event:/Music/Intro";
    std::string OutroMusic = "event:/Music/Outro";
    std::string CreditMusic = "event:/Music/Credits";
    std::string GoldMusic = "event:/Music/Gold";
    std::string UIArrowSound = "event:/SFX/UI/Arrow";
    std::string UIClickSound = "event:/SFX/UI/Click";
    float masterVolume = 1;
    // Unscaled time before which a menu sound stays silent.
    float nextAllowableUISoundTime = 0;
    // The last two values sent to "Env" and to "Env_Rotate".
    int32_t envLayer = 0;
    int32_t envLayerPrevious = 0;
    int32_t envSimpleLayer = 0;
    int32_t envSimpleLayerPrevious = 0;
    // The first entry is the current song.
    std::vector<Song> songsPlaying;
    float musicVolume = 1;
    float soundFXVolume = 1;
    float voicesVolume = 1;

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    // Reads the three stored volumes (voices fall back on the stored sound
    // effects), sets the buses and clears the environment trackers.
    void Start() override;
    // Holds every sound while the window has lost the focus.
    void Update() override;
    void Describe(Fields& f) override;

    // One-shot events: each is made, placed, started and released at once (it
    // frees itself when it ends). At the service's position, at a place in the
    // world, or at the service with one named parameter set before it starts
    // (an unknown parameter is logged by the middleware and changes nothing).
    // An empty or unknown path plays nothing.
    void PlaySoundEffect(std::string_view path);
    void PlaySoundEffect(std::string_view path, const glm::vec3& worldPosition);
    void PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue);
    // The menu's navigation and click sounds; the two share one limiter.
    void PlayUIArrowSound();
    void PlayUIClickSound();

    // Starts the song `name` with "Layer" and "Solve" set, as the current song
    // when no other plays.
    void StartSong(std::string_view name, int layer, int solve);
    // Stops every playing song (with its fade-out when fadeOut) and forgets them.
    void StopCurrentSong(bool fadeOut);
    // Marks every playing song completed: the level's door has been unlocked.
    void MarkSongComplete();
    // A level has started: its song plays from the layer its checkpoint calls
    // for, or the song playing goes on when it is the level's own, not
    // completed, and at the stage asked for. Nothing without a progress store.
    void LevelStartActions();
    // Another scene has started: with no song playing, the main menu plays the
    // song of the first unfinished level and the story scenes their own.
    void NonLevelActions();
    // A level was chosen in the menu: the song playing fades out when that
    // level has another.
    void LevelButtonPressed(int world, int level);
    // The song playing first; none when no song plays.
    Song* CurrentSong();

    // The current song's "Layer", clamped to 0..1; nothing without a song.
    void SetMusicLayer(int layer);
    // The current song's "Ending": 1 the door opens, 2 it is unlocked.
    void SetEndingLayer(int ending);
    // Pulses "Env" (or "Env_Rotate") to the value, negative values as 0, and
    // remembers it and the value before.
    void SetEnvLayer(int value);
    void SetEnvSimpleLayer(int value);
    // A whole number in [randomStart, randomEnd) that differs from the last
    // value (and from the one before, when the range holds more than two),
    // pulsed as SetEnvLayer (or SetEnvSimpleLayer) does.
    void RandomEnvLayer(int randomStart, int randomEnd);
    void RandomEnvSimpleLayer(int randomStart, int randomEnd);
    // Sets the current song's parameter, and 0.05 s later sets the song current
    // then back to 0. Nothing without a song.
    Sequence SetParamAndReset(std::string parameter, float value);

    float MusicVolume() const { return musicVolume; }
    float SoundFXVolume() const { return soundFXVolume; }
    float VoicesVolume() const { return voicesVolume; }
    // Each stores its volume (the sound effects also store the voices' volume)
    // and sets its buses. No clamping.
    void SetMusicVolume(float volume);
    void SetSoundFXVolume(float volume);
    void SetVoicesVolume(float volume);
    bool PauseInGameAudio() const { return pauseInGameAudio_; }
    // Pausing holds the music, effects and voices buses and lets the test
    // buses sound at the set volumes; resuming silences the test buses (the
    // voices test bus keeps its volume in the main menu).
    void SetPauseInGameAudio(bool paused);
    // Every sound stands still because the window has lost the focus.
    bool FocusHeld() const { return focusHeld_; }

  private:
    AudioSystem& Audio() const;
    void SetBusVolume(std::string_view path, float volume);
    void SetBusPaused(std::string_view path, bool paused);
    // The pulse of SetEnvLayer and SetEnvSimpleLayer, with its two trackers.
    void PulseEnv(std::string_view parameter, int value, int32_t& last, int32_t& previous);
    void RandomEnv(std::string_view parameter, int randomStart, int randomEnd, int32_t& last,
                   int32_t& previous);
    // Plays a menu sound unless another played less than kMenuSoundInterval ago.
    void PlayLimited(std::string_view path);

    bool pauseInGameAudio_ = false;
    bool focusHeld_ = false;
};

// One-shot sound effects at the running audio manager, as its PlaySoundEffect
// plays them; nothing when none runs.
void PlaySoundEffect(std::string_view path);
void PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue);

}  // namespace trio
