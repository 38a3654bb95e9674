// AchievementsScreen: the local game service's own achievements screen, drawn
// by the game with its widgets over everything but the input dispatcher's overlay.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"

namespace trio {

class AchievementIcon;
class Button;
class GameObject;
class Text;

// Every achievement of the game, in a grid: number, emblem, name and
// description, unlocked or locked, and how many are unlocked. The close button
// is selected for keyboard and gamepad; it, Escape, "UICancel" and "Quit"
// close the screen. A scene load closes it too.
class AchievementsScreen : public Component, public Singleton<AchievementsScreen> {
  public:
    std::vector<Ref<AchievementIcon>> icons;
    Ref<Text> summary;
    Ref<Button> closeButton;

    // Becomes the screen reached through Instance.
    void Awake() override;
    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Shows every icon as the achievement manager has it now.
    void Refresh();
    // Closes the screen at the end of the frame.
    void Close();
};

// One achievement's cell as the screen draws it, for any list of the
// achievements: under parent, its top left corner at position, of size; the
// emblem on the left, the number and check mark on the right, the name over
// the description.
AchievementIcon& BuildAchievementCell(GameObject& parent, int id, glm::vec2 position, glm::vec2 size);

// Opens the screen, or brings the open one up to date.
AchievementsScreen& ShowAchievementsScreen();

}  // namespace trio
