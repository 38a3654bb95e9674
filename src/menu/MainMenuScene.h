// The main-menu scene: its canvas, pages and controls, wired to the menu's
// operations, registered at build index 1 (the scene the game's start and
// every level's way back lead to).
#pragma once

#include <string>

namespace trio {

class SceneManager;

inline constexpr const char* kMainMenuScene = "MainMenu";

// Registers the main menu under kMainMenuScene at build index 1, and the
// menu's components by name. The pages, each shown while the page animator
// ("MainMenu") is on its state:
//  - "TitlePage" (Title): Play, Levels, Settings, Achievements, Quit, the
//    winter entry with its notice, the story's and winter's complete tags and
//    the three amulets ("Amulet1" ...); a swipe to the left across the page
//    slides the level list in (the animator's "TitleSlide");
//  - "LevelSelectPage" (Levels): the carousel of level buttons ("Carousel",
//    its "ButtonDragArea", the buttons "Level1_1" ... under "Levels"), the
//    statistics button and panel and Back;
//  - "SettingsPage" (Settings): the sound and play rows, the languages,
//    "ResetProgress" and Back, and the reset question ("ResetConfirmation":
//    "ConfirmReset", "CancelReset");
//  - "LegalPage" (Legal): the terms ("LegalPage1": "AgreeToggle", "Accept",
//    "Decline", "PrivacyPolicy") and, after declining, "LegalPage2" with its Back.
//  - "AchievementsPage" (Achievements): every achievement, a row each (named
//    after it: "BoostUp" ...) in "AchievementList" with its
//    "AchievementsScrollbar", Back and "GameService" (the game service's own
//    achievements screen).
void RegisterMainMenu(SceneManager& scenes);

}  // namespace trio
