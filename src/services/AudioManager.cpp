/*
 * Plays the game's effects and songs through the audio system and keeps the user's volumes in
 * PlayerPrefs. Effects are fired and released at once, while songs stay in songsPlaying, whose
 * first entry is the one that parameter changes reach. LevelStartActions and NonLevelActions
 * choose the song for a scene from LevelSongs, LevelSections and GameStatus. Starting a song only
 * appends it, so a caller that wants it to be current has to stop the old one first or check that
 * none plays. Pauses work on two levels: lost focus holds the master bus, the in-game pause holds
 * buses below it.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/store/PlayerPrefs.h"
#include "services/GameStatus.h"
#include "services/LevelProgress.h"

namespace trio {

namespace {

// At level start the song's upper layer plays from the second-to-last checkpoint on.
constexpr int kUpperLayerFromEnd = 3;

}  // namespace

void AudioManager::Awake() {
    ClaimSingleton();
}

void AudioManager::Start() {
    // A stored effects volume without a stored voices volume serves for both: "SoundFX" at 0.4 and
    // no "Voices" gives voices 0.4. With neither stored, both are 1. The result is not written
    // back here.
    const bool voicesFromEffects = PlayerPrefs::HasKey(kSoundFXKey) && !PlayerPrefs::HasKey(kVoicesKey);
    voicesVolume = PlayerPrefs::GetFloat(voicesFromEffects ? kSoundFXKey : kVoicesKey, 1.0f);
    soundFXVolume = PlayerPrefs::GetFloat(kSoundFXKey, 1.0f);
    musicVolume = PlayerPrefs::GetFloat(kMusicKey, 1.0f);
    if (allowSoundCalls) {
        SetBusVolume(kBusMaster, masterVolume);
        SetBusVolume(kBusSFX, soundFXVolume);
        SetBusVolume(kBusUISFX, soundFXVolume);
        SetBusVolume(kBusMusic, musicVolume);
        SetBusVolume(kBusMusicTest, musicVolume);
        SetBusVolume(kBusVoices, voicesVolume);
        SetBusVolume(kBusVoicesTest, voicesVolume);
    }
    envLayer = envLayerPrevious = envSimpleLayer = envSimpleLayerPrevious = 0;
}

void AudioManager::Update() {
    const InputSystem* input = gameObject().engine().FindSystem<InputSystem>();
    // Without an input system the window counts as focused. Only a change reaches the bus, not
    // each frame. Because this touches the master bus alone, an in-game pause set on the lower
    // buses is still in force when focus returns.
    const bool held = input && !input->hasFocus();
    if (held == focusHeld_) return;
    focusHeld_ = held;
    SetBusPaused(kBusMaster, held);
}

void AudioManager::Describe(Fields& f) {
    f("allowSoundCalls", allowSoundCalls);
    f("IntroMusic", IntroMusic);
    f("OutroMusic", OutroMusic);
    f("CreditMusic", CreditMusic);
    f("GoldMusic", GoldMusic);
    f("UIArrowSound", UIArrowSound);
    f("UIClickSound", UIClickSound);
    f("masterVolume", masterVolume);
}

AudioSystem& AudioManager::Audio() const {
    return gameObject().engine().System<AudioSystem>();
}

// One-shots.

void AudioManager::PlaySoundEffect(std::string_view path) {
    PlaySoundEffect(path, gameObject().position());
}

void AudioManager::PlaySoundEffect(std::string_view path, const glm::vec3& worldPosition) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = Audio().CreateInstance(path);
    // Placed before it starts, so it is heard from the right spot from its first moment. The
    // position is not updated afterwards.
    sound.SetPosition(worldPosition);
    sound.Start();
    sound.Release();
}

void AudioManager::PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue) {
    if (!allowSoundCalls || path.empty()) return;
    EventInstance sound = Audio().CreateInstance(path);
    sound.SetPosition(gameObject().position());
    sound.SetParameter(parameter, parameterValue);
    sound.Start();
    sound.Release();
}

void AudioManager::PlayUIArrowSound() {
    PlayLimited(UIArrowSound);
}

void AudioManager::PlayUIClickSound() {
    PlayLimited(UIClickSound);
}

void AudioManager::PlayLimited(std::string_view path) {
    const float now = Time::unscaledTime();
    if (now <= nextAllowableUISoundTime) return;
    nextAllowableUISoundTime = now + kMenuSoundInterval;
    PlaySoundEffect(path);
}

// Songs.

void AudioManager::StartSong(std::string_view name, int layer, int solve) {
    if (!allowSoundCalls) return;
    Song song;
    song.songEvent = Audio().CreateInstance(name);
    song.songName = std::string(name);
    // Both parameters are set before Start, so the song begins in the right layer and stage
    // instead of switching after it is heard.
    song.songEvent.SetParameter(kLayer, static_cast<float>(layer));
    song.songEvent.SetParameter(kSolve, static_cast<float>(solve));
    song.songEvent.Start();
    songsPlaying.push_back(std::move(song));
}

void AudioManager::StopCurrentSong(bool fadeOut) {
    // With sound calls off this returns before the list is cleared, so the songs stay recorded.
    // Otherwise every entry is forgotten, including those whose event is not valid and is skipped
    // in the loop.
    if (!allowSoundCalls) return;
    for (Song& song : songsPlaying) {
        if (!song.songEvent.IsValid()) continue;
        song.songEvent.Stop(fadeOut ? StopMode::AllowFadeOut : StopMode::Immediate);
        song.songEvent.Release();
    }
    songsPlaying.clear();
}

// The mark makes LevelStartActions start the song afresh even when the next level uses the same
// one.
void AudioManager::MarkSongComplete() {
    for (Song& song : songsPlaying) song.completed = true;
}

// The pointer leads into songsPlaying and is good only until a song is added or the list is
// cleared. Ask again after a wait, as SetParamAndReset does.
AudioManager::Song* AudioManager::CurrentSong() {
    return songsPlaying.empty() ? nullptr : &songsPlaying.front();
}

void AudioManager::LevelStartActions() {
    LevelSongs* levels = LevelSongs::Current();
    if (!levels) return;
    const LevelSections* sections = LevelSections::Current();
    const SectionPosition at = sections ? sections->Position() : SectionPosition{};
    // With 6 checkpoints the limit is 6 - 3 = 3, so index 4 gives the upper layer and index 3 the
    // lower. Without sections the layer is 0.
    const int layer = sections && at.currentIndex > at.checkpoints - kUpperLayerFromEnd ? 1 : 0;
    const int solve = at.atDoor ? 1 : 0;
    const std::string music = levels->CurrentLevelMusic();
    if (Song* song = CurrentSong()) {
        // The stage is matched against "Solve" or "Ending", whichever fits. A song started with
        // "Solve" 0 whose "Ending" has since become 1 therefore counts as being at the door. When
        // the song is kept, its "Layer" is left as it is; the layer worked out above is used only
        // for a new start.
        const float stage = static_cast<float>(solve);
        const bool sameStage =
            song->songEvent.GetParameter(kSolve) == stage || song->songEvent.GetParameter(kEnding) == stage;
        if (song->songName == music && !song->completed && sameStage) return;
        StopCurrentSong(true);
    }
    // A level outside the progress store's catalogue has no song.
    if (!music.empty()) StartSong(music, layer, solve);
}

// A song already playing is left alone whatever the scene, so one that should give way must be
// stopped beforehand. The progress store is needed even for story scenes, although their songs
// come from this object's own fields.
void AudioManager::NonLevelActions() {
    LevelSongs* levels = LevelSongs::Current();
    const GameStatus* game = GameStatus::Current();
    if (!levels || !game || CurrentSong()) return;
    switch (game->GameState()) {
        case GameStates::MainMenu:
            if (const std::string music = levels->UnlockedLevelMusic(); !music.empty())
                StartSong(music, 0, 0);
            break;
        case GameStates::Intro:
            StartSong(IntroMusic, 0, 0);
            break;
        case GameStates::Outro:
            StartSong(OutroMusic, 0, 0);
            break;
        case GameStates::Credits:
            StartSong(CreditMusic, 0, 0);
            break;
        case GameStates::Gold:
            StartSong(GoldMusic, 0, 0);
            break;
        case GameStates::InGame:
        case GameStates::SplashScreen:
            break;
    }
}

// Only stops; the new level's song is started by LevelStartActions. If both levels share a song,
// it plays on without a break.
void AudioManager::LevelButtonPressed(int world, int level) {
    LevelSongs* levels = LevelSongs::Current();
    const Song* song = CurrentSong();
    if (song && levels && levels->LevelMusic(world, level) != song->songName) StopCurrentSong(true);
}

// Song parameters.

void AudioManager::SetMusicLayer(int layer) {
    if (Song* song = CurrentSong())
        song->songEvent.SetParameter(kLayer, static_cast<float>(std::clamp(layer, 0, 1)));
}

void AudioManager::SetEndingLayer(int ending) {
    if (Song* song = CurrentSong()) song->songEvent.SetParameter(kEnding, static_cast<float>(ending));
}

void AudioManager::SetEnvLayer(int value) {
    PulseEnv(kEnv, value, envLayer, envLayerPrevious);
}

void AudioManager::SetEnvSimpleLayer(int value) {
    PulseEnv(kEnvRotate, value, envSimpleLayer, envSimpleLayerPrevious);
}

// The trackers are passed by reference so that both parameters share this code. They move on even
// when no song plays, and they hold the value after negatives became 0: -3 is remembered as 0.
void AudioManager::PulseEnv(std::string_view parameter, int value, int32_t& last, int32_t& previous) {
    value = std::max(value, 0);
    previous = last;
    last = value;
    StartSequence(SetParamAndReset(std::string(parameter), static_cast<float>(value)));
}

void AudioManager::RandomEnvLayer(int randomStart, int randomEnd) {
    RandomEnv(kEnv, randomStart, randomEnd, envLayer, envLayerPrevious);
}

void AudioManager::RandomEnvSimpleLayer(int randomStart, int randomEnd) {
    RandomEnv(kEnvRotate, randomStart, randomEnd, envSimpleLayer, envSimpleLayerPrevious);
}

void AudioManager::RandomEnv(std::string_view parameter, int randomStart, int randomEnd, int32_t& last,
                             int32_t& previous) {
    const int values = randomEnd - randomStart;
    int value = Random::Range(randomStart, randomEnd);
    // Repeats are ruled out only as far as the range allows, or the loops would not end. Range 1
    // to 4 holds 1, 2 and 3: with last 2 and previous 1, only 3 passes. With two values just the
    // last is excluded, and a single value may repeat.
    if (values > 2) {
        while (value == last || value == previous) value = Random::Range(randomStart, randomEnd);
    } else if (values == 2) {
        while (value == last) value = Random::Range(randomStart, randomEnd);
    }
    // The trackers are still unchanged here, as the loops above compare against them; PulseEnv
    // moves them on.
    PulseEnv(parameter, value, last, previous);
}

// The parameter's name is an owned string because it is used again after the wait, when the
// caller's text may be gone.
Sequence AudioManager::SetParamAndReset(std::string parameter, float value) {
    Song* song = CurrentSong();
    if (!song) co_return;
    song->songEvent.SetParameter(parameter, value);
    co_await Wait(kPulseTime);
    // The song is looked up again, since the first may have been stopped during the wait and its
    // pointer would no longer be good.
    if (Song* now = CurrentSong()) now->songEvent.SetParameter(parameter, 0);
}

// Volumes and pause.

void AudioManager::SetBusVolume(std::string_view path, float volume) {
    if (allowSoundCalls) Audio().GetBus(path).SetVolume(volume);
}

void AudioManager::SetBusPaused(std::string_view path, bool paused) {
    if (allowSoundCalls) Audio().GetBus(path).SetPaused(paused);
}

void AudioManager::SetMusicVolume(float volume) {
    PlayerPrefs::SetFloat(kMusicKey, volume);
    musicVolume = volume;
    SetBusVolume(kBusMusic, volume);
    SetBusVolume(kBusMusicTest, volume);
}

void AudioManager::SetSoundFXVolume(float volume) {
    PlayerPrefs::SetFloat(kSoundFXKey, volume);
    // Storing the voices too ends the fallback in Start. With voices at 1 and effects lowered to
    // 0.3, a missing "Voices" entry would make the next start read 0.3 for the voices as well.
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

// The UI-SFX bus is not among those held, and the volumes of the held buses are not changed, so
// resuming needs no restore for them.
void AudioManager::SetPauseInGameAudio(bool paused) {
    pauseInGameAudio_ = paused;
    if (paused) {
        SetBusVolume(kBusMusicTest, musicVolume);
        SetBusVolume(kBusVoicesTest, voicesVolume);
    } else {
        const GameStatus* game = GameStatus::Current();
        // Without a game status this counts as outside the main menu, and the voices test bus goes
        // silent with the music one.
        const bool inMenu = game && game->InMainMenu();
        SetBusVolume(kBusMusicTest, 0);
        SetBusVolume(kBusVoicesTest, inMenu ? voicesVolume : 0);
    }
    SetBusPaused(kBusMusic, paused);
    SetBusPaused(kBusSFX, paused);
    SetBusPaused(kBusVoices, paused);
}

// Lets callers play a sound without checking whether a manager exists.
void PlaySoundEffect(std::string_view path) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path);
}

void PlaySoundEffect(std::string_view path, std::string_view parameter, float parameterValue) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(path, parameter, parameterValue);
}

}  // namespace trio
