#include "services/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/store/PlayerPrefs.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

constexpr std::string_view kBusMaster = "bus:/Master";
constexpr std::string_view kBusSFX = "bus:/Master/SFX";
constexpr std::string_view kBusUISFX = "bus:/Master/UI-SFX";
constexpr std::string_view kBusMusic = "bus:/Master/Music";
constexpr std::string_view kBusMusicTest = "bus:/Master/MusicTest";
constexpr std::string_view kBusVoices = "bus:/Master/Voices-SFX";
constexpr std::string_view kBusVoicesTest = "bus:/Master/VoicesTest-SFX";

}  // namespace

void AudioManager::Awake() {
    ClaimSingleton();
}

void AudioManager::Start() {
    const bool voicesFromEffects = PlayerPrefs::HasKey(kSoundFXKey) && !PlayerPrefs::HasKey(kVoicesKey);
    voicesVolume = PlayerPrefs::GetFloat(voicesFromEffects ? kSoundFXKey : kVoicesKey, 1.0f);
    soundFXVolume = PlayerPrefs::GetFloat(kSoundFXKey, 1.0f);
    musicVolume = PlayerPrefs::GetFloat(kMusicKey, 1.0f);
    if (!allowSoundCalls) return;
    SetBusVolume(kBusMaster, masterVolume);
    SetBusVolume(kBusSFX, soundFXVolume);
    SetBusVolume(kBusUISFX, soundFXVolume);
    SetBusVolume(kBusMusic, musicVolume);
    SetBusVolume(kBusMusicTest, musicVolume);
    SetBusVolume(kBusVoices, voicesVolume);
    SetBusVolume(kBusVoicesTest, voicesVolume);
}

void AudioManager::Describe(Fields& f) {
    f("allowSoundCalls", allowSoundCalls);
    f("masterVolume", masterVolume);
}

void AudioManager::PlaySoundEffect(std::string_view path) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = gameObject().engine().System<AudioSystem>().CreateInstance(path);
    sound.SetPosition(gameObject().position());
    sound.Start();
    sound.Release();
}

void AudioManager::PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = gameObject().engine().System<AudioSystem>().CreateInstance(path);
    sound.SetPosition(gameObject().position());
    sound.SetParameter(parameter, parameterValue);
    sound.Start();
    sound.Release();
}

void AudioManager::SetBusVolume(std::string_view path, float volume) {
    if (allowSoundCalls) gameObject().engine().System<AudioSystem>().GetBus(path).SetVolume(volume);
}

void AudioManager::SetBusPaused(std::string_view path, bool paused) {
    if (allowSoundCalls) gameObject().engine().System<AudioSystem>().GetBus(path).SetPaused(paused);
}

void AudioManager::SetMusicVolume(float volume) {
    PlayerPrefs::SetFloat(kMusicKey, volume);
    musicVolume = volume;
    SetBusVolume(kBusMusic, volume);
    SetBusVolume(kBusMusicTest, volume);
}

void AudioManager::SetSoundFXVolume(float volume) {
    PlayerPrefs::SetFloat(kSoundFXKey, volume);
    PlayerPrefs::SetFloat(kVoicesKey, voicesVolume);
    soundFXVolume = volume;
    SetBusVolume(kBusSFX, volume);
    SetBusVolume(kBusUISFX, volume);
}

void AudioManager::SetVoicesVolume(float volume) {
    PlayerPrefs::SetFloat(kVoicesKey, volume);
    voicesVolume = volume;
    SetBusVolume(kBusVoices, volume);
    SetBusVolume(kBusVoicesTest, volume);
}

void AudioManager::SetPauseInGameAudio(bool paused) {
    if (paused) {
        SetBusVolume(kBusMusicTest, musicVolume);
        SetBusVolume(kBusVoicesTest, voicesVolume);
    } else {
        GameStatus* game = GameStatus::Current();
        const bool inMenu = game && game->InMainMenu();
        SetBusVolume(kBusMusicTest, 0);
        SetBusVolume(kBusVoicesTest, inMenu ? voicesVolume : 0);
    }
    SetBusPaused(kBusMusic, paused);
    SetBusPaused(kBusSFX, paused);
    SetBusPaused(kBusVoices, paused);
}

void AudioManager::StopCurrentSong(bool fadeOut) {
    for (Song& song : songsPlaying) {
        if (!song.songEvent.IsValid()) continue;
        song.songEvent.Stop(fadeOut ? StopMode::AllowFadeOut : StopMode::Immediate);
        song.songEvent.Release();
    }
    songsPlaying.clear();
}

}  // namespace trio
