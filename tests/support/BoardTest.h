// A fixture for tiny boards: a running engine with the game's layers and
// animation content, the board services, and short ways to place tiles,
// blockers, ladders, portals and characters (a thin layer over BoardBuilder).
#pragma once

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "board/BoardBuilder.h"
#include "board/Pathfinder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Layers.h"
#include "flow/GameManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {

class BoardTest : public EngineTest {
  protected:
    using TileType = Waypoint::TileType;
    using Design = BoardBuilder::TileDesign;

    BoardTest() : board(MakeBuilder()) {
        engine.System<AnimatorSystem>().SetFolder(TRIO_CONTENT_DIR "/animation");
        Engine::Construction construction(engine);
        game = &GameObject::Create("GameManager").AddComponent<GameManager>();
        game->gameState = GameStates::InGame;
        game->CurrentCheckpoint = 1;
        pathfinder = &board.CreatePathfinder();
        party = &board.CreatePlayerManager();
    }
    ~BoardTest() override { Layers::Reset(); }

    // A tile at (x, y, z) with the given options; returns its first option.
    Waypoint& Tile(float x, float y, float z, Design design = {}) {
        return *board.Tile({x, y, z}, design).waypointOptions.front();
    }
    Waypoint& Tile(float x, float y, float z, TileType kind) {
        Design design;
        design.options = {kind};
        return Tile(x, y, z, design);
    }
    // A w by d floor of generic tiles at height y, from (x0, y, z0).
    void Floor(int w, int d, float y = 0, float x0 = 0, float z0 = 0) {
        for (int x = 0; x < w; ++x)
            for (int z = 0; z < d; ++z) Tile(x0 + static_cast<float>(x), y, z0 + static_cast<float>(z));
    }
    // The first option of the tile standing at (x, y, z); fails the test when there is none.
    Waypoint& At(float x, float y, float z) {
        for (Waypoint* w : engine.FindObjectsOfType<Waypoint>())
            if (glm::distance(w->position(), glm::vec3(x, y, z)) < 1e-3f && w->globals &&
                &w->globals->gameObject() == &w->gameObject())
                return *w;
        ADD_FAILURE() << "no tile at " << x << "," << y << "," << z;
        return *engine.FindObjectOfType<Waypoint>();
    }
    // A wall segment on the edge between two tile positions.
    GameObject& Wall(const glm::vec3& a, const glm::vec3& b) {
        glm::vec3 mid = (a + b) * 0.5f + glm::vec3(0, 0.5f, 0);
        glm::vec3 size = std::abs(a.x - b.x) > 0.5f ? glm::vec3(0.1f, 1, 1) : glm::vec3(1, 1, 0.1f);
        return board.Blocker(mid, size);
    }
    // Removes every object but the services, for the next case of a table.
    void ClearBoard() {
        std::vector<GameObject*> roots = engine.roots();
        for (GameObject* root : roots)
            if (root != &game->gameObject() && root != &pathfinder->gameObject() &&
                root != &party->gameObject())
                engine.DestroyImmediate(*root);
    }
    static WaypointGlobals& G(Waypoint& w) { return *w.globals; }
    // Someone stands on the tile (another character, as far as the search is concerned).
    static void Occupy(Waypoint& w, int pNum) { w.globals->playerUsing = pNum; }

    // A character on a tile, reset as at level start, its tile occupied.
    Player& Character(int number, Waypoint& start) {
        Player& player = board.Character(number, start);
        player.ResetPlayer();
        return player;
    }
    // Starts play: each character's first frame ends a walk of its own.
    void StartLevel(int characters) {
        party->playersMoving = characters;
        Step();
    }
    // Selects a character as the party controller does: the others sit, this
    // one stands up and may move 0.35 s later.
    void Select(Player& player) {
        party->activePlayer = player.playerNumber;
        player.canMoveTime = Time::time() + 0.35f;
        player.StartSequence(player.Sitting_OutOf());
    }

    static std::vector<glm::vec3> Positions(const WaypointList& path) {
        std::vector<glm::vec3> out;
        for (const Ref<Waypoint>& w : path) out.push_back(w->position());
        return out;
    }
    // The move method of every step after the start.
    static std::vector<PlayerStates> Methods(const WaypointList& path) {
        std::vector<PlayerStates> out;
        for (size_t i = 1; i < path.size(); ++i)
            out.push_back(static_cast<PlayerStates>(path[i]->moveMethod));
        return out;
    }

    // The game's layers are loaded before the builder looks up its own.
    static BoardBuilder MakeBuilder() {
        std::string error;
        Layers::Load(TRIO_CONTENT_DIR "/physics/layers.json", error);
        return BoardBuilder();
    }

    // Settings written by the managers go to a folder of the test's own.
    TempDataFolder data;
    BoardBuilder board;
    GameManager* game = nullptr;
    Pathfinder* pathfinder = nullptr;
    PlayerManager* party = nullptr;
};

}  // namespace trio::test
