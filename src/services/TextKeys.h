// TextKeys: every language key the game's code asks for, in one place. Each
// language file holds a text for each of them (and for the keys content names:
// a level's name for its title, the messageKey of each message); `trio
// validate` reads the list from here. A new text in code is a constant here,
// one line in CodeTextKeys, and a text in every language file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trio {

namespace texts {

// Keys with a meaning of their own, not looked up as they stand.
// Replaced by the active scene's name: a level's title is its name's text.
inline constexpr std::string_view kLevelName = "LevelName";
// Not looked up: the loaded level's number over all worlds.
inline constexpr std::string_view kLevelNumber = "LevelNumber";
// Shows kHigh or kLow for the renderer's quality.
inline constexpr std::string_view kCurrentQuality = "CurrentQuality";
// Replaced, on first use, by the label's own text, which is the key then.
inline constexpr std::string_view kGetQuality = "GetQuality";

// The renderer's two quality levels.
inline constexpr std::string_view kHigh = "High";
inline constexpr std::string_view kLow = "Low";

// The description of a hidden achievement still locked.
inline constexpr std::string_view kLockedAchievement = "LockedAchievement";

// The main menu's title page: Play (or, by the progress and the mode, the
// demo's or the story's continuation), the winter world's entry, the pages'
// buttons, and the tags beside them.
inline constexpr std::string_view kPlay = "Play";
inline constexpr std::string_view kPlayDemo = "PlayDemo";
inline constexpr std::string_view kContinueStory = "ContinueStory";
inline constexpr std::string_view kWinter = "Winter";
inline constexpr std::string_view kWinterContinue = "WinterContinue";
inline constexpr std::string_view kLevels = "Levels";
inline constexpr std::string_view kQuit = "Quit";
inline constexpr std::string_view kNewContent = "NewContent";
inline constexpr std::string_view kStoryComplete = "StoryComplete";
inline constexpr std::string_view kWinterComplete = "WinterComplete";
// The level list: its title, and the statistics panel with its button.
inline constexpr std::string_view kChooseLevel = "ChooseLevel";
inline constexpr std::string_view kStatistics = "Statistics";
inline constexpr std::string_view kBestTime = "BestTime";
inline constexpr std::string_view kMoves = "Moves";
inline constexpr std::string_view kUndos = "Undos";
// Why the level chosen did not load.
inline constexpr std::string_view kLevelFailed = "LevelFailed";
// The main menu's settings page: the progress reset and its question.
inline constexpr std::string_view kResetProgress = "ResetProgress";
inline constexpr std::string_view kResetQuestion = "ResetQuestion";
inline constexpr std::string_view kReset = "Reset";
// The legal terms: page 1 with the agreement, page 2 after declining.
inline constexpr std::string_view kLegalTitle = "LegalTitle";
inline constexpr std::string_view kLegalTerms = "LegalTerms";
inline constexpr std::string_view kLegalAgree = "LegalAgree";
inline constexpr std::string_view kLegalTickFirst = "LegalTickFirst";
inline constexpr std::string_view kAccept = "Accept";
inline constexpr std::string_view kDecline = "Decline";
inline constexpr std::string_view kPrivacyPolicy = "PrivacyPolicy";
inline constexpr std::string_view kLegalDeclined = "LegalDeclined";

// In-game messages: the word after a collectable count ("2/3 found"), and the
// speaker of a chat line, kPlayer followed by the character's number.
inline constexpr std::string_view kFound = "Found";
inline constexpr std::string_view kPlayer = "Player";

// Over the problems of a watched level file (trio --level FILE --watch).
inline constexpr std::string_view kLevelWatchProblems = "LevelWatchProblems";
// The main menu's achievements page and its button, the page's way to the
// game service's own achievements screen, and that screen's title, count
// ("Unlocked: 2/17") and close button.
inline constexpr std::string_view kAchievements = "Achievements";
inline constexpr std::string_view kGameService = "GameService";
inline constexpr std::string_view kAchievementsUnlocked = "AchievementsUnlocked";
inline constexpr std::string_view kClose = "Close";

// The question before leaving a level for the main menu.
inline constexpr std::string_view kLeaveLevel = "LeaveLevel";
inline constexpr std::string_view kKeepPlaying = "KeepPlaying";

// The in-game interface: the pocket menu's buttons, the undo hint, the
// restart question, the settings pages' rows, the colour-blind page's link,
// and the level pop-up's idle notice and next-level question.
inline constexpr std::string_view kMenu = "Menu";
inline constexpr std::string_view kResume = "Resume";
inline constexpr std::string_view kUndo = "Undo";
inline constexpr std::string_view kRestart = "Restart";
inline constexpr std::string_view kSettings = "Settings";
inline constexpr std::string_view kSound = "Sound";
inline constexpr std::string_view kColorBlind = "ColorBlind";
inline constexpr std::string_view kMainMenu = "MainMenu";
inline constexpr std::string_view kBack = "Back";
inline constexpr std::string_view kUndoHint = "UndoHint";
// The message pop-up's button that asks for the next message.
inline constexpr std::string_view kNextMessage = "NextMessage";
inline constexpr std::string_view kRestartQuestion = "RestartQuestion";
inline constexpr std::string_view kCancel = "Cancel";
inline constexpr std::string_view kCursorSpeed = "CursorSpeed";
inline constexpr std::string_view kCameraShake = "CameraShake";
inline constexpr std::string_view kAllowLandscape = "AllowLandscape";
inline constexpr std::string_view kDialogue = "Dialogue";
inline constexpr std::string_view kLanguage = "Language";
inline constexpr std::string_view kMusic = "Music";
inline constexpr std::string_view kSoundEffects = "SoundEffects";
inline constexpr std::string_view kVoices = "Voices";
inline constexpr std::string_view kColorBlindTitle = "ColorBlindTitle";
inline constexpr std::string_view kColorBlindHint = "ColorBlindHint";
inline constexpr std::string_view kColorBlindLink = "ColorBlindLink";
inline constexpr std::string_view kStillThere = "StillThere";
inline constexpr std::string_view kTouchToContinue = "TouchToContinue";
inline constexpr std::string_view kNextLevelQuestion = "NextLevelQuestion";
inline constexpr std::string_view kYes = "Yes";
inline constexpr std::string_view kNo = "No";

// The notice that the game lowered the graphics quality.
inline constexpr std::string_view kQualityLowered = "QualityLowered";

// The story and end scenes (content/StoryScenes.cpp): the splash screen's
// title and line, the story's scroll hint and skip button, the captions of the
// introduction (kIntro1 to kIntro5), of the ending (kOutro1 to kOutro3,
// kOutroAwake) and of the reward (kGold1 to kGold3), the continue buttons, the
// win screen's (kWinFound and kWinMore take a number for their "{0}") and the
// demo's end.
inline constexpr std::string_view kSplashTitle = "SplashTitle";
inline constexpr std::string_view kSplashTagline = "SplashTagline";
inline constexpr std::string_view kStoryScrollHint = "StoryScrollHint";
inline constexpr std::string_view kStorySkip = "StorySkip";
inline constexpr std::string_view kIntro1 = "Intro1";
inline constexpr std::string_view kIntro2 = "Intro2";
inline constexpr std::string_view kIntro3 = "Intro3";
inline constexpr std::string_view kIntro4 = "Intro4";
inline constexpr std::string_view kIntro5 = "Intro5";
inline constexpr std::string_view kIntroDoor = "IntroDoor";
inline constexpr std::string_view kOutro1 = "Outro1";
inline constexpr std::string_view kOutro2 = "Outro2";
inline constexpr std::string_view kOutro3 = "Outro3";
inline constexpr std::string_view kOutroLantri = "OutroLantri";
inline constexpr std::string_view kOutroAwake = "OutroAwake";
inline constexpr std::string_view kGold1 = "Gold1";
inline constexpr std::string_view kGold2 = "Gold2";
inline constexpr std::string_view kGold3 = "Gold3";
inline constexpr std::string_view kWinTitle = "WinTitle";
inline constexpr std::string_view kWinFound = "WinFound";
inline constexpr std::string_view kWinEnough = "WinEnough";
inline constexpr std::string_view kWinMore = "WinMore";
inline constexpr std::string_view kWinComing = "WinComing";
inline constexpr std::string_view kWinMenu = "WinMenu";
inline constexpr std::string_view kWinContinue = "WinContinue";
inline constexpr std::string_view kDemoTitle = "DemoTitle";
inline constexpr std::string_view kDemoBody = "DemoBody";
inline constexpr std::string_view kDemoButton = "DemoButton";
inline constexpr std::string_view kDemoReturn = "DemoReturn";

}  // namespace texts

// The key of a text of achievement ID: "achievement_" + ID in two digits +
// part ("_name" or "_info"); achievement 3's name is "achievement_03_name".
std::string AchievementKey(int ID, std::string_view part);

// The key of character `number`'s name in chat lines: "Player1" for 1.
std::string PlayerKey(int number);

// Every key the code looks up as it stands, in a fixed order; the keys with a
// meaning of their own are not among them.
std::vector<std::string> CodeTextKeys();

}  // namespace trio
