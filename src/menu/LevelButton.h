// The level list's pieces: a level's button (its lock and coin marks, its
// collectable icons, its checkpoint buttons, choosing and loading it, and its
// look in the carousel) and the checkpoint buttons that start a level at a
// checkpoint reached.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/ui/EventSystem.h"
#include "flow/LevelManager.h"

namespace trio {

class Animator;
class Button;
class Image;
class LevelCheckpointButton;
class MainMenuManager;
class RectTransform;
class Text;

// One level of the carousel. Its animation ("LevelButton") takes the booleans
// "Locked", "NeedCoins" and "Continue" (the checkpoint buttons show) and the
// trigger "Selected".
class LevelButton : public Component, public ISelectHandler {
  public:
    Ref<MainMenuManager> mainMenuManager;
    Ref<Text> LevelText;
    Ref<Image> LevelImage;
    std::string collectableFound = "CollectableFound";
    std::string collectableNotFound = "CollectableNotFound";
    std::string doorButton = "DoorButton";
    // The level's record in the progress store; it outlives the menu.
    LevelManager::Level* level = nullptr;
    int myWorld = 1;
    int myLevel = 1;
    int checkpointReached = 0;
    std::vector<Ref<Image>> collectables;
    std::vector<Ref<Image>> darken;
    // Closeness to the carousel's centre (0 far, 1 centred) to the scale's share.
    AnimationCurve buttonScale = AnimationCurve::Linear(0, 0, 1, 1);
    std::vector<Ref<LevelCheckpointButton>> checkpointButtons;
    Ref<Text> CoinsText;
    float minScale = 0.6f;
    float maxParallax = 400;
    std::string lockedSound = "event:/SFX/UI/Locked";
    Ref<Animator> anim;
    Ref<Button> button;

    // Its button calls LevelSelected.
    void Awake() override;
    // The carousel look: scale, tint, the picture's parallax, clickable only
    // near the centre, the decoration only within the marker's distance.
    void Update() override;
    void Describe(Fields& f) override;
    // The selection shows the level's statistics.
    void OnSelect(BaseEventData& eventData) override;

    bool Locked() const { return locked_; }
    bool CoinsNeeded() const { return coinsNeeded_; }
    // Each stores its mark, shows the level's picture once the level is open,
    // and sets its animation boolean ("Locked", "NeedCoins").
    void SetLocked(bool value);
    void SetCoinsNeeded(bool value);
    // The icons: one per collectable of the level (found or not), the first and
    // last of two or more smaller; the rest hidden.
    void UpdateCollectables();
    // One button per checkpoint of the level, usable once reached (all once the
    // level is complete, or in Exhibitor mode), the last standing for the door.
    void UpdateCheckpointButtons();

    // A click: a closed level answers "Selected" and its locked sound; a level
    // never reached (or reached at its first checkpoint) starts at once;
    // otherwise its checkpoint buttons show, the furthest reached selected.
    // Nothing while the menu cannot interact or open levels.
    void LevelSelected();
    // Starts the level at checkpoint: the game manager and the progress store
    // learn which, "LastLoadedLevel" and "LastLoadedWorld" are written, and the
    // menu fades out and loads it.
    void LoadLevel(int checkpoint);

  private:
    void ShowPicture();
    bool locked_ = false;
    bool coinsNeeded_ = false;
};

// Starts its level at checkpoint (1-based) when clicked; the pointer entering
// selects it, and the selection shows that stage's statistics.
class LevelCheckpointButton : public Component, public IPointerEnterHandler, public ISelectHandler {
  public:
    int checkpoint = 1;
    Ref<LevelButton> levelButton;
    Ref<Button> button;

    void Awake() override;
    void Describe(Fields& f) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;

    void LoadLevelFromCheckpoint();
    void SelectOnHover();
};

// The settings keys the level list writes when a level starts from it.
inline constexpr const char* kLastLoadedLevelKey = "LastLoadedLevel";
inline constexpr const char* kLastLoadedWorldKey = "LastLoadedWorld";

// A level button under parent, named "Level" + world + "_" + level by the
// menu: its face, decoration, picture, number, title (the level's name's
// text, given by the menu), lock, coin count, collectable icons
// ("Collectable0" ...) and checkpoint buttons ("Checkpoint1" ...).
LevelButton& BuildLevelButton(GameObject& parent);

// Names the level list's components for content.
void RegisterLevelButtonComponents();

}  // namespace trio
