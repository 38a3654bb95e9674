// The desktop's game service: the player's account is the data folder, and the achievements it keeps
// for them live in a file of its own there.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/service/GameService.h"

namespace trio {

// Signs in without a screen whenever there is a data folder to keep the player's achievements in, and
// keeps each achievement's progress in kFileName, written atomically at every report that changes it.
// Progress never goes back: a report below the kept value changes nothing.
//
// The file: {"progress": {"<identifier>": <0 to 100>, ...}}.
class LocalGameService : public GameService {
  public:
    static constexpr std::string_view kFileName = "Achievements.json";
    static constexpr std::string_view kDamagedName = "Achievements.json.damaged";

    explicit LocalGameService(GameServiceSetup setup);

    // Both sign-ins read the file: a file that cannot be read or is not an achievements file is renamed to
    // kDamagedName (replacing an older one) with a log line saying why, and the player starts with none.
    // Failed when there is no data folder.
    void SignInSilently(SignInDone done) override;
    void SignInInteractively(SignInDone done) override;
    bool IsSignedIn() const override { return signedIn_; }
    // Every achievement with progress, by identifier.
    void LoadAchievements(AchievementsLoaded done) override;
    // Writes the file when the progress rises; a progress outside 0 to 100 is refused with a log line, and
    // a file that cannot be written is logged and leaves the kept progress as it was.
    void ReportProgress(std::string_view id, double progress, ReportDone done) override;
    // Has the game draw the screen.
    void ShowAchievementsUI() override;

  private:
    void SignIn(const SignInDone& done);
    void Load();
    bool Save();
    std::vector<ServiceAchievement> Records() const;

    GameServiceSetup setup_;
    bool signedIn_ = false;
    std::map<std::string, double, std::less<>> progress_;
};
static_assert(IsGameFile(LocalGameService::kFileName),
              "the data folder clears interrupted writes of the game's files");

}  // namespace trio
