/*
 * Runs the scenes around the levels: the splash screen, the introduction, the ending and the gold
 * reward, each of which fades out and then loads what follows. The splash screen runs on timers,
 * while the others hook their methods to named animation events in Awake, so the animation decides
 * the order of sounds, music, fade and load. Buttons only set an animator trigger or start a skip,
 * which takes the same fade and load steps with a fixed wait between them. On leaving the
 * introduction, the ending or the reward, PlaceAt sets the game manager's world, level and
 * checkpoint before the next scene loads. Flags guard the steps that must not happen twice.
 */
#include "flow/StoryScreens.h"

#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "flow/EndScreens.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SceneFade.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

// The skip button's fade lasts this long before the next scene loads.
constexpr float kSkipFadeTime = 1.0f;
// The trigger that opens the door (intro) or wakes Lantri (outro).
constexpr const char* kOpen = "Open";

// Does nothing without an audio manager, so a scene still runs through to its end when there is no
// music service.
void MusicLayer(int layer) {
    if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicLayer(layer);
}

void StopSong() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopCurrentSong(true);
}

// The game manager's place in the game: a level of a world, from its start.
void PlaceAt(int world, int level) {
    if (GameManager* game = GameManager::Instance()) {
        game->loadedLevel = level;
        game->loadedWorld = world;
        game->CurrentCheckpoint = 0;
    }
}

// A failed load is only logged; the caller gets no answer and cannot react to it.
void Load(const std::string& scene) {
    if (!Engine::Current().scenes().LoadScene(scene)) Log::Line("No scene named \"" + scene + "\" to load");
}

// The animator a story component answers: the one given, else its own object's.
Animator* SceneAnimator(Component& component, const Ref<Animator>& given) {
    return given ? given.get() : component.GetComponent<Animator>();
}

}  // namespace

// Swaps in the introduction for world 1, level 1, but only from checkpoint 0, while world 1 is not
// Complete and outside Exhibitor mode. Entering 1, 1 with CurrentCheckpoint at 2 gives the level's
// own scene. Without a game manager the introduction is never chosen; without a progress store
// world 1 counts as not Complete.
std::string SceneToPlay(int world, int level) {
    const GameManager* game = GameManager::Instance();
    LevelManager* progress = LevelManager::Instance();
    const LevelManager::World* first = progress ? progress->GetWorld(1) : nullptr;
    const bool story = world == 1 && level == 1 && game && game->CurrentCheckpoint == 0 &&
                       !(first && first->Complete()) && game->gameMode != GameModes::Exhibitor;
    return story ? scenes::kIntro : GameManager::LevelSceneName(world, level);
}

// The splash screen.

void SplashScreen::Start() {
    StartSequence(LoadMainMenu());
}

Sequence SplashScreen::LoadMainMenu() {
    co_await Wait(kShowTime);
    SceneFade::Trigger(SceneFade::kFadeOut);
    // Gives the fade time to run; loading straight after the trigger would cut it off.
    co_await Wait(kFadeTime);
    LoadMainMenuScene();
}

// The introduction.

void Intro::Awake() {
    // These names have to match the events in the animation, or the step behind them is not
    // called. Without an animator nothing is hooked up, and SkipScene remains as the way on.
    if (Animator* animator = SceneAnimator(*this, masterAnimator)) {
        animator->AddEventHandler("ProgressMusic", *this, &Intro::ProgressMusic);
        animator->AddEventHandler("ToggleFade", *this, &Intro::ToggleFade);
        animator->AddEventHandler("LoadLevel", *this, &Intro::LoadLevel);
    }
}

void Intro::Describe(Fields& f) {
    f("swellSound", swellSound);
    f("swellPlayed", swellPlayed);
    f("masterAnimator", masterAnimator);
}

void Intro::DoorButtonPressed() {
    if (masterAnimator) masterAnimator->SetTrigger(kOpen);
}

void Intro::ProgressMusic() {
    // The flag is set before the sound plays, so an event that fires again neither repeats the
    // swell nor sets the music layer again.
    if (swellPlayed) return;
    swellPlayed = true;
    PlaySoundEffect(swellSound);
    MusicLayer(1);
}

void Intro::ToggleFade() {
    SceneFade::Trigger(SceneFade::kFadeOut);
}

void Intro::LoadLevel() {
    // The place is set before the load, so the level finds world 1, level 1 and checkpoint 0 when
    // it starts.
    PlaceAt(1, 1);
    Load(scenes::kFirstLevel);
}

void Intro::SkipScene() {
    StartSequence(Skip());
}

// Calls the same two methods as the animation's events, with kSkipFadeTime between them so the
// fade can be seen before the scene changes.
Sequence Intro::Skip() {
    ToggleFade();
    co_await Wait(kSkipFadeTime);
    LoadLevel();
}

// The ending.

void Outro::Awake() {
    if (Animator* animator = SceneAnimator(*this, masterAnimator)) {
        animator->AddEventHandler("PlayWhoa", *this, &Outro::PlayWhoa);
        animator->AddEventHandler("StartVictory", *this, &Outro::StartVictory);
        animator->AddEventHandler("NextLayer", *this, &Outro::NextLayer);
        animator->AddEventHandler("PreviousLayer", *this, &Outro::PreviousLayer);
        animator->AddEventHandler("PlayBoom", *this, &Outro::PlayBoom);
        animator->AddEventHandler("ToggleFade", *this, &Outro::ToggleFade);
        animator->AddEventHandler("LoadCredits", *this, &Outro::LoadCredits);
    }
}

void Outro::Update() {
    // Copied every frame, so a change to Shake shows at the next update with no further call.
    if (masterAnimator) masterAnimator->SetLayerWeight(1, Shake);
}

void Outro::Describe(Fields& f) {
    f("masterAnimator", masterAnimator);
    f("glowAnimator", glowAnimator);
    f("boomSound", boomSound);
    f("whoa", whoa);
    f("playedWhoa", playedWhoa);
    f("startedVictory", startedVictory);
    f("victorySound", victorySound);
    f("Shake", Shake);
}

void Outro::PlayWhoa() {
    if (playedWhoa) return;
    playedWhoa = true;
    PlaySoundEffect(whoa);
}

// Starts the victory once, however often the event fires. A SongOnEnable on the victorySound
// object begins its song when that object is switched on. Skip does not pass through here, so
// leaving before this event does not unlock Archeologist in this scene.
void Outro::StartVictory() {
    if (startedVictory) return;
    startedVictory = true;
    if (victorySound) victorySound->SetActive(true);
    AchievementManager* achievements = AchievementManager::Instance();
    if (achievements && !achievements->AchievementUnlocked(AchievementTypes::Archeologist))
        achievements->UnlockAchievement(AchievementTypes::Archeologist);
}

// Sets a fixed layer instead of counting up: repeated calls stay at 1, and PreviousLayer goes back
// to 0.
void Outro::NextLayer() {
    MusicLayer(1);
}

void Outro::PreviousLayer() {
    MusicLayer(0);
}

void Outro::PlayBoom() {
    PlaySoundEffect(boomSound);
}

// Both animators get the same trigger in one call, so the glow answers the press together with the
// main animation. Either may be absent.
void Outro::LantriPressed() {
    if (masterAnimator) masterAnimator->SetTrigger(kOpen);
    if (glowAnimator) glowAnimator->SetTrigger(kOpen);
}

// Unlike the introduction's fade, this one also stops the song, and a skip does the same because
// it comes through here.
void Outro::ToggleFade() {
    StopSong();
    SceneFade::Trigger(SceneFade::kFadeOut);
}

void Outro::LoadCredits() {
    // Moves the game on to the start of world 2 before the win screen loads.
    PlaceAt(2, 1);
    Load(scenes::kWinScreen);
}

void Outro::SkipScene() {
    StartSequence(Skip());
}

Sequence Outro::Skip() {
    ToggleFade();
    co_await Wait(kSkipFadeTime);
    LoadCredits();
}

// The reward scene.

void Gold::Awake() {
    animator_ = GetComponent<Animator>();
    if (animator_) {
        animator_->AddEventHandler("FoundGold", *this, &Gold::FoundGold);
        animator_->AddEventHandler("ToggleFade", *this, &Gold::ToggleFade);
    }
}

void Gold::Describe(Fields& f) {
    f("fadeTriggered", fadeTriggered);
    f("goldFound", goldFound);
}

void Gold::FoundGold() {
    AchievementManager* achievements = AchievementManager::Instance();
    // goldFound is set only when this call goes on to unlock the achievement. It stays false
    // without the achievement service or when Gold was unlocked earlier.
    if (goldFound || !achievements || achievements->AchievementUnlocked(AchievementTypes::Gold)) return;
    goldFound = true;
    achievements->UnlockAchievement(AchievementTypes::Gold);
}

void Gold::ToggleFade() {
    // Lets one sequence start at most, so a repeated event cannot fade and load a second time.
    if (fadeTriggered) return;
    fadeTriggered = true;
    StartSequence(FadeAndLoad());
}

Sequence Gold::FadeAndLoad() {
    SceneFade::Trigger(SceneFade::kFadeOut);
    co_await Wait(kFadeTime);
    LoadCredits();
}

// Goes to the main menu, whatever the name suggests, with the game's place put back to the start
// of world 1.
void Gold::LoadCredits() {
    PlaceAt(1, 1);
    LoadMainMenuScene();
}

// The victory music.

void SongOnEnable::OnEnable() {
    // Runs each time the object is switched on, so whoever activates it picks the moment the song
    // starts, as Outro::StartVictory can.
    if (AudioManager* audio = AudioManager::Instance()) audio->StartSong(song, 0, 0);
}

void SongOnEnable::Describe(Fields& f) {
    f("song", song);
}

// Ties each type to the name it can be created by. The strings have to stay as they are wherever
// those names are used, even if a class is renamed.
void RegisterStoryComponents() {
    ComponentTypes::Register<SplashScreen>("SplashScreen");
    ComponentTypes::Register<Intro>("Intro");
    ComponentTypes::Register<Outro>("Outro");
    ComponentTypes::Register<Gold>("Gold");
    ComponentTypes::Register<SongOnEnable>("SongOnEnable");
    ComponentTypes::Register<WinScreen>("WinScreen");
    ComponentTypes::Register<DemoEnd>("DemoEnd");
    ComponentTypes::Register<ReturnToMenus>("ReturnToMenus");
}

}  // namespace trio
