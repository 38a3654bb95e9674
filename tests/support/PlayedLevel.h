// A fixture that plays a small level file as the game does: the content, the
// global services and the level registry, the level loaded by name and
// entered at a checkpoint, characters sent on walks as a tap sends them, and
// undo pressed as a player presses it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {

class PlayedLevel : public EngineTest {
  protected:
    // Past the opening camera move and the first input window of a fresh start.
    static constexpr double kSettled = 6;

    PlayedLevel() : hands(engine.System<InputSystem>()) {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
    }
    ~PlayedLevel() override { Layers::Reset(); }

    // The level `text`, saved as `name`.json, loaded and entered at
    // checkpoint `reached` (0: a fresh start), played until it has settled.
    void Play(const std::string& name, const std::string& text, int reached = 0) {
        engine.System<LevelRegistry>().AddFile(folder.Write(name + ".json", text));
        Enter(name, reached);
    }
    // A level the registry knows (a shipped one, say), entered the same way.
    void Enter(const std::string& name, int reached = 0) {
        game->CurrentCheckpoint = reached;
        ASSERT_TRUE(engine.scenes().LoadNow(name)) << engine.scenes().lastError();
        Run(kSettled);
        engine.System<AudioSystem>().ClearEventLog();
    }

    // The object of that name anywhere in the scene (hidden ones too), or its component T.
    template <class T = GameObject>
    T& Named(const std::string& name) {
        std::vector<GameObject*> open(engine.roots().begin(), engine.roots().end());
        while (!open.empty()) {
            GameObject* object = open.back();
            open.pop_back();
            if (object->name() == name) {
                if constexpr (std::is_same_v<T, GameObject>)
                    return *object;
                else if (T* component = object->GetComponent<T>())
                    return *component;
            }
            open.insert(open.end(), object->children().begin(), object->children().end());
        }
        ADD_FAILURE() << "no " << name;
        throw std::runtime_error("no " + name);
    }
    // The tile with this id (its own kind's option).
    Waypoint& Tile(const std::string& id) {
        std::vector<Waypoint*> options = Named(id).GetComponents<Waypoint>();
        if (options.empty()) ADD_FAILURE() << id << " is not a tile";
        return *options.back();
    }
    Player& P(int n) { return *PlayerManager::Instance()->player[static_cast<size_t>(n)]; }

    // Character n, selected, sets off for the tile.
    void Send(int n, const std::string& tile) {
        PlayerManager& party = *PlayerManager::Instance();
        if (party.activePlayer != n) {
            party.SwitchPlayer(n, true, true);
            Run(0.6);
        }
        P(n).PathRequest(&Tile(tile), true);
    }
    // Character n, selected, walks to the tile; the walk (and any step it
    // hands on) ends.
    void Walk(int n, const std::string& tile) {
        Send(n, tile);
        PlayerManager& party = *PlayerManager::Instance();
        ASSERT_TRUE(RunUntil([&] { return party.playersMoving == 0 && P(n).thePath.empty(); }))
            << "character " << n << " walking to " << tile;
    }
    // Undo, as the player presses it.
    void Undo() {
        ASSERT_TRUE(hands.TapAction("UICancel"));
        Step();
    }
    // How many times the sound event `path` has started since the level settled.
    int Sounded(const std::string& path) {
        AudioSystem& audio = engine.System<AudioSystem>();
        const auto& log = audio.eventLog();
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const AudioLogEntry& entry) {
            return entry.kind == AudioLogEntry::Kind::Start && entry.path == path;
        }));
    }

    TempDataFolder data;
    TempFolder folder;
    GameManager* game = nullptr;
    ScriptedInput hands;
};

}  // namespace trio::test
