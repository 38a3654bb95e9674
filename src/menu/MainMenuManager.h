// MainMenuManager: the main menu's pages (title, level list, settings and the
// reset question, the legal terms, achievements) and their back rules, the
// level list built from the progress store, Play's choice of where to go on,
// the settings' handlers, the statistics panel, and the code typed on the
// three amulets.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "flow/LevelManager.h"
#include "interface/SettingsControls.h"
#include "services/SlideToNext.h"

namespace trio {

class Animator;
class Button;
class GameObject;
class InputSystem;
class LevelButton;
class RectTransform;
class Scrollbar;
class ScrollRectSnap;
class Selectable;
class StringReplace;
class Text;
class Toggle;

enum class MenuStates {
    MainMenu = 0,
    LevelSelect = 1,
    Settings = 2,
    Legal = 3,
    LevelSelected = 4,
    SettingsReset = 5,
    LegalDecline = 6,
    Achievements = 7,
};

template <>
struct EnumNames<MenuStates> {
    using T = MenuStates;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::MainMenu, "MainMenu"},           {T::LevelSelect, "LevelSelect"},
        {T::Settings, "Settings"},           {T::Legal, "Legal"},
        {T::LevelSelected, "LevelSelected"}, {T::SettingsReset, "SettingsReset"},
        {T::LegalDecline, "LegalDecline"},   {T::Achievements, "Achievements"},
    };
};

class MainMenuManager;

// One of the three amulet buttons of the title page: pressing it types its
// number into the menu's code and flashes it ("Pressed").
class AmuletGlow : public Component {
  public:
    Ref<MainMenuManager> mainMenuManager;
    int Player = 1;
    Ref<Animator> anim;

    void Awake() override;
    void Describe(Fields& f) override;
    void ButtonPressed();
    // A code was accepted: the amulet flashes.
    void Unlock();
};

// A line of the statistics panel: its label and value, shown and hidden together.
struct StatLine {
    Ref<GameObject> label;
    Ref<Text> value;

    void Describe(Fields& f);
    void Show(const std::string& text) const;
    void Hide() const;
};

// One per main-menu scene. The page animator (controller "MainMenu") takes
// the float "Speed" and the booleans "Levels", "Settings", "Legal",
// "Achievements" and "Quit"; its states name the pages shown.
class MainMenuManager : public Component, public Singleton<MainMenuManager>, public MenuPaging {
  public:
    static constexpr std::string_view kAgreeKey = "Agree";
    static constexpr std::string_view kViewStatsKey = "ViewStats";
    static constexpr const char* kLevelSelectedSound = "event:/SFX/UI/Level Selected";
    // Where the privacy-policy link leads (a setting of the build).
    static constexpr const char* kPrivacyPolicy = "https://trio.game/privacy";

    Ref<Animator> anim;
    bool CanOpenLevels = false;
    std::vector<Ref<LevelButton>> levelButtons;
    float buttonSpacing = 300;
    bool GameComplete = false;
    std::vector<Ref<AmuletGlow>> amuletGlows;
    std::string amuletPressedSound = "event:/SFX/UI/Amulet Pressed";
    std::string unlockSound = "event:/SFX/UI/Unlock";
    // The codes, as the amulets' numbers typed in turn.
    std::string unlockAllLevels = "1232";
    std::string unlockAllCoins = "3212";
    std::string switchDemoLevel = "1133";
    float amuletTimeOutInterval = 0.5f;
    float amuletTimeOut = 0;
    std::string currentUnlockCode;
    bool playPressed = false;

    // The title page.
    Ref<Selectable> mainMenuHighlightButton;
    Ref<Button> playButton;
    Ref<StringReplace> playText;
    Ref<Button> levelsButton;
    Ref<Button> settingsButton;
    Ref<Button> achievementsButton;
    Ref<Button> winterButton;
    Ref<StringReplace> winterText;
    Ref<GameObject> winterHighlightButton;
    Ref<GameObject> newNotice;
    Ref<GameObject> storyCompleteTag;
    Ref<GameObject> winterCompleteTag;
    Ref<GameObject> statsButton;
    Ref<GameObject> statsPanel;
    // The level list: its carousel and the template's parent of the buttons.
    Ref<ScrollRectSnap> snap;
    Ref<RectTransform> levelContent;
    StatLine timeLine;
    StatLine movesLine;
    StatLine undoLine;
    // The settings page and its reset question.
    SettingsRows rows;
    Ref<GameObject> resetButton;
    Ref<GameObject> resetConfirmation;
    Ref<Selectable> resetReturnControl;
    Ref<Selectable> resetConfirmationControl;
    // The legal terms.
    Ref<Toggle> agreeToggle;
    Ref<Animator> agreeAnim;
    Ref<GameObject> legalPage1;
    Ref<GameObject> legalPage2;
    Ref<Selectable> legalControl;
    Ref<Selectable> legalDeclineControl;
    // The achievements list.
    Ref<Selectable> achievementsControl;
    Ref<Scrollbar> achievementsScrollbar;
    // Says why the level asked for last did not load, when the menu comes back for that.
    Ref<Text> status;

    void Awake() override;
    // The start steps: the controls from the settings, the level list, the
    // title page by the mode and the progress, the legal terms' page when they
    // are not accepted, the statistics once the game is complete.
    void Start() override;
    // The cursor's change, the back rules of the page shown, and the amulets.
    void Update() override;
    void Describe(Fields& f) override;

    MenuStates MenuState() const { return menuState; }
    bool HasAgreed() const override { return hasAgreed; }
    bool CanInteract() const { return canInteract; }
    // Also ends any drag of the level list, so that it snaps.
    void SetCanInteract(bool value);

    // The one way to change page; without accepted terms the level list is the legal page.
    void SwitchMenuState(MenuStates target);
    // The same by the state's number; a number of no state is logged and ignored.
    void SwitchMenuState(int target) override;

    // The title page's play buttons: the first unfinished level of the world
    // (world 1 once complete goes on to world 2 when its coins are found).
    void PlayButtonPressed(int world);
    // Fades out and loads the level, or a new game's story before its first
    // level (SceneToPlay); the menu's song fades unless the level plays it too.
    Sequence WaitAndLoadLevel(int world, int level);
    void AcceptLegalTerms();
    void LinkPressed(const std::string& link);
    void QuitButtonPressed();
    void AchievementButtonPressed();
    void ToggleStats();

    void UpdateMusicVolume();
    void UpdateSoundFXVolume();
    void UpdateVoiceVolume();
    void PlayTestSound();
    void PlayVoiceTestSound();
    void UpdateCursorSpeed();
    void UpdateCameraShake(float camShake);
    void AllowLandscape();
    void AllowDialogue();
    // The reset question's yes: the progress store starts afresh (and loads the menu again).
    void ResetProgress();

    // The statistics of a level, or of one of its stages (0-based).
    void UpdateLevelStats(const LevelManager::Level& level);
    void UpdateCheckpointStats(const LevelManager::Level& level, int checkpointNoZero);

    void AmuletPressed(int player);
    // The level button nearest the centre of the list's view; none without buttons.
    LevelButton* LevelSelectHighlightButton() const;

    // The level list, one button per playable level with its marks.
    void AddLevelButtons();
    void UnlockAllLevels();
    void UnlockAllCollectables();

  private:
    Sequence HighlightUI(float delay, Ref<Selectable> control);
    void Highlight(float delay, const Ref<Selectable>& control);
    Sequence AmuletCodeAccepted(int repeatHighlight);
    void SetPages(bool levels, bool settingsPage, bool legal, bool achievements);
    void HighlightCurrentPage();
    void BackRules();
    void CheckCode();
    void ScrollAchievements();
    void SetupTitlePage();
    bool Back() const;
    void ShowLoadFailure();

    MenuStates menuState = MenuStates::MainMenu;
    MenuStates previousState = MenuStates::MainMenu;
    bool canInteract = true;
    bool hasAgreed = false;
    bool usingCursorBefore = false;
    InputSystem* input_ = nullptr;
};

// The scene the menu asked for last, remembered across the menu's reload when it does not load.
class MenuChoice : public EngineSystem {
  public:
    std::string requested;
};

// Names the main menu's components for content.
void RegisterMainMenuComponents();

}  // namespace trio
