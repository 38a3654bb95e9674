#include "services/AchievementManager.h"

#include "engine/core/Log.h"

namespace trio {

void AchievementManager::Awake() {
    ClaimSingleton();
}

void AchievementManager::Describe(Fields& f) {
    f("Achievements", Achievements);
}

bool AchievementManager::AchievementUnlocked(int ID) const {
    if (ID < 0 || ID >= static_cast<int>(Achievements.size())) {
        Log::Line("Achievement not found");
        return false;
    }
    return Achievements[static_cast<size_t>(ID)].Unlocked;
}

void AchievementManager::UnlockAchievement(int ID, float /*Delay*/) {
    if (ID < 0 || ID >= static_cast<int>(Achievements.size())) {
        Log::Line("Achievement not found");
        return;
    }
    Achievements[static_cast<size_t>(ID)].Unlocked = true;
}

}  // namespace trio
