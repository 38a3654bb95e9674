/*
 * Keeps the list of achievements, unlocks them after a delay and reports them to a game service.
 * Awake opens the service and signs in; a successful sign-in loads the service's achievements,
 * which then decide the Unlocked flags here. An unlock sets its flag first, waits, then goes to
 * the display and, if there is a service, on to it. An achievement's ID is its index in the list,
 * while the service knows it by its GoogleID. The count of platforms used is kept in PlayerPrefs
 * and leads to one of the achievements.
 */
#include "services/AchievementManager.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"
#include "services/AchievementDisplay.h"
#include "services/AchievementsScreen.h"
#include "services/AudioManager.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

using T = AchievementTypes;

// Seconds between the moment that earns an achievement and its report.
constexpr std::array<std::pair<T, float>, 9> kDelays{{
    {T::BoostUp, 1.5f},
    {T::BoostDown, 1.5f},
    {T::TurnBackTime, 0.3f},
    {T::Woo, 2.0f},
    {T::ThrillSeeker, 1.5f},
    {T::Archeologist, 2.0f},
    {T::Summer, 1.0f},
    {T::Scavenger, 1.0f},
    {T::Pathfinder, 0.5f},
}};

// The secrets: awarded by places in the levels, or the hidden gold.
bool IsSecret(T type) {
    // Hidden is set from this, and an achievement's icon then withholds the description until the
    // unlock.
    return type == T::AroundIGo || type == T::NearSighted || type == T::OpenSesame || type == T::AllAboard ||
           type == T::Gold;
}

constexpr const char* kReportingProgress = "Reporting progress";

}  // namespace

// The list follows the order of the enum's entries, which fixes each ID. An entry named "Woo" gets
// the sprite "AchievementWoo", the name its emblem is found by, and the GoogleID "Woo".
std::vector<AchievementManager::Achievement> AchievementManager::DefaultAchievements() {
    std::vector<Achievement> list;
    for (const auto& [type, name] : EnumNames<AchievementTypes>::entries) {
        Achievement& achievement = list.emplace_back();
        achievement.Sprite = "Achievement" + std::string(name);
        achievement.GoogleID = std::string(name);
        achievement.Hidden = IsSecret(type);
    }
    return list;
}

float AchievementManager::DelayOf(AchievementTypes type) {
    for (const auto& [kind, delay] : kDelays)
        if (kind == type) return delay;
    // Types not in the table, such as AroundIGo, are reported without delay.
    return 0;
}

void AchievementManager::Awake() {
    if (!ClaimSingleton()) return;
    // The service is stored before signing in because SignedIn uses it. The callbacks hold a Ref
    // and test it, as the manager may be gone when the answer comes.
    service_ = OpenGameService({DataFolder::Current(), [] { ShowAchievementsScreen(); }});
    service_->SignInSilently([self = Ref<AchievementManager>(this)](SignInStatus status) {
        if (self) self->SignedIn(status, false);
    });
    const GameStatus* game = GameStatus::Current();
    if (game && game->InExhibitorMode())
        weightedPlatformsUsed = 0;
    else
        LoadWeightedPlatformData();
}

void AchievementManager::Describe(Fields& f) {
    f("LockedSprite", LockedSprite);
    f("weightedPlatformsUsed", weightedPlatformsUsed);
    f("Achievements", Achievements);
}

// A silent sign-in that fails is followed by one interactive attempt; the flag stops a failed
// interactive one from asking again.
void AchievementManager::SignedIn(SignInStatus status, bool interactive) {
    if (status == SignInStatus::Success) {
        service_->LoadAchievements([self = Ref<AchievementManager>(this)](const auto& achievements) {
            if (self) self->TakeServiceAchievements(achievements);
        });
    } else if (!interactive) {
        service_->SignInInteractively([self = Ref<AchievementManager>(this)](SignInStatus again) {
            if (self) self->SignedIn(again, true);
        });
    }
}

void AchievementManager::TakeServiceAchievements(const std::vector<ServiceAchievement>& achievements) {
    // An empty answer leaves the flags as they are; any other replaces them all, so an achievement
    // the service does not list as completed becomes locked.
    if (achievements.empty()) return;
    for (Achievement& achievement : Achievements) achievement.Unlocked = false;
    for (const ServiceAchievement& kept : achievements) {
        if (!kept.completed) continue;
        for (Achievement& achievement : Achievements)
            if (achievement.GoogleID == kept.id) achievement.Unlocked = true;
    }
}

bool AchievementManager::AchievementUnlocked(int ID) const {
    if (ID < 0 || ID >= static_cast<int>(Achievements.size())) {
        Log::Line("Achievement not found");
        return false;
    }
    return Achievements[static_cast<size_t>(ID)].Unlocked;
}

void AchievementManager::UnlockAchievement(int ID, float Delay) {
    if (ID < 0 || ID >= static_cast<int>(Achievements.size())) {
        Log::Line("Achievement not found");
        return;
    }
    // An achievement already unlocked is neither shown nor reported again.
    if (!Achievements[static_cast<size_t>(ID)].Unlocked) StartSequence(UnlockAchievementWithDelay(ID, Delay));
}

Sequence AchievementManager::UnlockAchievementWithDelay(int ID, float Delay) {
    // The ID was checked by UnlockAchievement. The flag is set before the wait, so a second
    // request during the delay finds it and starts nothing.
    Achievements[static_cast<size_t>(ID)].Unlocked = true;
    co_await Wait(Delay);
    if (AchievementDisplay* display = AchievementDisplay::Current()) {
        display->Log(kReportingProgress);
        display->QueueAchievementUnlock(ID);
    }
    // The display has been told by now, so the banner does not depend on a service.
    if (!service_) co_return;
    service_->ReportProgress(Achievements[static_cast<size_t>(ID)].GoogleID, GameService::kComplete,
                             [](bool success) {
                                 // The sound waits for the service to accept the report. The
                                 // callback captures nothing, so it can run after the manager is
                                 // gone.
                                 if (!success) return;
                                 if (AudioManager* audio = AudioManager::Instance())
                                     audio->PlaySoundEffect(kAchievementSound);
                             });
}

void AchievementManager::IncrementPlatformsUsed() {
    ++weightedPlatformsUsed;
    // The count is stored below the threshold and again once the achievement is unlocked; the use
    // that reaches the threshold asks for the unlock instead of storing.
    if (weightedPlatformsUsed < weightedPlatformAchievementCount || AchievementUnlocked(T::ThrillSeeker))
        SaveWeightedPlatformData();
    else
        UnlockAchievement(T::ThrillSeeker);
}

void AchievementManager::SaveWeightedPlatformData() {
    PlayerPrefs::SetInt(kWeightedPlatformsKey, weightedPlatformsUsed);
}

void AchievementManager::LoadWeightedPlatformData() {
    weightedPlatformsUsed = PlayerPrefs::GetInt(kWeightedPlatformsKey, 0);
}

bool AchievementManager::Authenticated() const {
    return service_ && service_->IsSignedIn();
}

void AchievementManager::ShowAchievementsUI() {
    if (!Authenticated()) {
        Log::Line("User not authenticated to show achievements");
        return;
    }
    service_->ShowAchievementsUI();
}

}  // namespace trio
