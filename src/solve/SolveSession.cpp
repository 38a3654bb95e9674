#include "solve/SolveSession.h"

#include "board/PlayerManager.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"

namespace trio {

namespace {

// The screen of a headless run (the runner's), so that taps land where a
// script's taps land.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
constexpr float kScreenDpi = 96;
constexpr uint32_t kSeed = 1;

}  // namespace

SolveSession::SolveSession(const std::filesystem::path& content, const std::string& level)
    : engine_(std::make_unique<Engine>()) {
    Log::SetEcho(false);
    Random::SetSeed(kSeed);
    Screen::SetHeadless(kScreenWidth, kScreenHeight, kScreenDpi);
    if (!LoadGameContent(content, error_)) return;
    LevelRegistry& levels = engine_->System<LevelRegistry>();
    level_ = levels.Resolve(level, error_);
    if (level_.empty()) return;
    LevelLoad load = levels.Load(level_);
    if (!load.ok()) {
        error_ = load.problems.front().Text();
        return;
    }
    blueprint_ = std::move(load.level);
    game_ = &CreateGlobalServices();
}

SolveSession::~SolveSession() {
    engine_.reset();
    Screen::ResetHeadless();
    Log::SetEcho(true);
}

bool SolveSession::HasLock() const {
    if (!blueprint_.door || Checkpoints() < 2) return false;
    // A door without a piece to turn unlocks as soon as it opens.
    for (const DoorPieceBlueprint& piece : blueprint_.door->pieces)
        if (piece.canRotate) return true;
    return false;
}

bool SolveSession::Load(int checkpoint, std::string& error) {
    if (!ok()) {
        error = error_;
        return false;
    }
    // The level before is left as the game leaves a level; the party, which
    // outlives it, drops what it was doing there (a rune sequence under way
    // would count the next section as reached).
    if (PlayerManager* party = PlayerManager::Instance()) {
        party->StopLevel();
        party->StopAllSequences();
    }
    game_->CurrentCheckpoint = checkpoint;
    if (!engine_->scenes().LoadNow(level_)) {
        error = engine_->scenes().lastError();
        return false;
    }
    Step();
    return true;
}

void SolveSession::Step() {
    engine_->Step(kStep);
    ++frames_;
}

}  // namespace trio
