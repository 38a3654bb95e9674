// The first level's tutorials, one per section: moving and switching
// characters, climbing onto a friend, a chain of two, breaking pots, and the
// door's lock. Each queues its messages when its section starts and dismisses
// them once the player has done what they ask.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"

namespace trio {

class Breakable;
class Checkpoint;
class Door;
class UIMessage;
class Waypoint;

// The checkpoint number each tutorial works at (the game manager's
// CurrentCheckpoint) in a level that holds all five, one per section; a level
// that holds fewer gives each its own section (atCheckpoint).
namespace tutorial {
inline constexpr int kMovement = 1;
inline constexpr int kBoosting = 2;
inline constexpr int kDoubleBoosting = 3;
inline constexpr int kBreakables = 4;
inline constexpr int kDoor = 5;

// Whether character `number` stands on tile (any option of it); false without a tile.
bool StandsOn(int number, const Waypoint* tile);
// Whether any of the three characters stands on tile.
bool AnyoneStandsOn(const Waypoint* tile);
}  // namespace tutorial

// Section 1. At a fresh start the party may neither move nor switch until the
// dialogue allows it; the walk-in lines come after 5.4 s (at once on a
// restart), then switchCharMessage (done once someone other than blue is
// selected) and simpleMoveMessage (done once all three stand still on
// `checkpoint`, the one played for).
class TutorialMovement : public Component {
  public:
    int atCheckpoint = tutorial::kMovement;
    std::vector<Ref<UIMessage>> walkInDialogue;
    Ref<UIMessage> switchCharMessage;
    Ref<UIMessage> simpleMoveMessage;
    Ref<Checkpoint> checkpoint;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

    // Every walk-in line in order, then the two tasks.
    void QueueDialogue();

  private:
    Sequence QueueDialogueAfter(float seconds);
};

// Section 2: climbUp asks blue to climb onto a friend; done (BoostUp) once
// blue stands on one of upperWaypoints.
class TutorialBoosting : public Component {
  public:
    int atCheckpoint = tutorial::kBoosting;
    Ref<UIMessage> climbUp;
    std::vector<Ref<Waypoint>> upperWaypoints;
    Ref<Checkpoint> previousCheckpoint;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;
};

// Section 3: boostChain shows a chain of two up to upperWaypoint (done once
// anyone stands there); dontForget then asks for the middle one to come down
// (done, BoostDown, once nobody stands on middleWaypoint).
class TutorialDoubleBoosting : public Component {
  public:
    int atCheckpoint = tutorial::kDoubleBoosting;
    Ref<UIMessage> boostChain;
    Ref<UIMessage> dontForget;
    Ref<Waypoint> upperWaypoint;
    Ref<Waypoint> middleWaypoint;
    Ref<Checkpoint> previousCheckpoint;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    void QueueBoth();
};

// Section 4: breakPotsMessage asks for a pot to be broken; breaking
// targetBreakable shows breakableMessages, and getToDoor sends the party on
// (straight away when the level's first collectable was found before). A pot
// broken in the section before counts as found without the messages; in the
// section after, what is left of them goes.
class TutorialBreakables : public Component {
  public:
    int atCheckpoint = tutorial::kBreakables;
    Ref<UIMessage> breakPotsMessage;
    std::vector<Ref<UIMessage>> breakableMessages;
    Ref<UIMessage> getToDoor;
    Ref<Breakable> targetBreakable;
    Ref<Checkpoint> previousCheckpoint;
    bool foundTreasure = false;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;
};

// The door's section: doorMessage shows once the party turns to the lock and
// goes once a piece has been turned.
class TutorialDoor : public Component {
  public:
    int atCheckpoint = tutorial::kDoor;
    Ref<UIMessage> doorMessage;
    Ref<Door> door;

    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;
};

}  // namespace trio
