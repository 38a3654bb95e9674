// The input dispatcher's work per press and per frame on a board of 900 tiles:
// a press beside the characters (the near-miss search's eight rays), a tap on
// a tile (the tile search and the walk request), and a frame with no input.
#include <benchmark/benchmark.h>

#include "board/BoardBuilder.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "flow/GameManager.h"
#include "interface/InputHelper.h"

namespace trio {
namespace {

constexpr int kSide = 30;

// A flat 30 x 30 board seen from beyond one edge, green and orange on the far
// row, blue selected, and the dispatcher armed for play.
struct Level {
    Engine engine;
    Camera* camera = nullptr;
    InputHelper* input = nullptr;
    Player* characters[3] = {};
    std::vector<Waypoint*> tiles;

    Level() {
        Log::SetEcho(false);
        // A desktop window: it does not turn to portrait.
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        const char* names[] = {"Default", "Tiles",      "Blockers",         "Characters",
                               "Pots",    "DoorPieces", "InterfaceBlockers"};
        for (int layer = 0; layer < 7; ++layer) Layers::SetName(layer, names[layer]);
        BoardBuilder board;
        {
            Engine::Construction construction(engine);
            GameManager& game = GameObject::Create("GameManager").AddComponent<GameManager>();
            game.gameState = GameStates::InGame;
            game.CurrentCheckpoint = 1;
            board.CreatePathfinder();
            board.CreatePlayerManager();
        }
        {
            // The party controller is awake now, so the characters join it.
            Engine::Construction construction(engine);
            for (int x = 0; x < kSide; ++x)
                for (int z = 0; z < kSide; ++z)
                    tiles.push_back(board.Tile({static_cast<float>(x), 0, static_cast<float>(z)})
                                        .gameObject()
                                        .GetComponent<Waypoint>());
            for (int n = 1; n <= 3; ++n) {
                // Green and orange side by side on the far row, blue (the active one) nearer.
                const int x = n == 2 ? 20 : 10 + n;
                const int z = n == 2 ? 10 : kSide - 1;
                Player& player = board.Character(n, *tiles[static_cast<size_t>(x * kSide + z)]);
                player.playerMovement->SetLayer(Layers::NameToLayer("Characters"));
                CapsuleCollider& body = player.playerMovement->AddComponent<CapsuleCollider>();
                body.center = {0, 0.5f, 0};
                body.radius = 0.3f;
                body.height = 1;
                characters[n - 1] = &player;
            }
            GameObject& eye = GameObject::Create("Main Camera");
            eye.SetTag("MainCamera");
            eye.SetPosition({15, 14, -8});
            eye.LookAt({15, 0, 18});
            camera = &eye.AddComponent<Camera>();
            camera->fieldOfView = 45;
            input = BuildInputHelper().GetComponent<InputHelper>();
        }
        engine.Step(1.0 / 60);
        for (Player* player : characters) player->ResetPlayer();
        PlayerManager::Instance()->playersMoving = 3;
        engine.Step(1.0 / 60);
        PlayerManager::Instance()->SwitchPlayer(2, true, true);
        for (int i = 0; i < 30; ++i) engine.Step(1.0 / 60);
    }
    ~Level() {
        Log::SetEcho(true);
        Screen::ResetHeadless();
    }

    glm::vec2 ScreenOf(const glm::vec3& world) const { return glm::vec2(camera->WorldToScreenPoint(world)); }
    Ray RayAt(glm::vec2 screen) const { return camera->ScreenPointToRay(glm::vec3(screen, 0)); }
};

void BM_NearMissPress(benchmark::State& state) {
    Level level;
    // Just above green's head, over the empty background.
    const glm::vec2 at =
        level.ScreenOf(level.characters[0]->playerMovement->position() + glm::vec3(0, 1.0f, 0)) +
        glm::vec2(0, 12);
    level.input->tapLocation = glm::vec3(at, 0);
    level.input->RaycastTouchDown(level.RayAt(at));
    if (!level.input->playerHit) state.SkipWithError("the press beside the characters selects nobody");
    for (auto _ : state) {
        level.input->tapLocation = glm::vec3(at, 0);
        level.input->RaycastTouchDown(level.RayAt(at));
        benchmark::DoNotOptimize(level.input->playerHit.get());
    }
}
BENCHMARK(BM_NearMissPress);

void BM_TapOnTile(benchmark::State& state) {
    Level level;
    Player& active = *level.characters[1];
    const glm::vec2 at = level.ScreenOf(level.tiles[static_cast<size_t>(2 * kSide + 2)]->position());
    level.input->tapLocation = glm::vec3(at, 0);
    level.input->TapClickReleased(level.RayAt(at));
    if (active.thePath.size() < 10) state.SkipWithError("the tap does not walk");
    active.StopCurrentMove(true, false);
    for (auto _ : state) {
        level.input->tapLocation = glm::vec3(at, 0);
        level.input->notHeld = true;
        level.input->RaycastTouchDown(level.RayAt(at));
        level.input->TapClickReleased(level.RayAt(at));
        benchmark::DoNotOptimize(active.thePath.size());
        state.PauseTiming();
        active.StopCurrentMove(true, false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapOnTile)->Unit(benchmark::kMicrosecond);

void BM_IdleFrame(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.input->Update();
}
BENCHMARK(BM_IdleFrame);

}  // namespace
}  // namespace trio
