// AchievementManager: the game's achievements, which of them are unlocked, and
// the unlock that other systems raise.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Singleton.h"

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
// unlocked in this run. One instance for the whole game.
class AchievementManager : public Component, public Singleton<AchievementManager> {
  public:
    static constexpr int kCount = 17;

    struct Achievement {
        // The icon shown once unlocked (a sprite name).
        std::string Sprite;
        std::string GoogleID;
        std::string AppleID;
        bool Unlocked = false;  // in memory only
        bool Hidden = false;

        void Describe(Fields& f) {
            f("Sprite", Sprite);
            f("GoogleID", GoogleID);
            f("AppleID", AppleID);
            f("Hidden", Hidden);
        }
    };

    std::vector<Achievement> Achievements = std::vector<Achievement>(kCount);

    // Becomes the instance, or destroys this duplicate's object.
    void Awake() override;
    void Describe(Fields& f) override;

    // Whether the achievement at ID is unlocked; an ID outside the list logs
    // "Achievement not found" and gives false.
    bool AchievementUnlocked(int ID) const;
    // Marks the achievement unlocked when it is not yet; an ID outside the list
    // logs "Achievement not found" and does nothing. Delay is the wait before it
    // is reported.
    void UnlockAchievement(int ID, float Delay);
};

}  // namespace trio
