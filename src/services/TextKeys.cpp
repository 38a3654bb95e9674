/*
 * Builds the language keys that code puts together at run time, and the full list of keys against
 * which language files can be checked. AchievementKey and PlayerKey form the numbered keys, and
 * CodeTextKeys calls both, so the list spells a numbered key just as a lookup through them does.
 * The plain keys come straight from the constants in texts. Nothing is stored between calls: each
 * call builds new strings.
 */
#include "services/TextKeys.h"

#include "services/AchievementManager.h"

namespace trio {

namespace {

// The characters a chat line can name.
constexpr int kCharacters = 3;

}  // namespace

// The zero is added for IDs 0 to 9 alone, so 3 with "_info" gives "achievement_03_info" and 12
// gives "achievement_12_info". Other numbers go in as to_string writes them: 100 keeps its three
// digits and a negative ID its minus sign. The part is appended unchecked.
std::string AchievementKey(int ID, std::string_view part) {
    return std::string("achievement_") + (ID >= 0 && ID < 10 ? "0" : "") + std::to_string(ID) +
           std::string(part);
}

std::string PlayerKey(int number) {
    // The number is not padded, unlike an achievement's: 2 gives "Player2". The constant is a
    // string_view and has to become a string before text can be added to it.
    return std::string(texts::kPlayer) + std::to_string(number);
}

std::vector<std::string> CodeTextKeys() {
    using namespace texts;
    // The order is the plain keys as listed, then the characters' names, then each achievement's
    // name and info. Duplicates are not filtered out, so a constant entered twice would be
    // returned twice.
    std::vector<std::string> keys;
    // A constant left out here still compiles and can still be looked up, but it is absent from
    // the list that validation reads. kPlayer is left out because it is only a prefix; its
    // finished keys are added after this loop.
    for (std::string_view key : {kHigh,
                                 kLow,
                                 kLockedAchievement,
                                 kPlay,
                                 kPlayDemo,
                                 kContinueStory,
                                 kWinter,
                                 kWinterContinue,
                                 kLevels,
                                 kQuit,
                                 kNewContent,
                                 kStoryComplete,
                                 kWinterComplete,
                                 kChooseLevel,
                                 kStatistics,
                                 kBestTime,
                                 kMoves,
                                 kUndos,
                                 kLevelFailed,
                                 kLevelWatchProblems,
                                 kResetProgress,
                                 kResetQuestion,
                                 kReset,
                                 kLegalTitle,
                                 kLegalTerms,
                                 kLegalAgree,
                                 kLegalTickFirst,
                                 kAccept,
                                 kDecline,
                                 kPrivacyPolicy,
                                 kLegalDeclined,
                                 kFound,
                                 kAchievements,
                                 kGameService,
                                 kAchievementsUnlocked,
                                 kClose,
                                 kLeaveLevel,
                                 kKeepPlaying,
                                 kQualityLowered,
                                 kMenu,
                                 kResume,
                                 kUndo,
                                 kRestart,
                                 kSettings,
                                 kSound,
                                 kColorBlind,
                                 kMainMenu,
                                 kBack,
                                 kUndoHint,
                                 kNextMessage,
                                 kRestartQuestion,
                                 kCancel,
                                 kCursorSpeed,
                                 kCameraShake,
                                 kAllowLandscape,
                                 kDialogue,
                                 kLanguage,
                                 kMusic,
                                 kSoundEffects,
                                 kVoices,
                                 kColorBlindTitle,
                                 kColorBlindHint,
                                 kColorBlindLink,
                                 kStillThere,
                                 kTouchToContinue,
                                 kNextLevelQuestion,
                                 kYes,
                                 kNo,
                                 kSplashTitle,
                                 kSplashTagline,
                                 kStoryScrollHint,
                                 kStorySkip,
                                 kIntro1,
                                 kIntro2,
                                 kIntro3,
                                 kIntro4,
                                 kIntro5,
                                 kIntroDoor,
                                 kOutro1,
                                 kOutro2,
                                 kOutro3,
                                 kOutroLantri,
                                 kOutroAwake,
                                 kGold1,
                                 kGold2,
                                 kGold3,
                                 kWinTitle,
                                 kWinFound,
                                 kWinEnough,
                                 kWinMore,
                                 kWinComing,
                                 kWinMenu,
                                 kWinContinue,
                                 kDemoTitle,
                                 kDemoBody,
                                 kDemoButton,
                                 kDemoReturn})
        keys.emplace_back(key);
    // Characters count from 1, so this adds "Player1", "Player2" and "Player3".
    for (int number = 1; number <= kCharacters; ++number) keys.push_back(PlayerKey(number));
    // Achievement IDs count from 0 and stop before kCount: the first pair is "achievement_00_name"
    // and "achievement_00_info", and the loop adds twice kCount keys. Raising kCount therefore
    // asks every language file for two more texts per achievement.
    for (int ID = 0; ID < AchievementManager::kCount; ++ID) {
        keys.push_back(AchievementKey(ID, "_name"));
        keys.push_back(AchievementKey(ID, "_info"));
    }
    return keys;
}

}  // namespace trio
