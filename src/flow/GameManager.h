// GameManager: the state of a run of the game across scene loads — the mode,
// the kind of scene showing, the level and checkpoint being played, the input
// device in use, pause, the user settings that are not sound or language, the
// level-to-level flow, the orientation rule and the frame-rate watchdog.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"
#include "flow/FrameRateWatchdog.h"
#include "services/GameStatus.h"

namespace trio {

class InputSystem;

enum class GameModes { Normal = 0, Exhibitor = 1, Demo = 2 };
enum class InputMethods { Mouse = 0, Keyboard = 1, Touch = 2, Gamepad = 3 };

template <>
struct EnumNames<GameModes> {
    using T = GameModes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Normal, "Normal"}, {T::Exhibitor, "Exhibitor"}, {T::Demo, "Demo"}};
};

template <>
struct EnumNames<InputMethods> {
    using T = InputMethods;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Mouse, "Mouse"}, {T::Keyboard, "Keyboard"}, {T::Touch, "Touch"}, {T::Gamepad, "Gamepad"}};
};

// Makes the flow's components known to content by name: GameManager, LevelManager.
void RegisterFlowComponents();

// The one global object of a run; created with the first scene, reached through
// Instance (and by the services below, through GameStatus).
class GameManager : public Component, public Singleton<GameManager>, public GameStatus {
  public:
    // Settings keys of the store.
    static constexpr std::string_view kAllowLandscapeKey = "AllowLandscape";
    static constexpr std::string_view kDialogueKey = "Dialogue";
    static constexpr std::string_view kInvertKey = "Invert";
    static constexpr std::string_view kQualityKey = "Quality";
    static constexpr std::string_view kCursorSpeedKey = "CursorSpeed";
    static constexpr std::string_view kCameraShakeKey = "CameraShake";
    // The mode a booth machine starts in: "normal", "exhibitor" or "demo".
    static constexpr std::string_view kGameModeKey = "GameMode";

    GameModes gameMode = GameModes::Normal;
    int maxExpoLevel = 3;
    int currentMaxExpoLevel = 2;
    GameStates gameState = GameStates::MainMenu;
    InputMethods inputMethod = InputMethods::Touch;
    InputMethods inputMethodDelta = InputMethods::Touch;
    // The pointer position seen in the previous frame.
    glm::vec3 mousePositionDelta{0};
    int loadedLevel = 1;
    int loadedWorld = 1;
    // The checkpoint the loaded level is entered at: 0 fresh, 1 restart from the
    // first checkpoint, k > 1 checkpoint k; -1 makes LoadMainMenu clear the
    // level's reached checkpoint.
    int CurrentCheckpoint = 0;
    // The input-mapping layer's player 0, fetched again by ResetGameManager.
    InputSystem* inputPlayer = nullptr;
    bool useWalkTargets = true;
    bool useLevelFadeIn = true;
    bool useCharacterHighlighting = true;
    bool useCharacterFakeLighting = true;
    bool useDefaultCursor = false;
    bool ButtonsAlwaysOn = false;
    bool TurnPlayersOffInstantly = false;
    int mouseMoveCount = 0;
    // The quality level is fixed (a stored choice, the watchdog, or the setter): the watchdog stops.
    bool hasModifiedQuality = false;
    // The watchdog never runs.
    bool hasModifiedResolution = false;
    FrameRateWatchdog watchdog;

    // The mode chosen on the command line; it wins over the store's "GameMode"
    // and the scene's value when the manager is created.
    static void ChooseMode(GameModes mode) { commandLineMode_ = mode; }
    static void ClearChosenMode() { commandLineMode_.reset(); }
    // The mode named by "normal", "exhibitor" or "demo" (any case); nothing for another text.
    static std::optional<GameModes> ModeFromName(std::string_view name);

    // Becomes the instance (a duplicate destroys its object), then applies the
    // start-up mode, frame rate, pointer, stored settings, first input method
    // and orientation rule.
    void Awake() override;
    // The watchdog, then the input-method detection.
    void Update() override;
    void Describe(Fields& f) override;

    GameModes GameMode() const { return gameMode; }
    GameStates GameState() const override { return gameState; }
    void SetGameState(GameStates state) { gameState = state; }
    bool InMainMenu() const override { return gameState == GameStates::MainMenu; }
    bool InExhibitorMode() const override { return gameMode == GameModes::Exhibitor; }
    bool CharacterHighlighting() const override { return useCharacterHighlighting; }
    bool PadsAlwaysOn() const override { return ButtonsAlwaysOn; }
    InputMethods InputMethod() const { return inputMethod; }
    InputMethods InputMethodDelta() const { return inputMethodDelta; }
    bool Pause() const { return pause; }
    // Stops (true) or restarts the game clock and pauses in-game audio with it.
    void SetPause(bool paused);
    bool Dialogue() const { return dialogue; }
    void SetDialogue(bool value);
    bool Invert() const { return invert; }
    bool ScrollInverted() const override { return invert; }
    void SetInvert(bool value);
    int Quality() const override { return quality; }
    // Clamped to 0..1; sets the renderer's level, stores it and ends the watchdog.
    void SetQuality(int value);
    float CursorSpeed() const { return cursorSpeed; }
    void SetCursorSpeed(float value);
    float CameraShake() const { return cameraShake; }
    void SetCameraShake(float value);
    // The stored choice; on first read computed from the screen (a diagonal of
    // 7 inches or more allows landscape) and stored.
    bool AllowLandscape();
    void SetAllowLandscape(bool value);
    int MaxExpoLevel() const { return currentMaxExpoLevel; }
    // A value above maxExpoLevel wraps to 1.
    void SetMaxExpoLevel(int value);
    // The loaded level's number counted over all worlds; loadedLevel alone without a progress store.
    int loadedTotalLevel() const override;
    int currentCheckpoint() const override { return CurrentCheckpoint; }

    // Fetches the input-mapping layer's player 0 again (each scene's start).
    void ResetGameManager();
    // When the player last did anything (unscaled game-clock seconds; 0 before any input).
    float LastInputTime() const { return lastInputTime; }
    // Stops the level and loads the active scene again; fromStart restarts at the first checkpoint.
    void RestartLevel(bool fromStart);
    // Stops the level, records where the player was and loads the main menu (build index 1).
    void LoadMainMenu();
    // Marks the level complete and goes on: the next level, the world's end
    // scene, or (booth level cap) "DemoEnd"; when the game has no such scene
    // (yet), the main menu.
    void LevelComplete();
    // Returns a booth to its first-visitor state: language, volumes, cursor and
    // shake settings, colour profiles, progress and dialogue.
    void ResetExpoMode();
    // Allows or forbids turning to landscape; forbidding it while in landscape
    // turns to portrait and, 0.1 s later, back to automatic rotation.
    void ToggleAutoRotate(bool allowLandscape);
    Sequence WaitAndSwitchBack();

    // The scene of a level: "Level" + world + "_" + level.
    static std::string LevelSceneName(int world, int level);

  private:
    // The watchdog's frame, while the quality is not fixed and the game not paused.
    void CheckForPoorPerformance();
    void DetectInputMethod();
    // Input of the player's: the level's interface restarts its idle timer.
    void WakeIdleTimer();
    void StopLevel();
    // Loads a scene by name; false, with a log line, when there is none.
    bool LoadScene(const std::string& name);
    // The scene the level's end goes on to, or the main menu without it.
    void GoOnTo(const std::string& name);

    // Settings behind their setters, which write them to the store (pause: the game clock).
    bool dialogue = true;
    bool invert = false;
    float lastInputTime = 0;
    int quality = 1;
    bool pause = false;
    float cursorSpeed = 1.5f;
    float cameraShake = 1.0f;

    static inline std::optional<GameModes> commandLineMode_;
};

}  // namespace trio
