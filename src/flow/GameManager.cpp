/*
 * Holds the state of a run and moves it from level to level. Awake claims the single instance,
 * settles the mode, then reads the stored settings and applies them; after that each frame feeds
 * the frame-rate watchdog and works out which input device is in use. Stored settings are changed
 * through setters that keep the field and the store in step. The flow methods stop the level
 * first, record progress where there is some to record, and load a scene last, with the main menu
 * as the fallback when an onward scene does not exist.
 */
#include "flow/GameManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "flow/IdleWake.h"
#include "flow/LevelManager.h"
#include "flow/PartyControl.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"
#include "services/LanguageManager.h"

namespace trio {

namespace {

constexpr int kMainMenuBuildIndex = 1;

// An axis the bindings do not have reads as at rest.
bool AxisMoved(const InputSystem& input, std::string_view axis) {
    return input.bindings().FindAction(axis) >= 0 && input.GetAxis(axis) != 0;
}

bool IsLandscape(ScreenOrientation orientation) {
    return orientation == ScreenOrientation::LandscapeLeft ||
           orientation == ScreenOrientation::LandscapeRight;
}

}  // namespace

void RegisterFlowComponents() {
    ComponentTypes::Register<GameManager>("GameManager");
    ComponentTypes::Register<LevelManager>("LevelManager");
}

std::optional<GameModes> GameManager::ModeFromName(std::string_view name) {
    std::string lower(name);
    // Each character passes through unsigned char because tolower is undefined for the negative
    // values a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "normal") return GameModes::Normal;
    if (lower == "exhibitor") return GameModes::Exhibitor;
    if (lower == "demo") return GameModes::Demo;
    return std::nullopt;
}

// Creation.

void GameManager::Awake() {
    // The provider looks the instance up at each call instead of keeping this pointer, so it does
    // no harm that a duplicate registers it again before failing the claim below.
    GameStatus::Provide([]() -> GameStatus* { return GameManager::Instance(); });
    // A duplicate must leave here, since the setters further down write to the store and would
    // touch the settings of the running game.
    if (!ClaimSingleton()) return;

    // The mode is settled first because the dialogue and invert settings below depend on it. A
    // stored word that names no mode leaves the scene's value in place.
    if (commandLineMode_) {
        gameMode = *commandLineMode_;
    } else if (PlayerPrefs::HasKey(kGameModeKey)) {
        const std::string stored = PlayerPrefs::GetString(kGameModeKey);
        if (std::optional<GameModes> mode = ModeFromName(stored))
            gameMode = *mode;
        else
            Log::Line("Settings: \"GameMode\" is \"" + stored +
                      "\", not normal, exhibitor or demo; the game starts in " +
                      std::string(EnumName(gameMode)) + " mode");
    }

    RenderSettings::Current().SetTargetFrameRate(60);
    pause = false;
    if (!useDefaultCursor) Cursor::SetVisible(false);

    cursorSpeed = PlayerPrefs::GetFloat(kCursorSpeedKey, 1.5f);
    cameraShake = PlayerPrefs::GetFloat(kCameraShakeKey, 1.0f);

    // Has to run before the pointer is read below, which goes through inputPlayer.
    ResetGameManager();
    inputMethod = InputMethods::Touch;
    inputMethodDelta = InputMethods::Touch;
    // Starts the comparison from where the pointer is now. Otherwise a mouse resting at (800, 400)
    // would be measured from the origin and count as a move in the first frame.
    mousePositionDelta = glm::vec3(inputPlayer->mousePosition(), 0);

    ToggleAutoRotate(AllowLandscape());

    if (gameMode == GameModes::Exhibitor) {
        // The setters also write the store, so exhibitor mode overwrites choices left from an
        // earlier run. In the other modes the value read is written back, which creates the keys
        // with their defaults on a first run.
        SetDialogue(false);
        SetInvert(false);
    } else {
        SetDialogue(PlayerPrefs::GetInt(kDialogueKey, 1) != 0);
        SetInvert(PlayerPrefs::GetInt(kInvertKey, 0) != 0);
    }

    if (PlayerPrefs::HasKey(kQualityKey)) {
        quality = PlayerPrefs::GetInt(kQualityKey);
        // Only 0 and 1 count as a choice and keep the watchdog off. A stored 3, for example, is
        // dropped below in favour of the renderer's own level, and the watchdog stays on.
        if (quality == 0 || quality == 1) hasModifiedQuality = true;
    }
    // The renderer keeps no level of its own between runs, so a stored choice is given to it here.
    if (hasModifiedQuality)
        RenderSettings::Current().SetQualityLevel(quality);
    else
        quality = RenderSettings::Current().qualityLevel();
}

void GameManager::Describe(Fields& f) {
    f("gameMode", gameMode);
    f("maxExpoLevel", maxExpoLevel);
    f("currentMaxExpoLevel", currentMaxExpoLevel);
    f("gameState", gameState);
    f("loadedLevel", loadedLevel);
    f("loadedWorld", loadedWorld);
    f("CurrentCheckpoint", CurrentCheckpoint);
    f("useWalkTargets", useWalkTargets);
    f("useLevelFadeIn", useLevelFadeIn);
    f("useCharacterHighlighting", useCharacterHighlighting);
    f("useCharacterFakeLighting", useCharacterFakeLighting);
    f("useDefaultCursor", useDefaultCursor);
    f("ButtonsAlwaysOn", ButtonsAlwaysOn);
    f("TurnPlayersOffInstantly", TurnPlayersOffInstantly);
    f("hasModifiedResolution", hasModifiedResolution);
    f("fps_refreshTime", watchdog.fps_refreshTime);
}

void GameManager::ResetGameManager() {
    inputPlayer = &gameObject().engine().System<InputSystem>();
}

// The frame.

void GameManager::Update() {
    CheckForPoorPerformance();
    // Copied before detection, so for the rest of the frame a difference between the two fields
    // means that the device has just changed.
    inputMethodDelta = inputMethod;
    DetectInputMethod();
}

void GameManager::DetectInputMethod() {
    InputSystem* input = inputPlayer;
    if (!input) return;
    // A touch settles the method before keys or pointer are looked at, and it clears the count so
    // that earlier mouse moves do not add to later ones.
    if (input->touchCount() >= 1) {
        mouseMoveCount = 0;
        inputMethod = InputMethods::Touch;
        WakeIdleTimer();
        return;
    }

    // The phone's back key (Escape) is no bound action; it counts as input here
    // so that pressing it reports touch.
    const bool escape = input->GetKey(Key::Escape);
    if (escape || input->GetAnyButton() || AxisMoved(*input, "UIHorizontal") ||
        AxisMoved(*input, "UIVertical") || AxisMoved(*input, "MouseX") || AxisMoved(*input, "MouseY")) {
        // The device used last decides, with a pad ahead of Escape: Escape gives Touch when the
        // last device was the keyboard, but Gamepad when it was a pad.
        const ControllerType last = input->lastActiveControllerType();
        if (last == ControllerType::Joystick || last == ControllerType::Custom)
            inputMethod = InputMethods::Gamepad;
        else if (escape)
            inputMethod = InputMethods::Touch;
        else
            inputMethod = last == ControllerType::Mouse ? InputMethods::Mouse : InputMethods::Keyboard;
        WakeIdleTimer();
    }

    const glm::vec3 pointer(input->mousePosition(), 0);
    const glm::vec3 moved = pointer - mousePositionDelta;
    const float squared = glm::dot(moved, moved);
    // The mouse takes over after three frames that each move the pointer more than 15 units; a
    // step of (9, 12) is exactly 15 and does not count. The three need not be consecutive: steps
    // of 20, 5, 18 and 30 switch on the fourth.
    if (squared >= 1e-10f && inputMethod != InputMethods::Mouse && std::sqrt(squared) > 15.0f) {
        if (++mouseMoveCount >= 3) {
            inputMethod = InputMethods::Mouse;
            mouseMoveCount = 0;
            WakeIdleTimer();
        }
    }
    // Renewed in each frame without a touch, so the distance is that of one frame and a slow drift
    // never adds up to a move.
    mousePositionDelta = pointer;
}

void GameManager::WakeIdleTimer() {
    // Unscaled time keeps running while a pause holds the time scale at 0, so input in a paused
    // game is still dated correctly.
    lastInputTime = Time::unscaledTime();
    if (IdleWake* interface = IdleWake::Current()) interface->Demo_WakeUp();
}

void GameManager::CheckForPoorPerformance() {
    // In a pause the scaled frame time is 0, so sampling would count frames without adding seconds
    // and inflate the measured rate.
    if (hasModifiedQuality || hasModifiedResolution || pause) return;
    switch (watchdog.Sample(Time::deltaTime(), gameState == GameStates::InGame)) {
        case FrameRateWatchdog::Verdict::LowerQuality:
            SetQuality(0);
            break;
        case FrameRateWatchdog::Verdict::KeepQuality:
            // Setting the same level again is not idle: it stores the level and raises the flag
            // that ends the watch.
            SetQuality(quality);
            break;
        case FrameRateWatchdog::Verdict::Watching:
            break;
    }
}

// Settings.

void GameManager::SetPause(bool paused) {
    Time::SetTimeScale(paused ? 0.0f : 1.0f);
    pause = paused;
    if (AudioManager* audio = AudioManager::Instance()) audio->SetPauseInGameAudio(paused);
}

void GameManager::SetDialogue(bool value) {
    dialogue = value;
    PlayerPrefs::SetInt(kDialogueKey, value ? 1 : 0);
}

void GameManager::SetInvert(bool value) {
    invert = value;
    PlayerPrefs::SetInt(kInvertKey, value ? 1 : 0);
}

void GameManager::SetQuality(int value) {
    quality = std::clamp(value, 0, 1);
    RenderSettings::Current().SetQualityLevel(quality);
    PlayerPrefs::SetInt(kQualityKey, quality);
    // Awake raises the same flag from the stored level, so a level fixed by the watchdog also
    // holds in later runs.
    hasModifiedQuality = true;
}

void GameManager::SetCursorSpeed(float value) {
    PlayerPrefs::SetFloat(kCursorSpeedKey, value);
    cursorSpeed = value;
}

void GameManager::SetCameraShake(float value) {
    PlayerPrefs::SetFloat(kCameraShakeKey, value);
    cameraShake = value;
}

bool GameManager::AllowLandscape() {
    if (PlayerPrefs::HasKey(kAllowLandscapeKey)) return PlayerPrefs::GetInt(kAllowLandscapeKey) != 0;
    // A screen of unknown density is taken as a large one (a desktop monitor).
    const float dpi = Screen::dpi();
    bool allow = true;
    // The diagonal in pixels divided by dots per inch gives inches. A 1080 by 1920 screen at 400
    // dpi has about 2203 / 400 = 5.5 and stays in portrait; 1536 by 2048 at 264 dpi has 2560 / 264
    // = 9.7 and may turn.
    if (dpi > 0) allow = std::hypot(double(Screen::width()), double(Screen::height())) / dpi >= 7.0;
    PlayerPrefs::SetInt(kAllowLandscapeKey, allow ? 1 : 0);
    return allow;
}

void GameManager::SetAllowLandscape(bool value) {
    ToggleAutoRotate(value);
    PlayerPrefs::SetInt(kAllowLandscapeKey, value ? 1 : 0);
}

void GameManager::SetMaxExpoLevel(int value) {
    // With maxExpoLevel at 3, a value of 3 is kept and 4 becomes 1, so a stepping control can
    // cycle. Zero and negative values pass unchanged.
    currentMaxExpoLevel = value > maxExpoLevel ? 1 : value;
}

int GameManager::loadedTotalLevel() const {
    int total = loadedLevel;
    // Adds the lengths of the worlds before the loaded one; worlds count from 1 and the list from
    // 0. With worlds of 8 and 6 levels, level 2 of world 3 is 2 + 8 + 6 = 16. The size test stops
    // the sum at the end of the list.
    if (LevelManager* progress = LevelManager::Instance())
        for (int w = 1; w < loadedWorld && w <= static_cast<int>(progress->WorldList.size()); ++w)
            total += progress->WorldList[static_cast<size_t>(w - 1)].MaxLevel();
    return total;
}

// Orientation.

void GameManager::ToggleAutoRotate(bool allowLandscape) {
    // Taken first: a screen that follows the device may turn as soon as landscape is forbidden.
    const bool inLandscape = IsLandscape(Screen::orientation());
    Screen::SetAutorotateToLandscapeLeft(allowLandscape);
    Screen::SetAutorotateToLandscapeRight(allowLandscape);
    if (allowLandscape) {
        Screen::SetOrientation(ScreenOrientation::AutoRotation);
    } else if (inLandscape) {
        Screen::SetOrientation(ScreenOrientation::Portrait);
        StartSequence(WaitAndSwitchBack());
    }
}

Sequence GameManager::WaitAndSwitchBack() {
    // Asking for automatic rotation at once would replace the portrait request just made; when it
    // resumes, the landscape directions are already forbidden.
    co_await Wait(0.1f);
    Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

// Level flow.

std::string GameManager::LevelSceneName(int world, int level) {
    return "Level" + std::to_string(world) + "_" + std::to_string(level);
}

void GameManager::StopLevel() {
    if (PartyControl* party = PartyControl::Current()) party->StopLevel();
}

bool GameManager::LoadScene(const std::string& name) {
    SceneManager& scenes = gameObject().engine().scenes();
    if (scenes.LoadScene(name)) return true;
    Log::Line("No scene named \"" + name + "\" to load");
    return false;
}

void GameManager::GoOnTo(const std::string& name) {
    if (LoadScene(name)) return;
    if (!gameObject().engine().scenes().LoadScene(kMainMenuBuildIndex))
        Log::Line("No main-menu scene at build index 1 to load");
}

void GameManager::RestartLevel(bool fromStart) {
    StopLevel();
    if (fromStart) CurrentCheckpoint = 1;
    LoadScene(gameObject().engine().scenes().activeScene());
}

void GameManager::LoadMainMenu() {
    StopLevel();
    if (LevelManager* progress = LevelManager::Instance()) {
        progress->lastLevelOpened = loadedLevel;
        progress->lastWorldOpened = loadedWorld;
        if (LevelManager::Level* level = progress->CurrentLevel())
            level->SetCheckpointReached(CurrentCheckpoint);
    }
    // Comes after the recording above, so a booth's progress reset has the last word over what
    // this visitor reached.
    if (gameMode == GameModes::Exhibitor) ResetExpoMode();
    if (!gameObject().engine().scenes().LoadScene(kMainMenuBuildIndex))
        Log::Line("No main-menu scene at build index 1 to load");
}

void GameManager::LevelComplete() {
    StopLevel();
    // The next level is entered fresh, whichever checkpoint this one was finished from.
    CurrentCheckpoint = 0;
    LevelManager* progress = LevelManager::Instance();
    LevelManager::Level* level = progress ? progress->CurrentLevel() : nullptr;

    // The booth's cap is tested before the world's own length. With a cap of 2, finishing level 1
    // goes on to level 2, and finishing level 2 ends the demo with the level number back at 1.
    if (gameMode == GameModes::Exhibitor && loadedLevel >= currentMaxExpoLevel) {
        if (level) level->complete = true;
        if (progress) progress->lastLevelOpened = 1;
        loadedLevel = 1;
        GoOnTo("DemoEnd");
        return;
    }

    if (level) level->complete = true;
    const LevelManager::World* world = progress ? progress->GetWorld(loadedWorld) : nullptr;
    // Without a manager or a known world this is 0, which sends the flow to the end-of-world part.
    // It is also why progress needs no null test in the next branch: a length above 0 implies a
    // manager.
    const int maxLevel = world ? world->MaxLevel() : 0;

    if (loadedLevel < maxLevel) {
        ++loadedLevel;
        progress->lastLevelOpened = loadedLevel;
        progress->SaveData();
        GoOnTo(LevelSceneName(loadedWorld, loadedLevel));
        return;
    }

    if (progress) {
        progress->lastLevelOpened = loadedLevel;
        progress->lastWorldOpened = loadedWorld;
        progress->SaveData();
    }
    if (AudioManager* audio = AudioManager::Instance()) audio->StopCurrentSong(true);
    // The world number is not advanced here; the win screen sets it to 2 when the player goes on
    // from there.
    switch (loadedWorld) {
        case 1:
            GoOnTo("Outro");
            break;
        case 2:
            GoOnTo("Gold");
            break;
        case 3:
            if (AchievementManager* achievements = AchievementManager::Instance())
                achievements->UnlockAchievement(AchievementTypes::Summer);
            GoOnTo("LevelManager");
            break;
        default:
            GoOnTo("LevelManager");
            break;
    }
}

void GameManager::ResetExpoMode() {
    if (LanguageManager* language = LanguageManager::Instance()) language->SwitchLanguage(0);
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->SetMusicVolume(1.0f);
        audio->SetSoundFXVolume(1.0f);
    }
    SetCursorSpeed(1.0f);
    SetCameraShake(1.0f);
    if (PartyControl* party = PartyControl::Current()) party->DisableParty();
    if (ColorManager* colors = ColorManager::Instance())
        for (size_t n = 1; n <= 3 && n < colors->playerColors.size(); ++n)
            if (PlayerColors* profile = colors->playerColors[n].get()) profile->SetActiveProfile(0);
    if (LevelManager* progress = LevelManager::Instance()) progress->ResetProgress();
    // Matches the value Awake gives dialogue in exhibitor mode, so the next visitor starts as
    // after a fresh launch in this respect.
    SetDialogue(false);
}

}  // namespace trio
