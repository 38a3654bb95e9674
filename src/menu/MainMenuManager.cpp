/*
 * Runs the main menu: its pages, the title page's entries, the level carousel, the amulet codes
 * and the step into a level. Start reads stored progress and settings and builds the level
 * buttons. After that SwitchMenuState leads from page to page: it records the state, drives the
 * animator and picks the control to highlight, while Update reads the keys according to that
 * state. The play button and the level buttons both end in WaitAndLoadLevel, which fades and loads
 * the scene. The flags canInteract and playPressed hold off a second start and are released if the
 * load fails.
 */
#include "menu/MainMenuManager.h"

#include <cstdio>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Application.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/StoryScreens.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "menu/LevelButton.h"
#include "menu/ScrollRectSnap.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/AudioManager.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"
#include "services/TextKeys.h"

namespace trio {

namespace {

// Highlights wait for the page's animation: the title page's after it comes back, the legal page's.
constexpr float kTitleHighlight = 0.75f;
constexpr float kReturnHighlight = 0.15f;
constexpr float kLegalHighlight = 0.3f;
constexpr float kAchievementsHighlight = 0.6f;
// The legal page's entrance plays only as the menu first shows.
constexpr float kLegalEntrance = 0.5f;
// The fade before a level loads.
constexpr float kLoadFade = 0.6f;
// The pause between two flashes of an accepted code.
constexpr float kCodeFlash = 0.5f;
// The achievements list's scroll per frame at a full push, and its speed keys' factor.
constexpr float kAchievementsScroll = 0.01f;
constexpr float kScrollFaster = 2;
constexpr float kScrollSlower = 0.5f;
// World numbers count from 1, as GetWorld and GetLevel take them; WorldList holds world w at index
// w - 1.
constexpr int kStoryWorld = 1;
constexpr int kBonusWorld = 2;
constexpr int kWinterWorld = 3;

// A null reference is skipped, so callers need no test of their own. Game objects have this
// separate overload because the template for components reaches the object through gameObject().
void SetShown(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

template <class T>
void SetShown(const Ref<T>& component, bool shown) {
    if (T* c = component.get()) c->gameObject().SetActive(shown);
}

bool InBooth() {
    const GameManager* game = GameManager::Instance();
    return game && game->GameMode() == GameModes::Exhibitor;
}

const LevelManager::World* World(int number) {
    // The answer is null without a progress store or without such a world, and WorldComplete then
    // reports false.
    LevelManager* progress = LevelManager::Instance();
    return progress ? progress->GetWorld(number) : nullptr;
}

bool WorldComplete(int number) {
    const LevelManager::World* world = World(number);
    return world && world->Complete();
}

const LevelManager::Level* FirstLevel(int world) {
    LevelManager* progress = LevelManager::Instance();
    return progress ? progress->GetLevel(world, 1) : nullptr;
}

void PlaySound(const std::string& path) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlaySoundEffect(path);
}

}  // namespace

// AmuletGlow.

void AmuletGlow::Describe(Fields& f) {
    f("mainMenuManager", mainMenuManager);
    f("Player", Player);
    f("anim", anim);
}

void AmuletGlow::Awake() {
    if (!anim) anim = GetComponent<Animator>();
    if (Button* button = GetComponent<Button>())
        button->onClick.AddListener([self = Ref<AmuletGlow>(*this)] {
            if (AmuletGlow* s = self.get()) s->ButtonPressed();
        });
}

void AmuletGlow::ButtonPressed() {
    if (MainMenuManager* menu = mainMenuManager.get()) menu->AmuletPressed(Player);
    if (anim) anim->SetTrigger("Pressed");
}

void AmuletGlow::Unlock() {
    // Plays the same animation as a press but leaves AmuletPressed alone, so the flashes for an
    // accepted code add no digits to the next one.
    if (anim) anim->SetTrigger("Pressed");
}

// StatLine.

void StatLine::Describe(Fields& f) {
    f("label", label);
    f("value", value);
}

void StatLine::Show(const std::string& text) const {
    SetShown(label, true);
    if (Text* v = value.get()) {
        v->text = text;
        v->gameObject().SetActive(true);
    }
}

void StatLine::Hide() const {
    SetShown(label, false);
    SetShown(value, false);
}

// The menu.

void MainMenuManager::Describe(Fields& f) {
    f("anim", anim);
    f("CanOpenLevels", CanOpenLevels);
    f("levelButtons", levelButtons);
    f("buttonSpacing", buttonSpacing);
    f("amuletGlows", amuletGlows);
    f("amuletPressedSound", amuletPressedSound);
    f("unlockSound", unlockSound);
    f("unlockAllLevels", unlockAllLevels);
    f("unlockAllCoins", unlockAllCoins);
    f("switchDemoLevel", switchDemoLevel);
    f("amuletTimeOutInterval", amuletTimeOutInterval);
    f("mainMenuHighlightButton", mainMenuHighlightButton);
    f("playButton", playButton);
    f("playText", playText);
    f("levelsButton", levelsButton);
    f("settingsButton", settingsButton);
    f("achievementsButton", achievementsButton);
    f("winterButton", winterButton);
    f("winterText", winterText);
    f("winterHighlightButton", winterHighlightButton);
    f("newNotice", newNotice);
    f("storyCompleteTag", storyCompleteTag);
    f("winterCompleteTag", winterCompleteTag);
    f("statsButton", statsButton);
    f("statsPanel", statsPanel);
    f("snap", snap);
    f("levelContent", levelContent);
    f("timeLine", timeLine);
    f("movesLine", movesLine);
    f("undoLine", undoLine);
    f("resetButton", resetButton);
    f("resetConfirmation", resetConfirmation);
    f("resetReturnControl", resetReturnControl);
    f("resetConfirmationControl", resetConfirmationControl);
    f("agreeToggle", agreeToggle);
    f("agreeAnim", agreeAnim);
    f("legalPage1", legalPage1);
    f("legalPage2", legalPage2);
    f("legalControl", legalControl);
    f("legalDeclineControl", legalDeclineControl);
    f("achievementsControl", achievementsControl);
    f("achievementsScrollbar", achievementsScrollbar);
    f("status", status);
}

void MainMenuManager::Awake() {
    ClaimSceneInstance();
    // The provider captures nothing and asks for the instance at each call, so it cannot hold on
    // to a menu that has been replaced.
    MenuPaging::Provide([]() -> MenuPaging* { return MainMenuManager::Instance(); });
}

void MainMenuManager::ShowLoadFailure() {
    // The requested scene was noted by WaitAndLoadLevel before it loaded, possibly by an earlier
    // menu. The quotes belong to the match: they keep a request for 'A1' from answering to a
    // failure about 'A10'.
    std::string& requested = gameObject().engine().System<MenuChoice>().requested;
    const std::string& failure = gameObject().engine().scenes().lastError();
    if (!requested.empty() && failure.find("'" + requested + "'") != std::string::npos)
        if (Text* text = status.get()) text->text = LocalizedText(texts::kLevelFailed) + " " + failure;
    // Cleared whether or not it matched, so the same failure is not shown again by the next menu.
    requested.clear();
}

void MainMenuManager::SetCanInteract(bool value) {
    canInteract = value;
    // Ends a drag in progress on either change, so the carousel does not keep following a pointer
    // while the menu is locked.
    if (ScrollRectSnap* carousel = snap.get()) carousel->EndDrag();
}

// Start.

void MainMenuManager::Start() {
    // The key handling in BackRules, Back and ScrollAchievements does nothing while this is null.
    input_ = &gameObject().engine().System<InputSystem>();
    ShowLoadFailure();
    CanOpenLevels = true;
    ShowStoredSettings(rows);
    AddLevelButtons();
    // Booth mode counts the terms as agreed without storing it, and leaves out the winter and
    // achievements entries. Progress has no say in the title page there, so SetupTitlePage is
    // skipped.
    if (InBooth()) {
        hasAgreed = true;
        Highlight(kTitleHighlight, mainMenuHighlightButton);
        SetShown(winterHighlightButton, false);
        SetShown(winterButton, false);
        if (StringReplace* text = playText.get()) text->ShowKey(std::string(texts::kPlayDemo));
        SetShown(achievementsButton, false);
    } else {
        SetupTitlePage();
        // The stored agreement spares later starts the legal page. Without it the menu opens
        // there, and hasAgreed stays false until AcceptLegalTerms.
        if (PlayerPrefs::GetInt(kAgreeKey, 0) != 0) {
            hasAgreed = true;
            Highlight(kTitleHighlight, mainMenuHighlightButton);
        } else {
            hasAgreed = false;
            SwitchMenuState(MenuStates::Legal);
        }
        const LevelManager* progress = LevelManager::Instance();
        if (!progress || !progress->Authenticated()) SetShown(achievementsButton, false);
    }
    const LevelManager* progress = LevelManager::Instance();
    // Kept for the menu's lifetime, as ToggleStats tests it too. The panel comes back as
    // ToggleStats last stored it, but only with the game complete.
    GameComplete = progress && progress->GameComplete();
    SetShown(statsButton, GameComplete);
    SetShown(statsPanel, GameComplete && PlayerPrefs::GetInt(kViewStatsKey, 0) == 1);
}

void MainMenuManager::SetupTitlePage() {
    const LevelManager::Level* first = FirstLevel(kStoryWorld);
    SetShown(storyCompleteTag, WorldComplete(kStoryWorld));
    if (!WorldComplete(kStoryWorld)) {
        // Either a finished first level or one reached checkpoint in it is enough for the play
        // button to offer continuing.
        if (first && (first->complete || first->CheckpointReached() > 0))
            if (StringReplace* text = playText.get()) text->ShowKey(std::string(texts::kContinueStory));
        SetShown(winterButton, false);
        // The winter button is hidden at this point, so play and levels are linked to each other
        // by hand and gamepad navigation passes over it.
        if (playButton && levelsButton) {
            playButton->navigation.mode = NavigationMode::Explicit;
            playButton->navigation.selectOnDown = levelsButton.get();
            levelsButton->navigation.mode = NavigationMode::Explicit;
            levelsButton->navigation.selectOnUp = playButton.get();
            levelsButton->navigation.selectOnDown = settingsButton.get();
        }
    }
    // A game without the winter world has no entry to it.
    if (!World(kWinterWorld)) {
        SetShown(winterButton, false);
        SetShown(newNotice, false);
        SetShown(winterCompleteTag, false);
        return;
    }
    const LevelManager::Level* winter = FirstLevel(kWinterWorld);
    // Started means that the first winter level is complete; having only entered it still leaves
    // the notice showing.
    const bool winterStarted = winter && winter->complete;
    SetShown(winterCompleteTag, WorldComplete(kWinterWorld));
    if (!WorldComplete(kWinterWorld)) {
        if (winterStarted) {
            SetShown(newNotice, false);
            if (StringReplace* text = winterText.get()) text->ShowKey(std::string(texts::kWinterContinue));
        } else {
            SetShown(newNotice, true);
        }
    }
    if (winterStarted) SetShown(newNotice, false);
}

void MainMenuManager::AddLevelButtons() {
    levelButtons.clear();
    LevelManager* progress = LevelManager::Instance();
    RectTransform* content = levelContent.get();
    if (!progress || !content) return;
    // Counts levels across the worlds, for both the number shown and the place in the row: if
    // world 1 has ten levels, the first level of world 2 is number 11 at ten spacings.
    int running = 0;
    for (int w = 1; w <= static_cast<int>(progress->WorldList.size()); ++w) {
        const LevelManager::World& world = progress->WorldList[static_cast<size_t>(w - 1)];
        for (int i = 0; i < world.MaxLevel() && i < static_cast<int>(world.LevelList.size()); ++i) {
            LevelManager::Level* level = progress->GetLevel(w, i + 1);
            LevelButton& button = BuildLevelButton(content->gameObject());
            levelButtons.emplace_back(&button);
            button.mainMenuManager = this;
            if (Text* number = button.LevelText.get()) number->text = std::to_string(running + 1);
            const float offset = buttonSpacing * static_cast<float>(running);
            button.GetComponent<RectTransform>()->anchoredPosition = {offset, 0};
            const std::string name = GameManager::LevelSceneName(w, i + 1);
            button.gameObject().SetName(name);
            // A level's title is its name's text in the languages.
            if (GameObject* title = button.gameObject().Find("Title"))
                title->AddComponent<StringReplace>().key = name;
            // The record is set before the setters and update methods below, which read it for the
            // picture, the icons and the checkpoints.
            button.level = level;
            button.myWorld = w;
            button.myLevel = i + 1;
            button.checkpointReached = level->CheckpointReached();
            const LevelManager::LevelLock lock = progress->LockOf(w, i + 1);
            button.SetCoinsNeeded(lock.coinsNeeded);
            button.SetLocked(lock.locked);
            if (level->requiresCoins)
                if (Text* coins = button.CoinsText.get())
                    coins->text = std::to_string(progress->collectablesFound) + "/" +
                                  std::to_string(level->coinsRequired);
            button.UpdateCollectables();
            button.UpdateCheckpointButtons();
            // Every open level of the last opened world overwrites the scroll, so the carousel
            // ends on the last of them: open levels at 0, 1 and 2 spacings leave the content at
            // minus 2 spacings. The minus sign brings that button to the centre.
            if (!InBooth() && w == progress->lastWorldOpened && !button.Locked())
                content->anchoredPosition.x = -offset;
            ++running;
        }
    }
}

// Pages.

void MainMenuManager::SwitchMenuState(int target) {
    // The number is checked before the cast, with Achievements taken as the highest state; a new
    // state placed after it would be refused here until this bound moves.
    if (target < 0 || target > static_cast<int>(MenuStates::Achievements)) {
        Log::Line("Main menu: " + std::to_string(target) + " is not a menu state");
        return;
    }
    SwitchMenuState(static_cast<MenuStates>(target));
}

void MainMenuManager::SetPages(bool levels, bool settingsPage, bool legal, bool achievements) {
    if (!anim) return;
    // Callers set at most one of the four booleans, and with none of them set the animator is told
    // to show the title page. Writing all four every time leaves no earlier page switched on.
    anim->SetFloat("Speed", 1);
    anim->SetBool("Levels", levels);
    anim->SetBool("Settings", settingsPage);
    anim->SetBool("Legal", legal);
    anim->SetBool("Achievements", achievements);
}

void MainMenuManager::SwitchMenuState(MenuStates target) {
    // The gate for the legal terms: without agreement both level pages lead to the legal page,
    // whoever asked. Settings and achievements stay reachable.
    if (!hasAgreed && (target == MenuStates::LevelSelect || target == MenuStates::LevelSelected))
        target = MenuStates::Legal;
    // The state is stored after the gate, so menuState names the page really shown and BackRules
    // handles the right one.
    previousState = menuState;
    menuState = target;
    // The old page's control is let go first; the cases below, or the caller after this returns,
    // choose the new one.
    EventSystem::Current().SetSelectedGameObject(nullptr);
    const MenuStates from = previousState;
    switch (target) {
        case MenuStates::MainMenu: {
            SetPages(false, false, false, false);
            // Returning puts the highlight on the entry that led to the page just left, and
            // otherwise on the title page's default control.
            Ref<Selectable> control = mainMenuHighlightButton;
            if (from == MenuStates::LevelSelect || from == MenuStates::LevelSelected)
                control = levelsButton;
            else if (from == MenuStates::Settings || from == MenuStates::SettingsReset)
                control = settingsButton;
            else if (from == MenuStates::Achievements)
                control = achievementsButton;
            Highlight(kReturnHighlight, control);
            break;
        }
        case MenuStates::LevelSelect:
            SetPages(true, false, false, false);
            if (LevelButton* nearest = LevelSelectHighlightButton()) {
                // Closes a checkpoint row left open by a choice that was backed out of.
                if (nearest->anim) nearest->anim->SetBool("Continue", false);
                EventSystem::Current().SetSelectedGameObject(&nearest->gameObject());
                EventSystem::Current().SendSelectEvent(nearest->gameObject());
            }
            break;
        case MenuStates::Settings:
            SetPages(false, true, false, false);
            SetShown(resetButton, true);
            SetShown(resetConfirmation, false);
            Highlight(0,
                      from == MenuStates::SettingsReset ? resetReturnControl : Ref<Selectable>(rows.music));
            break;
        case MenuStates::Legal:
            SetPages(false, false, true, false);
            if (Time::timeSinceLevelLoad() < kLegalEntrance && anim) {
                anim->Play("Legal Start", -1, 0);
            } else {
                // The pages are set by hand here because the second one may still be showing after
                // a decline.
                SetShown(legalPage1, true);
                SetShown(legalPage2, false);
            }
            Highlight(kLegalHighlight, legalControl);
            break;
        case MenuStates::LevelSelected:
            // No control is highlighted here: LevelButton::LevelSelected selects a checkpoint
            // button itself once this returns.
            SetPages(true, false, false, false);
            break;
        case MenuStates::SettingsReset:
            SetPages(false, true, false, false);
            SetShown(resetButton, false);
            SetShown(resetConfirmation, true);
            Highlight(0, resetConfirmationControl);
            break;
        case MenuStates::LegalDecline:
            SetPages(false, false, true, false);
            SetShown(legalPage1, false);
            SetShown(legalPage2, true);
            Highlight(0, legalDeclineControl);
            break;
        case MenuStates::Achievements:
            SetPages(false, false, false, true);
            if (anim) anim->SetBool("Quit", false);
            Highlight(kAchievementsHighlight, achievementsControl);
            break;
    }
}

void MainMenuManager::Highlight(float delay, const Ref<Selectable>& control) {
    const InputHelper* input = InputHelper::Instance();
    // With the cursor in use nothing is selected, as the pointer does the choosing. Update brings
    // the highlight back when the cursor is put away.
    if (input && input->UsingCursor) return;
    StartSequence(HighlightUI(delay, control));
}

Sequence MainMenuManager::HighlightUI(float delay, Ref<Selectable> control) {
    // The control is taken by value because the sequence outlives the call: the coroutine keeps
    // its own copy over the wait, where a reference to the caller's temporary would dangle.
    if (delay > 0) co_await Wait(delay);
    // A page left during the wait keeps its controls unselected.
    if (Selectable* c = control.get(); c && c->IsInteractable() && c->gameObject().activeInHierarchy()) {
        EventSystem::Current().SetSelectedGameObject(&c->gameObject());
        EventSystem::Current().SendSelectEvent(c->gameObject());
    }
}

LevelButton* MainMenuManager::LevelSelectHighlightButton() const {
    const RectTransform* content = levelContent.get();
    // Measures from the snap's centre mark, or from 0 without one.
    const float view = snap && snap->center ? snap->center->anchoredPosition.x : 0;
    LevelButton* nearest = nullptr;
    float best = 0;
    for (const Ref<LevelButton>& ref : levelButtons) {
        LevelButton* button = ref.get();
        const RectTransform* rect = button ? button->GetComponent<RectTransform>() : nullptr;
        if (!rect || !content) continue;
        // With the content at -600 and the view at 0, buttons at 300, 600 and 900 are 300, 0 and
        // 300 away, so the second is nearest. On a tie the earlier button stays, and with no
        // buttons the result is null.
        const float distance = std::abs(content->anchoredPosition.x + rect->anchoredPosition.x - view);
        if (!nearest || distance < best) {
            nearest = button;
            best = distance;
        }
    }
    return nearest;
}

// The frame.

void MainMenuManager::Update() {
    // The achievements screen over the menu takes the keys while it is open.
    if (AchievementsScreen::Instance()) return;
    const InputHelper* helper = InputHelper::Instance();
    const bool usingCursor = helper && helper->UsingCursor;
    // Acts only in the frame where the input changes between cursor and gamepad, and only if the
    // selection is gone or hidden. A chosen level's page is left out so that its checkpoint
    // selection is not disturbed.
    if (usingCursor != usingCursorBefore && menuState != MenuStates::LevelSelected) {
        const GameObject* selected = EventSystem::Current().currentSelectedGameObject();
        if (!selected || !selected->activeInHierarchy()) {
            EventSystem::Current().SetSelectedGameObject(nullptr);
            if (!usingCursor) HighlightCurrentPage();
        }
    }
    // The early return for the achievements screen skips this line, so a change of input made over
    // there is still noticed once that screen closes.
    usingCursorBefore = usingCursor;
    BackRules();
}

void MainMenuManager::HighlightCurrentPage() {
    switch (menuState) {
        case MenuStates::MainMenu:
            Highlight(kReturnHighlight, mainMenuHighlightButton);
            break;
        case MenuStates::Settings:
            Highlight(0, rows.music);
            break;
        case MenuStates::Legal:
            Highlight(0, legalControl);
            break;
        case MenuStates::SettingsReset:
            Highlight(0, resetConfirmationControl);
            break;
        case MenuStates::LegalDecline:
            Highlight(0, legalDeclineControl);
            break;
        case MenuStates::Achievements:
            Highlight(0, achievementsControl);
            break;
        case MenuStates::LevelSelect:
        case MenuStates::LevelSelected:
            break;
    }
}

bool MainMenuManager::Back() const {
    return input_ && (input_->GetButtonDown("Quit") || input_->GetButtonDown("UICancel") ||
                      input_->GetKeyDown(Key::Escape));
}

void MainMenuManager::BackRules() {
    if (!input_) return;
    // The state is read once per frame, so one press of a back key goes back one page even though
    // SwitchMenuState changes it meanwhile.
    switch (menuState) {
        case MenuStates::MainMenu:
            // The title page leaves out "UICancel", which Back accepts on the other pages, so
            // cancelling there does not quit the game.
            if (input_->GetButtonDown("Quit") || input_->GetKeyDown(Key::Escape)) QuitButtonPressed();
            // Buttons are named from 1 and the list is indexed from 0: "Amulet1" presses entry 0.
            for (int i = 0; i < static_cast<int>(amuletGlows.size()); ++i)
                if (input_->GetButtonDown("Amulet" + std::to_string(i + 1)))
                    if (AmuletGlow* amulet = amuletGlows[static_cast<size_t>(i)].get())
                        amulet->ButtonPressed();
            // Codes are checked on the title page only, after this frame's presses have been
            // added.
            CheckCode();
            break;
        case MenuStates::LevelSelect:
        case MenuStates::Settings:
        case MenuStates::Legal:
            if (Back()) SwitchMenuState(MenuStates::MainMenu);
            break;
        case MenuStates::LevelSelected:
            // While a level is loading canInteract is off, so the page cannot be left halfway
            // through the fade.
            if (Back() && canInteract) SwitchMenuState(MenuStates::LevelSelect);
            break;
        case MenuStates::SettingsReset:
            if (Back() && canInteract) SwitchMenuState(MenuStates::Settings);
            break;
        case MenuStates::LegalDecline:
            if (Back()) SwitchMenuState(MenuStates::Legal);
            break;
        case MenuStates::Achievements:
            if (Back()) SwitchMenuState(MenuStates::MainMenu);
            ScrollAchievements();
            break;
    }
}

void MainMenuManager::ScrollAchievements() {
    Scrollbar* bar = achievementsScrollbar.get();
    if (!bar || !input_) return;
    // The axis sets the direction: a full push moves 0.01 per frame, 0.02 with the faster button,
    // 0.005 with the slower one, and 0.01 again with both held.
    float amount = input_->GetAxis("UIVertical") * kAchievementsScroll;
    if (input_->GetButton("MouseSpeedUp")) amount *= kScrollFaster;
    if (input_->GetButton("MouseSlowDown")) amount *= kScrollSlower;
    const GameManager* game = GameManager::Instance();
    // The player's invert setting turns the direction round; without a game manager it is not
    // inverted.
    bar->SetValue(bar->value() + (game && game->Invert() ? -amount : amount));
}

// The amulet code.

void MainMenuManager::AmuletPressed(int player) {
    if (AudioManager* audio = AudioManager::Instance())
        audio->PlaySoundEffect(amuletPressedSound, "Pitch", static_cast<float>(player) * 0.1f);
    // The deadline counts from the latest press, so a long code may take longer than the interval
    // as long as no single pause does.
    amuletTimeOut = Time::time() + amuletTimeOutInterval;
    // Each press appends its number as text: amulets 1, 3 and 2 give "132".
    currentUnlockCode += std::to_string(player);
}

void MainMenuManager::CheckCode() {
    // A pause that is too long throws away the digits so far. This is also how a mistyped code
    // goes away, since the comparisons below want the whole string to be equal.
    if (Time::time() > amuletTimeOut) {
        currentUnlockCode.clear();
        return;
    }
    if (currentUnlockCode.empty()) return;
    if (currentUnlockCode == unlockAllLevels) {
        StartSequence(AmuletCodeAccepted(1));
        UnlockAllLevels();
    } else if (currentUnlockCode == unlockAllCoins) {
        StartSequence(AmuletCodeAccepted(1));
        UnlockAllCollectables();
    } else if (currentUnlockCode == switchDemoLevel && InBooth()) {
        if (GameManager* game = GameManager::Instance()) {
            // The level is read back after it is set, so the number of flashes tells the value the
            // game now holds: going from 2 to 3 flashes three times.
            game->SetMaxExpoLevel(game->MaxExpoLevel() + 1);
            StartSequence(AmuletCodeAccepted(game->MaxExpoLevel()));
        }
    }
}

Sequence MainMenuManager::AmuletCodeAccepted(int repeatHighlight) {
    // Cleared before the first wait; left standing, the same code would be matched again by
    // CheckCode in the following frames until it timed out.
    currentUnlockCode.clear();
    for (int i = 0; i < repeatHighlight; ++i) {
        co_await Wait(kCodeFlash);
        PlaySound(unlockSound);
        for (const Ref<AmuletGlow>& amulet : amuletGlows)
            if (AmuletGlow* a = amulet.get()) a->Unlock();
    }
}

void MainMenuManager::UnlockAllLevels() {
    LevelManager* progress = LevelManager::Instance();
    if (!progress) return;
    // Levels that require coins are passed over, and their buttons keep the coin mark that closes
    // them even though the lock mark is cleared below.
    for (LevelManager::World& world : progress->WorldList)
        for (LevelManager::Level& level : world.LevelList)
            if (!level.requiresCoins) level.complete = true;
    for (const Ref<LevelButton>& ref : levelButtons)
        if (LevelButton* button = ref.get()) {
            button->SetLocked(false);
            // The checkpoint buttons read completeness from the level's record, so they are
            // refreshed only after the records have changed.
            button->UpdateCheckpointButtons();
        }
    progress->SaveData();
}

void MainMenuManager::UnlockAllCollectables() {
    LevelManager* progress = LevelManager::Instance();
    if (!progress) return;
    for (LevelManager::World& world : progress->WorldList)
        for (LevelManager::Level& level : world.LevelList)
            std::fill(level.collectablesFound.begin(), level.collectablesFound.end(), true);
    for (const Ref<LevelButton>& ref : levelButtons)
        if (LevelButton* button = ref.get()) {
            // Lifts only the coin mark; a level whose lock mark is set stays closed.
            button->SetCoinsNeeded(false);
            button->UpdateCollectables();
        }
    progress->SaveData();
}

// Play.

void MainMenuManager::PlayButtonPressed(int world) {
    // Play loads a level without passing through a level page, so it needs its own test of the
    // agreement.
    if (!hasAgreed) {
        SwitchMenuState(MenuStates::Legal);
        return;
    }
    // A second press during the fade would start a second load. WaitAndLoadLevel clears the flag
    // only if loading fails.
    if (playPressed) return;
    playPressed = true;
    GameManager* game = GameManager::Instance();
    if (InBooth()) {
        if (game) {
            // In the booth each start is a fresh one, at level 1 with no checkpoint, whatever the
            // progress store says.
            game->loadedWorld = world;
            game->loadedLevel = 1;
            game->CurrentCheckpoint = 0;
        }
        StartSequence(WaitAndLoadLevel(world, 1));
        return;
    }
    LevelManager* progress = LevelManager::Instance();
    // After a finished story the play button leads on to the bonus world, provided it is
    // unfinished and the collectables found cover what its first level requires. Otherwise the
    // story world stays chosen.
    if (world == kStoryWorld && WorldComplete(kStoryWorld) && !WorldComplete(kBonusWorld)) {
        const LevelManager::Level* bonus = FirstLevel(kBonusWorld);
        if (bonus && progress && progress->collectablesFound >= bonus->coinsRequired) world = kBonusWorld;
    }
    // These defaults hold when the world is missing or wholly complete, so it then starts again
    // from its first level.
    int level = 1;
    int checkpoint = 0;
    if (const LevelManager::World* chosen = World(world))
        for (size_t i = 0; i < chosen->LevelList.size(); ++i)
            if (!chosen->LevelList[i].complete) {
                level = static_cast<int>(i) + 1;
                checkpoint = chosen->LevelList[i].CheckpointReached();
                break;
            }
    if (game) {
        game->loadedWorld = world;
        game->loadedLevel = level;
        game->CurrentCheckpoint = checkpoint;
    }
    StartSequence(WaitAndLoadLevel(world, level));
}

Sequence MainMenuManager::WaitAndLoadLevel(int world, int level) {
    // A missing overlay or animator costs only the visible fade; the wait and the load still
    // follow.
    if (InputHelper* input = InputHelper::Instance())
        if (ScreenOverlay* overlay = input->overlay.get())
            if (Animator* fade = overlay->FadeAnimator.get()) fade->SetTrigger("FadeOutQuick");
    PlaySound(kLevelSelectedSound);
    co_await Wait(kLoadFade);
    // A new game's first level opens with the story, which has a song of its own; a
    // level keeps the menu's song when it is the same.
    const std::string scene = SceneToPlay(world, level);
    if (AudioManager* audio = AudioManager::Instance()) {
        if (scene == scenes::kIntro)
            audio->StopCurrentSong(true);
        else
            audio->LevelButtonPressed(world, level);
    }
    // Noted before the load so that the next menu's ShowLoadFailure can tell whether a reported
    // failure belongs to this request.
    gameObject().engine().System<MenuChoice>().requested = scene;
    if (!gameObject().engine().scenes().LoadScene(scene)) {
        Log::Line("Main menu: the game has no scene " + scene);
        // The menu is still here after a refused load, so both locks are released and the player
        // can choose again.
        SetCanInteract(true);
        playPressed = false;
    }
}

// Legal terms, links, quitting, achievements, statistics.

void MainMenuManager::AcceptLegalTerms() {
    // A missing toggle counts as not agreed. The bounce draws the eye to the box that has to be
    // ticked.
    if (!agreeToggle || !agreeToggle->isOn()) {
        if (agreeAnim) agreeAnim->SetTrigger("Bounce");
        return;
    }
    hasAgreed = true;
    // Stored so that Start finds it at the next launch and skips the legal page.
    PlayerPrefs::SetInt(kAgreeKey, 1);
    SwitchMenuState(MenuStates::MainMenu);
}

void MainMenuManager::LinkPressed(const std::string& link) {
    // The text has to match exactly; any other link is ignored.
    if (link == "Privacy Policy") Application::OpenURL(kPrivacyPolicy);
}

void MainMenuManager::QuitButtonPressed() {
    // In booth mode a quit key or button does nothing, so visitors cannot close the game from the
    // menu.
    if (!InBooth()) Application::Quit();
}

void MainMenuManager::AchievementButtonPressed() {
    AchievementManager* achievements = AchievementManager::Instance();
    if (achievements && achievements->Authenticated())
        achievements->ShowAchievementsUI();
    else
        Log::Line("User not authenticated to show achievements");
}

void MainMenuManager::ToggleStats() {
    if (!GameComplete) return;
    GameObject* panel = statsPanel.get();
    const bool showing = panel && panel->activeSelf();
    if (panel) panel->SetActive(!showing);
    // The new choice is stored for Start: a panel that was showing writes 0, a hidden one writes
    // 1.
    PlayerPrefs::SetInt(kViewStatsKey, showing ? 0 : 1);
}

namespace {

// "mm:ss": minutes within the hour and seconds of the total.
std::string MinutesAndSeconds(float seconds) {
    // The fraction is dropped and full hours fall away: 3725.9 seconds become 3725, which is 62
    // minutes and 5 seconds, shown as "02:05".
    const int whole = static_cast<int>(seconds);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", (whole / 60) % 60, whole % 60);
    return text;
}

}  // namespace

void MainMenuManager::UpdateLevelStats(const LevelManager::Level& level) {
    // An incomplete level shows no statistics, even if some of its checkpoints already have
    // records.
    if (!level.complete) {
        timeLine.Hide();
        movesLine.Hide();
        undoLine.Hide();
        return;
    }
    float time = 0;
    // Only positive times and moves are added, so entries without a record neither count nor lower
    // the sum. Undo counts take zero as well, since playing without an undo is a valid result.
    for (float t : level.bestTime)
        if (t > 0) time += t;
    int moves = 0;
    for (int m : level.bestMoveCount)
        if (m > 0) moves += m;
    int undos = 0;
    for (int u : level.undoCount)
        if (u >= 0) undos += u;
    time > 0 ? timeLine.Show(MinutesAndSeconds(time)) : timeLine.Hide();
    moves > 0 ? movesLine.Show(std::to_string(moves)) : movesLine.Hide();
    // Undos hang on the moves, not on their own total: 40 moves and no undo show "0", while no
    // moves hide the line.
    moves > 0 ? undoLine.Show(std::to_string(undos)) : undoLine.Hide();
}

void MainMenuManager::UpdateCheckpointStats(const LevelManager::Level& level, int checkpointNoZero) {
    const size_t i = static_cast<size_t>(checkpointNoZero);
    // A negative number would turn into a huge index, so it is tested before the conversion is
    // used.
    const bool inside = checkpointNoZero >= 0;
    // The lines are decided one by one, as the three lists may differ in length and a checkpoint
    // may have one record without another.
    if (level.complete && inside && i < level.bestTime.size() && level.bestTime[i] > 0)
        timeLine.Show(MinutesAndSeconds(level.bestTime[i]));
    else
        timeLine.Hide();
    if (level.complete && inside && i < level.bestMoveCount.size() && level.bestMoveCount[i] > 0)
        movesLine.Show(std::to_string(level.bestMoveCount[i]));
    else
        movesLine.Hide();
    if (level.complete && inside && i < level.undoCount.size() && level.undoCount[i] >= 0)
        undoLine.Show(std::to_string(level.undoCount[i]));
    else
        undoLine.Hide();
}

// Settings.

void MainMenuManager::UpdateMusicVolume() {
    settings::TakeMusicVolume(rows);
}

void MainMenuManager::UpdateSoundFXVolume() {
    // The volume is taken first, so that the test sound is played with the new value.
    settings::TakeSoundFXVolume(rows);
    if (settings::TestSoundsWanted()) PlayTestSound();
}

void MainMenuManager::UpdateVoiceVolume() {
    settings::TakeVoicesVolume(rows);
    if (settings::TestSoundsWanted()) PlayVoiceTestSound();
}

void MainMenuManager::PlayTestSound() {
    settings::PlayTestSound();
}

void MainMenuManager::PlayVoiceTestSound() {
    settings::PlayVoiceTestSound();
}

void MainMenuManager::UpdateCursorSpeed() {
    settings::TakeCursorSpeed(rows);
}

void MainMenuManager::UpdateCameraShake(float camShake) {
    // Takes its value from the argument, where the other settings are read from the rows.
    settings::TakeCameraShake(camShake);
}

void MainMenuManager::AllowLandscape() {
    settings::TakeLandscape(rows);
}

void MainMenuManager::AllowDialogue() {
    settings::TakeDialogue(rows);
}

void MainMenuManager::ResetProgress() {
    if (LevelManager* progress = LevelManager::Instance()) progress->ResetProgress();
}

// One call covers the whole menu: the carousel's scrolling components are named here too, and the
// level list adds its own through RegisterLevelButtonComponents.
void RegisterMainMenuComponents() {
    ComponentTypes::Register<MainMenuManager>("MainMenuManager");
    ComponentTypes::Register<AmuletGlow>("AmuletGlow");
    ComponentTypes::Register<ScrollRectSnap>("ScrollRectSnap");
    ComponentTypes::Register<ScrollRectAutoScroll>("ScrollRectAutoScroll");
    RegisterLevelButtonComponents();
}

}  // namespace trio
