// The level list: the scene the desktop game opens with until the main menu
// exists — a button for every level of the content, chosen with the mouse,
// the keyboard, a gamepad or a finger. A level's pocket menu leads back to it.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"

namespace trio {

class Button;
class LevelRegistry;
class SceneManager;
class Text;

inline constexpr const char* kLevelListScene = "LevelList";

// Registers the level list under kLevelListScene at build index 1 (out of the
// build list when another scene holds index 1), listing the registry's levels
// in play order as they are when the scene loads.
void RegisterLevelList(SceneManager& scenes, LevelRegistry& levels);

// Registers the main menu at build index 1, where the splash screen, the
// menu buttons of the levels and the end of the story lead. Until the main
// menu is built, the level list stands in for it.
void RegisterMainMenu(SceneManager& scenes, LevelRegistry& levels);

// The list's own behaviour: the first level is selected for keyboard and
// gamepad; choosing a level loads it, or the story's introduction before the
// first level of a new game (the menu's song fades out when the level has
// another); "Quit" or Escape ends the game (not while the achievements
// screen is open over it). A level that fails to load brings the list back
// with the reason shown. While the player is signed in to the game service,
// its Achievements button opens the service's screen.
class LevelListMenu : public Component {
  public:
    Ref<Button> firstButton;
    Ref<Text> status;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Loads the level at the next frame; what went wrong, if it does not load,
    // shows when the list comes back.
    void Choose(const std::string& level);
};

// The menus of the desktop game and the headless runner alike: the main menu
// (RegisterMainMenu, over the engine's level registry).
void RegisterMenuScenes(Engine& engine);

// What the list remembers across its own reloads: the level last chosen.
class LevelChoice : public EngineSystem {
  public:
    std::string chosen;
};

}  // namespace trio
