// The platform's game service: the player's sign-in, the achievements the service keeps for them between
// runs, progress reports and the service's own achievements screen. The game talks to whichever backend
// stands behind GameService; OpenGameService makes the one chosen for this run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/DataFolder.h"

namespace trio {

enum class SignInStatus { Success, Canceled, Failed };

// One achievement as the service keeps it: its identifier with the service and whether it is complete.
struct ServiceAchievement {
    std::string id;
    bool completed = false;

    bool operator==(const ServiceAchievement&) const = default;
};

// The operations the game uses. Every callback runs on the game thread; a backend may answer before the
// call returns (the local one always does) or in a later frame.
class GameService {
  public:
    using SignInDone = std::function<void(SignInStatus status)>;
    using AchievementsLoaded = std::function<void(const std::vector<ServiceAchievement>& achievements)>;
    using ReportDone = std::function<void(bool success)>;

    // The progress value that means complete.
    static constexpr double kComplete = 100;

    virtual ~GameService() = default;

    // Signs in without asking the player anything.
    virtual void SignInSilently(SignInDone done) = 0;
    // Signs in, showing the service's own sign-in screens where it has any.
    virtual void SignInInteractively(SignInDone done) = 0;
    virtual bool IsSignedIn() const = 0;
    // The signed-in player's achievements (none while signed out).
    virtual void LoadAchievements(AchievementsLoaded done) = 0;
    // Records progress (0 to kComplete) for the achievement with identifier id; done(false) when the
    // service did not take it (signed out, or it could not be kept).
    virtual void ReportProgress(std::string_view id, double progress, ReportDone done) = 0;
    // Shows the service's own achievements screen; nothing while signed out.
    virtual void ShowAchievementsUI() = 0;
};

// Which backend a run opens.
enum class GameServiceBackend {
    Local,  // the desktop's own: keeps the achievements in the data folder
    None,   // no service: every sign-in fails and the game plays on without one
};

// What a backend may need from the game when it is opened.
struct GameServiceSetup {
    // Where the local backend keeps its file.
    DataFolder folder;
    // Draws the local backend's achievements screen: the local service has no window of its own, so the
    // game draws its achievements for it.
    std::function<void()> showAchievements;
};

// The backend chosen for the run (the command line's --game-service); Local until chosen.
void ChooseGameService(GameServiceBackend backend);
GameServiceBackend ChosenGameService();
// The backend named "local" or "none" (any case); nothing for another name.
std::optional<GameServiceBackend> GameServiceFromName(std::string_view name);

// A new service of the chosen backend, not yet signed in.
std::unique_ptr<GameService> OpenGameService(GameServiceSetup setup);

}  // namespace trio
