// The story scenes around the levels: the splash screen at launch, the story's
// introduction before the first level, its ending after the first world, and
// the reward scene after the second. Each scene is mostly its animation; these
// components answer its events and buttons, fade the screen, set the game
// manager's place in the game and load the next scene.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace trio {

class Animator;

// The scenes' names, as the scene registry knows them.
namespace scenes {
inline constexpr const char* kSplashScreen = "SplashScreen";
inline constexpr const char* kIntro = "Intro";
inline constexpr const char* kOutro = "Outro";
inline constexpr const char* kGold = "Gold";
inline constexpr const char* kWinScreen = "WinScreen";
inline constexpr const char* kDemoEnd = "DemoEnd";
// The scene that leads back to the menus.
inline constexpr const char* kLevelManager = "LevelManager";
inline constexpr const char* kFirstLevel = "Level1_1";
inline constexpr const char* kBonusLevel = "Level2_1";
// The main menu's place in the build list.
inline constexpr int kMainMenuBuildIndex = 1;
}  // namespace scenes

// The scene a menu's choice of a level loads: the story's introduction for
// the first level of the first world entered afresh (checkpoint 0) while that
// world is not complete, outside Exhibitor mode; else the level itself.
std::string SceneToPlay(int world, int level);

// The launch scene: 3 s of the title, the fade, and 1 s later the main menu.
class SplashScreen : public Component {
  public:
    static constexpr float kShowTime = 3.0f;
    static constexpr float kFadeTime = 1.0f;

    void Start() override;

    Sequence LoadMainMenu();
};

// The introduction: a story the player scrolls through (Parallax), ending at a
// door that the player opens to enter the first level. Its animation's events
// call ProgressMusic, ToggleFade and LoadLevel.
class Intro : public Component {
  public:
    std::string swellSound = "event:/SFX/Story/Swell";
    bool swellPlayed = false;
    Ref<Animator> masterAnimator;

    // Takes the animation's events.
    void Awake() override;
    void Describe(Fields& f) override;

    // The player opens the door: "Open" on the scene's animation.
    void DoorButtonPressed();
    // Once only: the swell sounds and the music moves to its second layer.
    void ProgressMusic();
    void ToggleFade();
    // The first level of the first world, from its start.
    void LoadLevel();
    // The skip button: the fade, and a second later the first level.
    void SkipScene();
    Sequence Skip();
};

// The story's ending after the first world: scrolled like the introduction,
// ending at Lantri, whom the player wakes; then the victory and the win screen.
// Its animation's events call PlayWhoa, StartVictory, NextLayer, PreviousLayer,
// PlayBoom, ToggleFade and LoadCredits; it drives Shake.
class Outro : public Component {
  public:
    Ref<Animator> masterAnimator;
    Ref<Animator> glowAnimator;
    std::string boomSound = "event:/SFX/Story/Boom";
    std::string whoa = "event:/SFX/Voices/Whoa";
    bool playedWhoa = false;
    bool startedVictory = false;
    // Plays the victory music when enabled.
    Ref<GameObject> victorySound;
    // The weight of the shake layer (masterAnimator's layer 1), driven by the animation.
    float Shake = 0;

    void Awake() override;
    // The shake layer takes Shake.
    void Update() override;
    void Describe(Fields& f) override;

    void PlayWhoa();
    void StartVictory();
    void NextLayer();
    void PreviousLayer();
    void PlayBoom();
    // The player wakes Lantri: "Open" on the scene's animation and on the glow.
    void LantriPressed();
    // The song fades out with the screen.
    void ToggleFade();
    // On to the win screen, which leads to the second world.
    void LoadCredits();
    void SkipScene();
    Sequence Skip();
};

// The reward scene after the second world: its animation finds the gold
// (FoundGold) and ends with ToggleFade, which leads back to the main menu.
class Gold : public Component {
  public:
    static constexpr float kFadeTime = 1.5f;

    bool fadeTriggered = false;
    bool goldFound = false;

    // Takes the animation's events (the animator on its own object).
    void Awake() override;
    void Describe(Fields& f) override;

    // The Gold achievement, unless it is found already.
    void FoundGold();
    // Once only: the fade, and 1.5 s later the main menu.
    void ToggleFade();
    Sequence FadeAndLoad();
    void LoadCredits();

  private:
    Ref<Animator> animator_;
};

// The object of a scene that plays a song while it is enabled (the outro's
// victory music): the song starts when the object is enabled.
class SongOnEnable : public Component {
  public:
    std::string song = "event:/Music/Victory";

    void OnEnable() override;
    void Describe(Fields& f) override;
};

// Names the story and end screens' components for content.
void RegisterStoryComponents();

}  // namespace trio
