// A fixture for the input dispatcher: a small board seen by a camera on a
// 1280 x 720 screen, the game's input bindings, the dispatcher made from its
// template (with its on-screen overlay), the in-game interface as levels
// build it (its level pop-up and pools), and
// presses made through the programmatic input source (touches, the mouse,
// keys and a gamepad).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Math.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "interface/CameraMaster.h"
#include "interface/CameraUI.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "mechanisms/Checkpoint.h"
#include "services/AchievementManager.h"
#include "support/BoardTest.h"

namespace trio::test {

class InterfaceTest : public BoardTest {
  protected:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 720;

    InterfaceTest() : script(engine.System<InputSystem>()) {
        Screen::SetHeadless(kWidth, kHeight, 96);
        input().LoadBindings(TRIO_CONTENT_DIR "/input/bindings.json");
        Engine::Construction construction(engine);
        achievements = &GameObject::Create("AchievementManager").AddComponent<AchievementManager>();
        GameObject& eye = GameObject::Create("Main Camera");
        eye.SetTag("MainCamera");
        eye.SetPosition({2, 6, -5});
        eye.LookAt({2, 0, 2});
        camera = &eye.AddComponent<Camera>();
        camera->fieldOfView = 45;
        ui = &BuildCameraUI();
        dispatcher = BuildInputHelper().GetComponent<InputHelper>();
    }
    ~InterfaceTest() override { Application::ResetHeadless(); }

    InputSystem& input() { return engine.System<InputSystem>(); }
    // The fade, labels, banner and notice on the dispatcher's canvas.
    ScreenOverlay& overlay() { return *dispatcher->overlay; }

    // A character as the level builder makes it: its body collider on the character layer.
    Player& Body(int number, Waypoint& start) {
        Player& player = Character(number, start);
        GameObject& body = *player.playerMovement;
        body.SetLayer(Layers::NameToLayer("Characters"));
        CapsuleCollider& collider = body.AddComponent<CapsuleCollider>();
        collider.center = {0, 0.5f, 0};
        collider.radius = 0.3f;
        collider.height = 1;
        return player;
    }
    // Characters placed, the first frame run (the dispatcher starts), `first` selected and standing.
    void Begin(int characters, Player& first) {
        StartLevel(characters);
        Select(first);
        Run(0.5);
    }

    // Three characters in a row across the middle of a 5 x 5 floor; green selected.
    void Party() {
        Floor(5, 5);
        green = &Body(1, At(0, 0, 2));
        blue = &Body(2, At(2, 0, 2));
        orange = &Body(3, At(4, 0, 2));
        Begin(3, *green);
    }
    // The camera rig over three positions framing the floor, in a level of `checkpoints` checkpoints.
    CameraMaster& Rig(int checkpoints) {
        for (int i = 0; i < checkpoints; ++i) board.AddCheckpoint(Checkpoint::CheckpointModes::basic, {});
        Engine::Construction construction(engine);
        CameraPositionsManager& positions =
            GameObject::Create("CameraPositions").AddComponent<CameraPositionsManager>();
        for (int i = 0; i < 3; ++i) {
            GameObject& point = GameObject::Create("Position", &positions.gameObject());
            point.SetPosition({2, 0, 2});
            for (const char* name : {"Portrait", "Landscape"}) {
                GameObject& view = GameObject::Create(name, &point);
                view.SetLocalPosition({0, 6, -7});
                view.SetLocalRotation(math::LookRotation(glm::vec3(0, -6, 7)));
            }
            positions.cameraPositions.emplace_back(&point.AddComponent<CameraPosition>());
        }
        CameraMaster& rig = CreateCameraRig();
        rig.cameraPositions = &positions;
        return rig;
    }
    glm::vec2 Centre() const { return {kWidth / 2.0f, kHeight / 2.0f}; }

    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
    // The screen point over a character's body, halfway up.
    glm::vec2 ScreenOf(const Player& player) const {
        return ScreenOf(player.playerMovement->position() + glm::vec3(0, 0.5f, 0));
    }
    // The screen point of a tile's standing point.
    glm::vec2 ScreenOf(const Waypoint& tile) const { return ScreenOf(tile.position()); }
    Ray RayAt(glm::vec2 screen) const { return camera->ScreenPointToRay(glm::vec3(screen, 0)); }
    // Whether the camera ray through a screen point meets anything on the named layer.
    bool Meets(glm::vec2 screen, const char* layer) const {
        return Physics::Raycast(RayAt(screen).origin, RayAt(screen).direction, 300, Layers::GetMask({layer}));
    }

    // A finger down at p in one frame and up in the next.
    void Tap(glm::vec2 p) {
        script.TouchDown(0, p);
        Step();
        script.TouchUp(0, p);
        Step();
    }
    // The mouse taken up (the game detects a moving mouse), then parked at p.
    void UseMouse(glm::vec2 p) {
        for (int i = 0; i < 3; ++i) {
            script.MoveMouse(p + glm::vec2(40.0f * static_cast<float>(3 - i), 0));
            Step();
        }
        script.MoveMouse(p);
        Step();
    }
    // A left click at p: moved there, pressed, released.
    void Click(glm::vec2 p) {
        script.MoveMouse(p);
        Step();
        script.PressMouseButton(MouseButton::Left);
        Step();
        script.ReleaseMouseButton(MouseButton::Left);
        Step();
    }
    // Presses and lets go of a key over two frames.
    void Key(trio::Key key) {
        script.PressKey(key);
        Step();
        script.ReleaseKey(key);
        Step();
    }

    ScriptedInput script;
    AchievementManager* achievements = nullptr;
    Camera* camera = nullptr;
    CameraUI* ui = nullptr;
    InputHelper* dispatcher = nullptr;
    // The party of Party().
    Player* green = nullptr;
    Player* blue = nullptr;
    Player* orange = nullptr;
};

}  // namespace trio::test
