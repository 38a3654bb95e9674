/*
 * Runs the screens that end a stretch of play and hand over to the next scene. The two screens
 * with buttons connect them in Awake, choose the selected one in Start and leave through a
 * sequence that fades out, waits and then changes scene. The win screen chooses between two ways
 * on and loads its target in the background; the demo's end has a time-out and a button that meet
 * in one guarded exit. Progress is written to the managers before the new scene loads, and a
 * manager that is absent is skipped.
 */
#include "flow/EndScreens.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "flow/SceneFade.h"
#include "flow/StoryScreens.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

void StopSong() {
    if (AudioManager* audio = AudioManager::Instance()) audio->StopCurrentSong(true);
}

void Show(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

}  // namespace

void LoadMainMenuScene() {
    if (!Engine::Current().scenes().LoadScene(scenes::kMainMenuBuildIndex))
        Log::Line("No main-menu scene at build index 1 to load");
}

// The win screen.

void WinScreen::Awake() {
    // The buttons hold these handlers and may outlast this component, so each click tests the Ref
    // first.
    Ref<WinScreen> self(this);
    if (mainMenuButton)
        mainMenuButton->onClick.AddListener([self] {
            if (self) self->LoadMenu();
        });
    if (continueButton)
        continueButton->onClick.AddListener([self] {
            if (self) self->LoadBonusContent();
        });
}

void WinScreen::Start() {
    const bool onward = CanContinue();
    Show(mainMenuButton, !onward);
    Show(continueButton, onward);
    const Ref<Button>& offered = onward ? continueButton : mainMenuButton;
    if (offered) EventSystem::Current().SetSelectedGameObject(&offered->gameObject());
}

void WinScreen::Describe(Fields& f) {
    f("mainMenuButton", mainMenuButton);
    f("continueButton", continueButton);
}

bool WinScreen::CanContinue() {
    // Without a level manager or that level, first stays null and the answer is no. If 20 are
    // required, 19 found leads to the menus and 20 opens the way on, provided the scene exists.
    LevelManager* progress = LevelManager::Instance();
    const LevelManager::Level* first = progress ? progress->GetLevel(2, 1) : nullptr;
    return first && progress->collectablesFound >= first->coinsRequired &&
           Engine::Current().scenes().Has(scenes::kBonusLevel);
}

void WinScreen::LoadMenu() {
    StartSequence(LoadMenuActions(scenes::kLevelManager));
}

void WinScreen::LoadBonusContent() {
    if (LevelManager* progress = LevelManager::Instance()) {
        progress->lastLevelOpened = 1;
        progress->lastWorldOpened = 2;
    }
    // The game manager needs the new numbers too, because LevelComplete works out the following
    // scene from them.
    if (GameManager* game = GameManager::Instance()) {
        game->loadedLevel = 1;
        game->loadedWorld = 2;
    }
    if (LevelManager* progress = LevelManager::Instance()) progress->SaveData();
    StopSong();
    StartSequence(LoadMenuActions(scenes::kBonusLevel));
}

// The name is taken by value because the sequence suspends and runs on after the caller's string
// may be gone.
Sequence WinScreen::LoadMenuActions(std::string level) {
    SceneFade::Trigger(SceneFade::kFadeOut);
    co_await Wait(kFadeTime);
    ao = Engine::Current().scenes().LoadSceneAsync(level);
    if (!ao) co_return;
    ao->allowSceneActivation = false;
    // The wait reads the operation through the component, which outlives it:
    // a shared_ptr held in the awaited closure loses one count too many when
    // the scene change destroys the suspended sequence.
    co_await Until([this] {
        // At 0.85 the scene is still held back; from 0.9 it may activate, and isDone then ends the
        // wait.
        if (ao->progress >= kActivateAt) ao->allowSceneActivation = true;
        return ao->isDone;
    });
}

// The demo's end.

void DemoEnd::Awake() {
    if (menuButton)
        menuButton->onClick.AddListener([self = Ref<DemoEnd>(this)] {
            if (self) self->LoadMenu();
        });
}

void DemoEnd::Start() {
    if (menuButton) EventSystem::Current().SetSelectedGameObject(&menuButton->gameObject());
    StartSequence(WaitAndExit());
}

void DemoEnd::Describe(Fields& f) {
    f("buttonPressed", buttonPressed);
    f("waitForFade", waitForFade);
    f("menuButton", menuButton);
}

Sequence DemoEnd::WaitAndExit() {
    co_await Wait(waitForFade);
    StartExit();
}

void DemoEnd::LoadMenu() {
    StartExit();
}

void DemoEnd::StartExit() {
    // A press and the time-out may both come; the booth is reset once.
    if (buttonPressed) return;
    // Set before the sequence starts, so whichever of the button and the time-out comes second
    // returns above.
    buttonPressed = true;
    StartSequence(Exit());
}

Sequence DemoEnd::Exit() {
    SceneFade::Trigger(SceneFade::kFadeOut);
    StopSong();
    co_await Wait(kFadeTime);
    // The reset waits until the fade time is over and comes before the load, so the menu starts
    // from the reset state. Left alone, the default screen exits after about 15 + 2 = 17 seconds.
    if (GameManager* game = GameManager::Instance()) game->ResetExpoMode();
    LoadMainMenuScene();
}

// The way back to the menus.

void ReturnToMenus::Start() {
    LoadMainMenuScene();
}

}  // namespace trio
