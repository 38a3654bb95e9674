// AchievementManager: the game's achievements, which of them are unlocked, the
// unlock that other systems raise, and the platform's game service they are
// reported to.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Sequence.h"
#include "engine/core/Singleton.h"
#include "engine/service/GameService.h"

namespace trio {

enum class AchievementTypes {
    BoostUp = 0,
    BoostDown = 1,
    RelicSmasher = 2,
    AroundIGo = 3,
    TurnBackTime = 4,
    TryAgain = 5,
    Woo = 6,
    NearSighted = 7,
    ThrillSeeker = 8,
    Archeologist = 9,
    OpenSesame = 10,
    Gold = 11,
    AllAboard = 12,
    Summer = 13,
    Foresight = 14,
    Scavenger = 15,
    Pathfinder = 16,
};

template <>
struct EnumNames<AchievementTypes> {
    using T = AchievementTypes;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::BoostUp, "BoostUp"},
        {T::BoostDown, "BoostDown"},
        {T::RelicSmasher, "RelicSmasher"},
        {T::AroundIGo, "AroundIGo"},
        {T::TurnBackTime, "TurnBackTime"},
        {T::TryAgain, "TryAgain"},
        {T::Woo, "Woo"},
        {T::NearSighted, "NearSighted"},
        {T::ThrillSeeker, "ThrillSeeker"},
        {T::Archeologist, "Archeologist"},
        {T::OpenSesame, "OpenSesame"},
        {T::Gold, "Gold"},
        {T::AllAboard, "AllAboard"},
        {T::Summer, "Summer"},
        {T::Foresight, "Foresight"},
        {T::Scavenger, "Scavenger"},
        {T::Pathfinder, "Pathfinder"},
    };
};

// The list of achievements, one per AchievementTypes value, and whether each is
// unlocked in this run. One instance for the whole game, created after the game
// manager (it reads the mode). It signs in to the game service when it is
// created and takes the unlocks the service keeps; an unlock is reported to the
// service after its delay, shown in the banner and, once the service confirms
// it, heard.
class AchievementManager : public Component, public Singleton<AchievementManager> {
  public:
    static constexpr int kCount = 17;
    static constexpr std::string_view kWeightedPlatformsKey = "WeightedPlatformsUsed";
    static constexpr std::string_view kAchievementSound = "event:/SFX/UI/Achievement";
    // The weighted-platform rides that earn ThrillSeeker.
    static constexpr int weightedPlatformAchievementCount = 30;

    struct Achievement {
        // The icon shown once unlocked (an emblem's sprite name).
        std::string Sprite;
        // Its identifier with the game service.
        std::string GoogleID;
        // Its identifier with another platform's service; not used on this one.
        std::string AppleID;
        bool Unlocked = false;  // in memory only
        // The description stays hidden while it is locked.
        bool Hidden = false;

        void Describe(Fields& f) {
            f("Sprite", Sprite);
            f("GoogleID", GoogleID);
            f("AppleID", AppleID);
            f("Hidden", Hidden);
        }
    };

    // The icon of every locked achievement.
    std::string LockedSprite = "AchievementLocked";
    // The rides counted for ThrillSeeker over all runs.
    int weightedPlatformsUsed = 0;
    std::vector<Achievement> Achievements = DefaultAchievements();

    // The game's own list: each achievement's emblem and identifier, the
    // hidden ones marked.
    static std::vector<Achievement> DefaultAchievements();
    // The delay an achievement with a fixed rule is unlocked with: the moment
    // that earned it has played out first. 0 for the ones content awards,
    // which set their own.
    static float DelayOf(AchievementTypes type);

    // Becomes the instance (a duplicate destroys its object), opens the game
    // service and signs in silently; outside Exhibitor mode reads the
    // weighted-platform count.
    void Awake() override;
    void Describe(Fields& f) override;

    // Whether the achievement at ID is unlocked; an ID outside the list logs
    // "Achievement not found" and gives false.
    bool AchievementUnlocked(int ID) const;
    bool AchievementUnlocked(AchievementTypes type) const {
        return AchievementUnlocked(static_cast<int>(type));
    }
    // Unlocks the achievement when it is not yet: it counts as unlocked at once,
    // and is reported after Delay seconds of game time. An ID outside the list
    // logs "Achievement not found" and does nothing.
    void UnlockAchievement(int ID, float Delay);
    // The same with the achievement's own delay (DelayOf).
    void UnlockAchievement(AchievementTypes type) {
        UnlockAchievement(static_cast<int>(type), DelayOf(type));
    }

    // A weighted platform moved with a character aboard: counts the ride and
    // stores the count, or unlocks ThrillSeeker on the ride that reaches 30
    // (that count is not stored).
    void IncrementPlatformsUsed();
    void SaveWeightedPlatformData();
    void LoadWeightedPlatformData();

    // Whether the player is signed in to the game service.
    bool Authenticated() const;
    // What the main menu's achievements button does: the game service's own
    // achievements screen when signed in, else the log line "User not
    // authenticated to show achievements".
    void ShowAchievementsUI();

  private:
    Sequence UnlockAchievementWithDelay(int ID, float Delay);
    void SignedIn(SignInStatus status, bool interactive);
    void TakeServiceAchievements(const std::vector<ServiceAchievement>& achievements);

    std::unique_ptr<GameService> service_;
};

}  // namespace trio
