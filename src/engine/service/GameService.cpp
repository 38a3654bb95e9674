// The backend a run opens, and the one for a run without a game service.
#include "engine/service/GameService.h"

#include <algorithm>
#include <cctype>

#include "engine/service/LocalGameService.h"

namespace trio {

namespace {

GameServiceBackend& Chosen() {
    static GameServiceBackend backend = GameServiceBackend::Local;
    return backend;
}

// No service at all: the player is never signed in, so the game keeps its unlocks for the run only.
class NoGameService : public GameService {
  public:
    void SignInSilently(SignInDone done) override {
        if (done) done(SignInStatus::Failed);
    }
    void SignInInteractively(SignInDone done) override {
        if (done) done(SignInStatus::Failed);
    }
    bool IsSignedIn() const override { return false; }
    void LoadAchievements(AchievementsLoaded done) override {
        if (done) done({});
    }
    void ReportProgress(std::string_view /*id*/, double /*progress*/, ReportDone done) override {
        if (done) done(false);
    }
    void ShowAchievementsUI() override {}
};

}  // namespace

void ChooseGameService(GameServiceBackend backend) {
    Chosen() = backend;
}

GameServiceBackend ChosenGameService() {
    return Chosen();
}

std::optional<GameServiceBackend> GameServiceFromName(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "local") return GameServiceBackend::Local;
    if (lower == "none") return GameServiceBackend::None;
    return std::nullopt;
}

std::unique_ptr<GameService> OpenGameService(GameServiceSetup setup) {
    switch (Chosen()) {
        case GameServiceBackend::Local:
            return std::make_unique<LocalGameService>(std::move(setup));
        case GameServiceBackend::None:
            break;
    }
    return std::make_unique<NoGameService>();
}

}  // namespace trio
