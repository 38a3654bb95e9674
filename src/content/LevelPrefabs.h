// The objects every level has, each built by one function: the managers, a
// character with its body, markers and collider, and the camera with the
// level's camera positions.
#pragma once

#include <vector>

#include "content/LevelBlueprint.h"

namespace trio {

class BoardBuilder;
class Camera;
class CheckpointManager;
class GameObject;
class Player;
class PlayerManager;
class Waypoint;

struct LevelManagers {
    GameObject* root = nullptr;  // the "Managers" object
    PlayerManager* party = nullptr;
    CheckpointManager* checkpoints = nullptr;
};

// The level's managers under one "Managers" object: the game-wide services a
// level relies on (game manager, sound, achievements; each keeps the first
// copy made and a later one removes itself), the path search with the board's
// masks, the party controller, the level's checkpoint registry, the in-game
// interface (CameraUI, with its level pop-up and pools). The level builder
// adds the scene's reset (ResetManager) last, so that it starts after the
// level's mechanisms.
// A manager joins every level here.
LevelManagers BuildManagers(BoardBuilder& board, float playerSpeed);

// Character `number` (1 to 3) standing on `start`: the board's character, its
// body collider on the "Characters" layer, listed in the party.
Player& BuildCharacter(BoardBuilder& board, PlayerManager& party, int number, Waypoint& start);

// The camera positions of the level under a "CameraPositions" object (each
// position at its point, with its portrait view as child 0 and its landscape
// view as child 1, listed by the positions' manager), and the camera rig
// whose main camera ("MainCamera") starts at the landscape view of position
// `current` (the last when there are fewer). Each of the `stages` stages has
// a position: those the level leaves out frame `bounds` (lowest and highest
// corner), so that the camera's move into a stage, which wakes its section,
// always runs.
Camera& BuildCameras(std::vector<CameraBlueprint> positions, const glm::vec3 (&bounds)[2], size_t stages,
                     size_t current);

}  // namespace trio
