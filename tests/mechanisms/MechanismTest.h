// A fixture for checkpoints and buttons: a 6 x 4 floor with the level start on
// (0..2, 0, 0), the characters on it, a rune checkpoint on (0..2, 0, 3) and
// the door's checkpoint on (3..5, 0, 3), each tile with its character's pad;
// the sound bank with its event log, achievements and the progress store.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "flow/LevelManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "services/AchievementManager.h"
#include "support/SoundBoardTest.h"

namespace trio::test {

class MechanismTest : public SoundBoardTest {
  protected:
    using CM = Checkpoint::CheckpointModes;
    using CS = Checkpoint::CheckpointStates;
    using BS = GroundButton::ButtonStates;

    MechanismTest() {
        {
            Engine::Construction construction(engine);
            achievements = &GameObject::Create("Achievements").AddComponent<AchievementManager>();
            progress = &GameObject::Create("Progress").AddComponent<LevelManager>();
            progress->WorldList.resize(3);
            for (LevelManager::World& world : progress->WorldList) world.LevelList.resize(1);
        }
        game->loadedWorld = 1;
        game->loadedLevel = 1;
        Floor(6, 4);
        start = &Section<Checkpoint>(CM::basic, {&Home(1), &Home(2), &Home(3)});
        runes = &Section<CheckpointRunes>(CM::runes, {&Pad(1), &Pad(2), &Pad(3)});
        door = &Section<CheckpointDoor>(CM::exitDoor, {&At(3, 0, 3), &At(4, 0, 3), &At(5, 0, 3)});
        for (int n = 1; n <= 3; ++n) Character(n, Home(n));
        AddRunes();
    }

    // A rune over each rune pad, flying to a wall at z 5, 3 units up.
    void AddRunes() {
        Engine::Construction construction(engine);
        for (int n = 1; n <= 3; ++n) {
            GameObject& object = GameObject::Create("Rune " + std::to_string(n), &runes->gameObject());
            object.SetPosition(Pad(n).position() + glm::vec3(0, 1, 0));
            GameObject::Create("Spinner", &GameObject::Create("Frame", &object));
            Rune& rune = object.AddComponent<Rune>();
            rune.player = n;
            rune.myWaypoint = &Pad(n);
            rune.myButton = &ButtonOf(Pad(n));
            GameObject& target = GameObject::Create("Rune target " + std::to_string(n));
            target.SetPosition({static_cast<float>(n - 1), 3, 5});
            target.AddComponent<RuneTarget>().myParent = &rune;
            rune.runeTarget = &target;
            static_cast<GroundButtonCheckpoint&>(ButtonOf(Pad(n))).rune = &rune;
            runes->runes.emplace_back(&rune);
        }
    }
    Rune& RuneOf(int n) { return *runes->runes[static_cast<size_t>(n - 1)]; }

    // The start tile and the rune pad of character n.
    Waypoint& Home(int n) { return At(static_cast<float>(n - 1), 0, 0); }
    Waypoint& Pad(int n) { return At(static_cast<float>(n - 1), 0, 3); }
    Player& P(int n) { return *party->GetPlayer(n); }
    GroundButton& ButtonOf(Waypoint& tile) { return *G(tile).myButton; }

    // A checkpoint of kind T over three tiles (tile n is character n's, with
    // its pad), appended to the registry.
    template <class T>
    T& Section(CM mode, std::initializer_list<Waypoint*> tiles) {
        CheckpointManager& manager = board.CreateCheckpointManager();
        Engine::Construction construction(engine);
        GameObject& object = GameObject::Create("Checkpoint " + std::to_string(manager.checkpoints.size()),
                                                &manager.gameObject());
        T& checkpoint = object.template AddComponent<T>();
        checkpoint.checkpointMode = mode;
        int n = 1;
        for (Waypoint* tile : tiles) {
            G(*tile).playerSpecificTile = n;
            GroundButton& pad = mode == CM::exitDoor
                                    ? static_cast<GroundButton&>(board.Button<GroundButtonDoor>(G(*tile), n))
                                    : board.Button<GroundButtonCheckpoint>(G(*tile), n);
            pad.myCheckpoint = &checkpoint;
            checkpoint.waypoints.emplace_back(tile);
            ++n;
        }
        manager.checkpoints.emplace_back(&checkpoint);
        return checkpoint;
    }

    // The level entered at checkpoint `reached` (1: from the start): the
    // checkpoints and buttons take their states, the party is reset on the
    // current checkpoint with its first restore point, and play runs until the
    // level is `seconds` old.
    void Enter(int reached = 1, double seconds = 1.2) {
        game->CurrentCheckpoint = reached;
        Step();
        party->ResetSettings();
        Run(seconds - kFrame);
        audio.ClearEventLog();
    }
    // Character n selected, standing and free to move.
    void Choose(int n) {
        party->SwitchPlayer(n, true, true);
        Run(0.5);
    }
    // Character n walks to a tile (selected first) and the walk ends.
    void Walk(int n, Waypoint& target) {
        if (party->activePlayer != n) Choose(n);
        P(n).PathRequest(&target, true);
        ASSERT_TRUE(RunUntil([&] { return party->playersMoving == 0 && P(n).thePath.empty(); }))
            << "character " << n << " walking to " << target.position().x << "," << target.position().z;
    }
    static int Count(const std::vector<std::string>& paths, const std::string& path) {
        return static_cast<int>(std::count(paths.begin(), paths.end(), path));
    }

    AchievementManager* achievements = nullptr;
    LevelManager* progress = nullptr;
    Checkpoint* start = nullptr;
    CheckpointRunes* runes = nullptr;
    CheckpointDoor* door = nullptr;
};

}  // namespace trio::test
