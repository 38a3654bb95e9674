// The end screens: the win screen after the story's ending, which leads on to
// the second world or back to the menus, the demo's end screen of a booth, and
// the scene that leads back to the menus.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace trio {

class Button;
struct AsyncOperation;

// Loads the main menu (the scene at build index 1) at the next frame; a log
// line when no scene holds that index.
void LoadMainMenuScene();

// The win screen. At start it offers one way on: the second world when the
// collectables found reach what its first level requires and that level
// exists, else the menus; the button offered is selected for the keys and the
// pad.
class WinScreen : public Component {
  public:
    // The fade before the next scene loads in the background.
    static constexpr float kFadeTime = 1.0f;
    // The background load may finish once it has come this far.
    static constexpr float kActivateAt = 0.9f;

    Ref<Button> mainMenuButton;
    Ref<Button> continueButton;
    std::shared_ptr<AsyncOperation> ao;

    // Takes the two buttons' clicks.
    void Awake() override;
    void Start() override;
    void Describe(Fields& f) override;

    // Whether the second world is offered: enough collectables and its first level exists.
    static bool CanContinue();
    // Back to the menus through the "LevelManager" scene.
    void LoadMenu();
    // On to the first level of the second world, saved as the level last opened.
    void LoadBonusContent();
    // The fade, a second, then the scene loaded in the background and let in once it is ready.
    Sequence LoadMenuActions(std::string level);
};

// The demo's end screen of a booth: after waitForFade seconds, or at once from
// its button, the booth returns to its first visitor's state and the main menu.
class DemoEnd : public Component {
  public:
    static constexpr float kFadeTime = 2.0f;

    bool buttonPressed = false;
    float waitForFade = 15;
    std::shared_ptr<AsyncOperation> ao;
    // The on-screen button, selected for the keys and the pad.
    Ref<Button> menuButton;

    // Takes the button's click.
    void Awake() override;
    void Start() override;
    void Describe(Fields& f) override;

    Sequence WaitAndExit();
    // The on-screen button: the exit, unless it has started.
    void LoadMenu();
    Sequence Exit();

  private:
    void StartExit();
};

// The "LevelManager" scene, which the last level of the third world and the
// win screen load to return to the menus: it loads the main menu as it starts.
class ReturnToMenus : public Component {
  public:
    void Start() override;
};

}  // namespace trio
