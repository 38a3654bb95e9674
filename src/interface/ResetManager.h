// ResetManager: what every scene does when it is created and when it starts —
// the input dispatcher made once, the game's state for the scene, the party's
// reset in a level.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "flow/GameManager.h"

namespace trio {

// One in every scene. When created it makes the input dispatcher if none
// exists yet, from InputManager (a template object) or, without one, from the
// dispatcher's own builder; that new one arms itself, so it is not re-armed.
// At Start it unpauses the game, writes gameState into the game manager and
// resets it, re-arms the dispatcher, checks the path-finder achievement,
// prunes the language register, and by gameState resets the party: InGame and
// the Outro and Credits scenes enable and reset it, other scenes disable it.
// Last the music: a level starts its song, any other scene its own.
class ResetManager : public Component {
  public:
    GameStates gameState = GameStates::InGame;
    Ref<GameObject> InputManager;
    bool resetInputHelper = true;

    void Awake() override;
    void Start() override;
    void Describe(Fields& f) override;
};

// Names ResetManager for content.
void RegisterResetComponents();

}  // namespace trio
