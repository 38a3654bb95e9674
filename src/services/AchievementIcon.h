// AchievementIcon: one achievement as a list of achievements shows it; and the
// emblems the achievements' sprites name, drawn by the game from cells of colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace trio {

class GameObject;
class Image;
class StringReplace;
class Text;

// One achievement (ID, its index in the manager's list): its number, its
// emblem in full colour once unlocked or the locked emblem at half alpha, its
// name, its description (hidden while a hidden achievement is locked) and a
// check mark once unlocked. Every reference is optional.
class AchievementIcon : public Component {
  public:
    int ID = 0;
    Ref<Image> sprite;
    Ref<Text> numberText;
    Ref<StringReplace> nameText;
    Ref<StringReplace> descriptionText;
    Ref<GameObject> checkmark;

    // UpdateImage, and the number shows ID + 1.
    void Start() override;
    void Describe(Fields& f) override;

    // Shows the achievement as the manager has it now (locked without a manager).
    void UpdateImage();
};

// Draws the emblem its image's sprite names ("AchievementWoo",
// "AchievementLocked") over the image: a plate in the emblem's colour with its
// picture on it, both taking the image's colour as a tint, so an image at half
// alpha shows its whole emblem at half alpha. A sprite that names no emblem
// draws nothing more than the image. It follows the image's sprite every frame.
class AchievementEmblem : public Component {
  public:
    Ref<Image> image;

    void LateUpdate() override;
    void Describe(Fields& f) override;

    // Whether sprite names one of the emblems.
    static bool Draws(std::string_view sprite);
    // The sprite now drawn (empty when none is).
    const std::string& drawn() const { return drawn_; }

  private:
    struct Cell {
        Ref<Image> image;
        Color color;
    };
    void Redraw();

    std::string drawn_;
    std::vector<Cell> cells_;
};

}  // namespace trio
