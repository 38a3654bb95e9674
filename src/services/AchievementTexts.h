// The texts of the achievements by key: their names, descriptions and the
// description of a hidden one still locked, and the one place they are looked up.
#pragma once

#include <string>
#include <string_view>

namespace trio {

class StringReplace;

// The description shown for a hidden achievement while it is locked.
inline constexpr std::string_view kLockedAchievementKey = "LockedAchievement";

// The key of a text of achievement ID: "achievement_" + ID in two digits + part
// ("_name" or "_info"), so achievement 3's name is "achievement_03_name".
std::string AchievementKey(int ID, std::string_view part);

// The text of key in the current language: the language manager's when it has
// languages, else the game's English text; "Missing" for a key neither has.
std::string AchievementText(std::string_view key);

// Gives the label its key and shows that key's text now; the language manager
// rewrites it when the language changes.
void ShowAchievementText(StringReplace& label, std::string key);

}  // namespace trio
