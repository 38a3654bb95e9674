// The achievements' English texts, until the languages bring their own.
#include "services/AchievementTexts.h"

#include <array>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "services/LanguageManager.h"
#include "services/StringReplace.h"

namespace trio {

namespace {

// Name and description of each achievement, in the order of AchievementTypes.
constexpr std::array<std::pair<std::string_view, std::string_view>, 17> kEnglish{{
    {"Boost Up", "Give a friend a boost up to higher ground."},
    {"Boost Down", "Climb down safely from a double boost."},
    {"Relic Smasher", "Smash seven pots in quick succession."},
    {"Around I Go", "Find the way around."},
    {"Turn Back Time", "Undo your way out of a tight spot."},
    {"Try Again", "Undo twelve moves in quick succession."},
    {"Woo!", "Share a moment of joy."},
    {"Near Sighted", "Spot what hides close by."},
    {"Thrill Seeker", "Ride the weighted platforms thirty times."},
    {"Archeologist", "Uncover what waits at the journey's end."},
    {"Open Sesame", "Find the hidden way in."},
    {"Gold!", "Find the gold."},
    {"All Aboard", "Bring everyone along for the ride."},
    {"Summer", "Complete the last level of the third world."},
    {"Foresight", "Solve a stage of the third world without an undo."},
    {"Scavenger", "Find every collectable in the game."},
    {"Pathfinder", "Complete twelve levels without a single undo."},
}};

constexpr std::string_view kLockedText = "Keep playing to discover this achievement.";

// Rebuilds each achievement's two keys through AchievementKey and compares, so the key format is
// written in one place only. "achievement_03_info" matches at index 3 and gives "Find the way
// around."; "achievement_17_name" runs past the table and gives "Missing".
std::string English(std::string_view key) {
    if (key == kLockedAchievementKey) return std::string(kLockedText);
    for (size_t id = 0; id < kEnglish.size(); ++id) {
        if (key == AchievementKey(static_cast<int>(id), "_name")) return std::string(kEnglish[id].first);
        if (key == AchievementKey(static_cast<int>(id), "_info")) return std::string(kEnglish[id].second);
    }
    return "Missing";
}

}  // namespace

// Only 0 to 9 get the extra zero: 7 gives "07" and 12 stays "12". A negative ID is not padded, so
// -1 gives "achievement_-1" plus the part, which matches no entry of the English table.
std::string AchievementKey(int ID, std::string_view part) {
    return std::string("achievement_") + (ID >= 0 && ID < 10 ? "0" : "") + std::to_string(ID) +
           std::string(part);
}

std::string AchievementText(std::string_view key) {
    const LanguageManager* languages = LanguageManager::Instance();
    // Once one language is loaded, the answer is the language manager's alone; a key it lacks is
    // not looked up in the English table.
    if (languages && !languages->Languages.empty()) return languages->GetLocalizedValue(key);
    return English(key);
}

void ShowAchievementText(StringReplace& label, std::string key) {
    // The text is looked up before the key is moved into the label, since the move may leave the
    // string empty. A label without a Text still receives its key.
    if (Text* text = label.GetComponent<Text>()) text->text = AchievementText(key);
    label.key = std::move(key);
}

}  // namespace trio
