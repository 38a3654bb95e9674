// TutorialBlueprint: a level's tutorials as its designer writes them — which
// section each works in, its messages and the tiles and pot it watches — and
// the stuck arrangements that force an undo; with the checks that every tile,
// pot, lever, moveable and section they name is the level's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/MessageBlueprint.h"
#include "engine/core/ContentProblem.h"
#include "engine/core/Curve.h"
#include "interface/GettingStuck_Tutorial.h"
#include "interface/Tutorials.h"

namespace trio {

class Fields;
struct LevelBlueprint;

// Each tutorial works in the section of its checkpoint number (the game
// manager's count of checkpoints reached); a message not written is none.

struct MovementTutorialBlueprint {
    int checkpoint = tutorial::kMovement;
    std::vector<MessageBlueprint> walkInDialogue;
    MessageBlueprint switchCharMessage;
    MessageBlueprint simpleMoveMessage;
    std::string note;
    void Describe(Fields& f);
};

struct BoostingTutorialBlueprint {
    int checkpoint = tutorial::kBoosting;
    MessageBlueprint climbUp;
    std::vector<std::string> upperTiles;
    std::string note;
    void Describe(Fields& f);
};

struct DoubleBoostingTutorialBlueprint {
    int checkpoint = tutorial::kDoubleBoosting;
    MessageBlueprint boostChain;
    MessageBlueprint dontForget;
    std::string upperTile;
    std::string middleTile;
    std::string note;
    void Describe(Fields& f);
};

struct BreakablesTutorialBlueprint {
    int checkpoint = tutorial::kBreakables;
    std::string pot;
    MessageBlueprint breakPotsMessage;
    std::vector<MessageBlueprint> breakableMessages;
    MessageBlueprint getToDoor;
    std::string note;
    void Describe(Fields& f);
};

struct DoorTutorialBlueprint {
    int checkpoint = tutorial::kDoor;
    MessageBlueprint doorMessage;
    std::string note;
    void Describe(Fields& f);
};

// The tutorials a level holds, each at most once (the has* flags).
struct TutorialsBlueprint {
    bool hasMovement = false;
    bool hasBoosting = false;
    bool hasDoubleBoosting = false;
    bool hasBreakables = false;
    bool hasDoor = false;
    MovementTutorialBlueprint movement;
    BoostingTutorialBlueprint boosting;
    DoubleBoostingTutorialBlueprint doubleBoosting;
    BreakablesTutorialBlueprint breakables;
    DoorTutorialBlueprint door;
    void Describe(Fields& f);
};

// A character (0: anyone) and the tiles it is looked for on.
struct StuckPlaceBlueprint {
    int player = 0;
    std::vector<std::string> tiles;
    std::string note;
    void Describe(Fields& f);
};

// One stuck arrangement, watched while the section of `checkpoint` is played.
struct StuckBlueprint {
    int checkpoint = -1;
    StuckPlaceBlueprint stuckPlayer;
    GettingStuck_Tutorial::Operators cantBeOperator = GettingStuck_Tutorial::Operators::And;
    std::vector<StuckPlaceBlueprint> cantBe;
    GettingStuck_Tutorial::Operators mustBeOperator = GettingStuck_Tutorial::Operators::And;
    std::vector<StuckPlaceBlueprint> mustBe;
    std::string lever;  // a lever's tile
    bool searchAfterLeverActive = false;
    std::string moveable;
    int stuckPosition = 0;
    Color fontColor{1, 1, 1, 1};
    std::string note;
    void Describe(Fields& f);
};

// What the level offers for the tutorials to name.
struct TutorialNames {
    std::function<bool(const std::string&)> tile;
    std::function<bool(const std::string&)> pot;
    std::function<bool(const std::string&)> lever;
    std::function<bool(const std::string&)> moveable;
    // The messages' own checks (their arrows' tiles); false when one fails.
    std::function<bool(const MessageBlueprint&, const std::string& pointer)> message;
    int checkpoints = 0;
};

// Every message the tutorials hold, written ones only, in order.
std::vector<const MessageBlueprint*> MessagesOf(const TutorialsBlueprint& tutorials);

// Checks the names that the tutorials (read as the level's "tutorials": an
// object of movement, boosting, doubleBoosting, breakables and door) and the
// stuck arrangements ("stuck") use. Each problem goes to problems with its
// pointer; a tutorial or an arrangement with a problem is left out.
void CheckTutorials(TutorialsBlueprint& tutorials, std::vector<StuckBlueprint>& stuck,
                    const TutorialNames& names, ContentProblems& problems);

}  // namespace trio
