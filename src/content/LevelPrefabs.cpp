/*
 * Builds the fixed parts of a level scene as game objects: its managers, one character at a time,
 * and the camera positions with their rig. The managers come first, because the party they return
 * is the list each character is then entered in, and both the party and the characters come out of
 * the same board builder. The camera step stands apart from these: it fills gaps in the level's
 * positions with a computed framing, builds the views and ends by posing the rig at the stage to
 * be shown.
 */
#include "content/LevelPrefabs.h"

#include <algorithm>
#include <string>

#include "board/BoardBuilder.h"
#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerAnimationEvents.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraAreaFit.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "mechanisms/Checkpoint.h"
#include "services/AchievementManager.h"
#include "services/AudioManager.h"

namespace trio {

namespace {

// The shape the camera keeps in view, whatever the screen.
constexpr float kMainAreaWidth = 1;
constexpr float kMainAreaHeight = 1.7f;

template <class T>
T& Manager(const char* name, GameObject& parent) {
    return GameObject::Create(name, &parent).AddComponent<T>();
}

// A view of `at` from `distance` away, turned by yaw and tilted down by pitch,
// as a pose relative to `at`.
void PlaceView(GameObject& view, const CameraBlueprint& position, float distance) {
    // The offset is turned by the same rotation the view takes, so `at` stays straight ahead at
    // any yaw and pitch. Without a turn and with distance 10 the view stands at (0, 0, -10).
    const glm::quat rotation = math::Euler({position.pitch, position.yaw, 0});
    view.SetLocalPositionAndRotation(rotation * glm::vec3(0, 0, -distance), rotation);
}

CameraBlueprint Framing(const glm::vec3 (&bounds)[2]) {
    CameraBlueprint view;
    view.at = (bounds[0] + bounds[1]) * 0.5f;
    const float extent = glm::length(bounds[1] - bounds[0]);
    view.distance = 2.5f * extent + 5;
    view.portraitDistance = view.distance * 1.4f;
    return view;
}

}  // namespace

LevelManagers BuildManagers(BoardBuilder& board, float playerSpeed) {
    Engine::Construction construction(Engine::Current());
    GameObject& managers = GameObject::Create("Managers");
    Manager<GameManager>("GameManager", managers);
    Manager<AudioManager>("AudioManager", managers);
    Manager<AchievementManager>("AchievementManager", managers);
    board.CreatePathfinder();
    LevelManagers made;
    made.party = &board.CreatePlayerManager(playerSpeed);
    made.checkpoints = &Manager<CheckpointManager>("Checkpoints", managers);
    BuildCameraUI(&managers);
    made.root = &managers;
    return made;
}

Player& BuildCharacter(BoardBuilder& board, PlayerManager& party, int number, Waypoint& start) {
    Engine::Construction construction(Engine::Current());
    Player& player = board.Character(number, start);
    // The number is the index itself, so slot 0 is left alone. A number outside the list still
    // gets its character built and returned, but the party does not hear of it here.
    if (number > 0 && number < static_cast<int>(party.player.size()))
        party.player[static_cast<size_t>(number)] = &player;

    int layer = Layers::NameToLayer("Characters");
    if (layer < 0) {
        Log::Line("Level: no layer is named \"Characters\"; the characters' colliders take layer 0");
        layer = 0;
    }
    player.LaserOpenSound = "event:/SFX/InGame/Laser Open";
    player.LaserCloseSound = "event:/SFX/InGame/Laser Close";
    GameObject& body = *player.playerMovement;
    body.SetLayer(layer);
    // The body's animations call into the game through these: footsteps,
    // hops, the lever pull and the moments of a climb onto another character.
    PlayerAnimationEvents& events = body.AddComponent<PlayerAnimationEvents>();
    events.footstepStone = "event:/SFX/InGame/Footstep Stone";
    events.footstepWood = "event:/SFX/InGame/Footstep Wood";
    events.footstepSnow = "event:/SFX/InGame/Footstep Snow";
    events.footstepLaser = "event:/SFX/InGame/Footstep Laser";
    events.characterHit = "event:/SFX/InGame/Character Hit";
    events.loseBalance = "event:/SFX/InGame/Lose Balance";
    events.hop = "event:/SFX/InGame/Hop";
    // Fades the body while another character is selected.
    player.playerAppearance = &body.AddComponent<PlayerAppearance>();
    CapsuleCollider& collider = body.AddComponent<CapsuleCollider>();
    // Half the height above the body's origin, so that the upright capsule reaches from 0 to 1
    // over it.
    collider.center = {0, 0.5f, 0};
    collider.radius = 0.3f;
    collider.height = 1;
    return player;
}

Camera& BuildCameras(std::vector<CameraBlueprint> positions, const glm::vec3 (&bounds)[2], size_t stages,
                     size_t current) {
    Engine::Construction construction(Engine::Current());
    // This only ever lengthens the list: one written position and three stages leave position 0 as
    // it is and frame the bounds for 1 and 2. At least one position is made even for no stages,
    // which the `size() - 1` below relies on.
    if (positions.size() < std::max(stages, size_t{1}))
        positions.resize(std::max(stages, size_t{1}), Framing(bounds));
    GameObject& root = GameObject::Create("CameraPositions");
    CameraPositionsManager& manager = root.AddComponent<CameraPositionsManager>();
    for (size_t i = 0; i < positions.size(); ++i) {
        const CameraBlueprint& position = positions[i];
        GameObject& point = GameObject::Create("Position " + std::to_string(i), &root);
        point.SetPosition(position.at);
        // Portrait has to be created before Landscape: the child order is how the two are told
        // apart, here by GetChild(1) below.
        PlaceView(GameObject::Create("Portrait", &point), position, position.portraitDistance);
        PlaceView(GameObject::Create("Landscape", &point), position, position.distance);
        CameraPosition& stage = point.AddComponent<CameraPosition>();
        stage.timeToNext = position.timeToNext;
        stage.FOV = position.FOV;
        manager.cameraPositions.emplace_back(&stage);
    }
    // A stage past the end shows the last position: 5 of 3 positions becomes index 2.
    const size_t shown = std::min(current, positions.size() - 1);
    GameObject& landscape = *root.GetChild(static_cast<int>(shown))->GetChild(1);

    CameraMaster& rig = CreateCameraRig();
    rig.cameraPositions = &manager;
    rig.camPosition->SetPositionAndRotation(landscape.position(), landscape.rotation());
    CameraAreaFit& fit = *rig.cameraFit;
    fit.mainAreaWidth = kMainAreaWidth;
    fit.mainAreaHeight = kMainAreaHeight;
    fit.horizontalFieldOfView = positions[shown].FOV;
    return *rig.MainCamera;
}

}  // namespace trio
