// Breakable: a pot on the board that a tap breaks, and that may hold one of the
// level's collectables.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "services/AchievementManager.h"

namespace trio {

// A pot: whole (normalObject) until broken, then its shards (smashedObject).
// ID indexes the current level's collectables-found list.
class Breakable : public Component {
  public:
    bool hasCollectable = false;
    int ID = 0;
    Ref<GameObject> normalObject;
    Ref<GameObject> smashedObject;
    std::string smashSound;
    std::string shinySound;
    Ref<GameObject> particles;
    bool broken = false;
    bool triggersAchievement = false;
    AchievementTypes achievement = AchievementTypes::NearSighted;
    float collectionDelay = 0;

    // The shards take the pot's materials.
    void Start() override;
    void Describe(Fields& f) override;

    bool Broken() const { return broken; }
    // Breaking (true): the achievement it carries, the smash, the shards, and a
    // collectable not found before is counted and saved. An ID outside the
    // level's list logs "Not a valid ID on breakable"; the pot still breaks.
    // false only stores the value.
    void SetBroken(bool value);
};

}  // namespace trio
