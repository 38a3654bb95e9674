/*
 * Declares how each tutorial and stuck arrangement is read field by field, then tests what was
 * read against one particular level. The Describe methods hand their fields to Fields, with ranges
 * and required marks that need no knowledge of the level. CheckTutorials comes after that and does
 * the tests that need the level's names and its checkpoint count, using one short-lived Check per
 * entry and the shared problem list. Tutorials that fail have their has flag cleared, while
 * failing arrangements are removed from the vector. MessagesOf goes by the same flags, so its
 * result depends on whether CheckTutorials has run yet.
 */
#include "content/TutorialBlueprint.h"

#include "engine/core/Fields.h"

namespace trio {

namespace {

// The hint text in Section spells this number out, so the two have to change together.
constexpr int kLastCheckpointNumber = 99;

void Section(Fields& f, int& checkpoint) {
    f("checkpoint", checkpoint).Range(1, kLastCheckpointNumber, "1 to 99 checkpoints reached");
}

// Collects the problems of one tutorial or arrangement, each under its pointer.
class Check {
  public:
    // Remembers how long the shared list is now, so that problems of earlier entries don't count
    // against this one. If movement left 2 problems, the check for boosting starts at 2 and still
    // passes if the list ends at 2.
    Check(const TutorialNames& names, ContentProblems& problems, std::string base)
        : names_(names), problems_(problems), base_(std::move(base)), before_(problems.size()) {}

    // Tests only the upper end, because the lower bound of 1 is declared by the Section function
    // above. The number counts checkpoints from 1, so with 4 checkpoints 4 is accepted and 5 is
    // reported.
    void Section(int checkpoint) {
        if (checkpoint > names_.checkpoints)
            Add("/checkpoint", std::to_string(checkpoint) + " is more checkpoints than the level has (" +
                                   std::to_string(names_.checkpoints) + ")");
    }
    // An empty id is a problem here, unlike in Named, and is reported as missing without asking
    // the level.
    void Tile(const std::string& id, const std::string& at, const char* what) {
        if (id.empty())
            Add(at, std::string("missing: ") + what);
        else if (!names_.tile(id))
            Add(at, "no tile \"" + id + "\"");
    }
    // Adds the index to the pointer, so the second bad id of a list ends in "/1". An empty list
    // adds no problem.
    void Tiles(const std::vector<std::string>& ids, const std::string& at) {
        for (size_t i = 0; i < ids.size(); ++i) Tile(ids[i], at + "/" + std::to_string(i), "a tile id");
    }
    // For optional references: an empty id means none and passes.
    void Named(const std::string& id, const std::string& at,
               const std::function<bool(const std::string&)>& has, const char* what) {
        if (!id.empty() && !has(id)) Add(at, std::string("no ") + what + " \"" + id + "\"");
    }
    void Message(const MessageBlueprint& message, const std::string& at, bool required) {
        if (!message.written()) {
            if (required) Add(at, "missing: the message");
            return;
        }
        // The message is passed on with its full pointer, and only if nothing is listed for that
        // pointer yet. A false result is kept in failed_, so the entry is refused even if the list
        // did not grow.
        if (!problems_.Has(base_ + at) && !names_.message(message, base_ + at)) failed_ = true;
    }
    // Entries of a list are all required, so an unwritten one in the middle is reported instead of
    // skipped.
    void Messages(const std::vector<MessageBlueprint>& messages, const std::string& at) {
        for (size_t i = 0; i < messages.size(); ++i) Message(messages[i], at + "/" + std::to_string(i), true);
    }
    // Three separate signs of failure: a message check that returned false, a list that grew since
    // construction, and a problem held for the base pointer, which the count would miss if it was
    // there beforehand.
    bool ok() const { return !failed_ && problems_.size() == before_ && !problems_.Has(base_); }

  private:
    // Keeps the first problem of a pointer and drops later ones.
    void Add(const std::string& at, std::string message) {
        if (!problems_.Has(base_ + at)) problems_.Add(base_ + at, std::move(message));
    }

    const TutorialNames& names_;
    ContentProblems& problems_;
    std::string base_;
    size_t before_;
    bool failed_ = false;
};

}  // namespace

void MovementTutorialBlueprint::Describe(Fields& f) {
    Section(f, checkpoint);
    f("walkInDialogue", walkInDialogue);
    f("switchCharMessage", switchCharMessage);
    f("simpleMoveMessage", simpleMoveMessage);
    f("note", note);
}

void BoostingTutorialBlueprint::Describe(Fields& f) {
    Section(f, checkpoint);
    f("climbUp", climbUp).Required("the message that asks blue to climb");
    f("upperTiles", upperTiles).Required("the tiles blue climbs to, as [\"a\", \"b\"]");
    f("note", note);
}

void DoubleBoostingTutorialBlueprint::Describe(Fields& f) {
    Section(f, checkpoint);
    f("boostChain", boostChain).Required("the message that shows the chain");
    f("dontForget", dontForget);
    f("upperTile", upperTile).Required("the tile the chain reaches");
    f("middleTile", middleTile).Required("the tile of the chain's middle");
    f("note", note);
}

void BreakablesTutorialBlueprint::Describe(Fields& f) {
    Section(f, checkpoint);
    f("pot", pot).Required("the id of the pot to break");
    f("breakPotsMessage", breakPotsMessage);
    f("breakableMessages", breakableMessages);
    f("getToDoor", getToDoor);
    f("note", note);
}

void DoorTutorialBlueprint::Describe(Fields& f) {
    Section(f, checkpoint);
    f("doorMessage", doorMessage).Required("the message shown at the lock");
    f("note", note);
}

void TutorialsBlueprint::Describe(Fields& f) {
    // The flags are set only while loading. In any other pass they keep their values, including
    // those CheckTutorials cleared.
    if (f.loading()) {
        hasMovement = f.Has("movement");
        hasBoosting = f.Has("boosting");
        hasDoubleBoosting = f.Has("doubleBoosting");
        hasBreakables = f.Has("breakables");
        hasDoor = f.Has("door");
    }
    f("movement", movement);
    f("boosting", boosting);
    f("doubleBoosting", doubleBoosting);
    f("breakables", breakables);
    f("door", door);
}

void StuckPlaceBlueprint::Describe(Fields& f) {
    f("player", player).Range(0, 3, "0 anyone, or a character 1 to 3");
    f("tiles", tiles).Required("the tiles, as [\"a\", \"b\"]");
    f("note", note);
}

void StuckBlueprint::Describe(Fields& f) {
    // No range is given because the limit depends on the level; CheckTutorials applies it, and the
    // default of -1 fails there.
    f("checkpoint", checkpoint).Required("the index of the checkpoint whose section it watches");
    f("stuckPlayer", stuckPlayer).Required("the character and the tiles where it is stuck");
    f("cantBeOperator", cantBeOperator);
    f("cantBe", cantBe);
    f("mustBeOperator", mustBeOperator);
    f("mustBe", mustBe);
    f("lever", lever);
    f("searchAfterLeverActive", searchAfterLeverActive);
    f("moveable", moveable);
    f("stuckPosition", stuckPosition).Min(0);
    f("fontColor", fontColor);
    f("note", note);
}

// The pointers lead into the tutorials passed in, so they hold only while that object lives and
// its message lists are not changed.
std::vector<const MessageBlueprint*> MessagesOf(const TutorialsBlueprint& tutorials) {
    std::vector<const MessageBlueprint*> all;
    auto add = [&all](const MessageBlueprint& message) {
        if (message.written()) all.push_back(&message);
    };
    if (tutorials.hasMovement) {
        for (const MessageBlueprint& line : tutorials.movement.walkInDialogue) add(line);
        add(tutorials.movement.switchCharMessage);
        add(tutorials.movement.simpleMoveMessage);
    }
    if (tutorials.hasBoosting) add(tutorials.boosting.climbUp);
    if (tutorials.hasDoubleBoosting) {
        add(tutorials.doubleBoosting.boostChain);
        add(tutorials.doubleBoosting.dontForget);
    }
    if (tutorials.hasBreakables) {
        add(tutorials.breakables.breakPotsMessage);
        for (const MessageBlueprint& message : tutorials.breakables.breakableMessages) add(message);
        add(tutorials.breakables.getToDoor);
    }
    if (tutorials.hasDoor) add(tutorials.door.doorMessage);
    return all;
}

// The functions in names must be set before this runs, since calling an empty std::function throws
// std::bad_function_call. Clearing a has flag leaves the tutorial's data in place, so readers must
// look at the flag first.
void CheckTutorials(TutorialsBlueprint& tutorials, std::vector<StuckBlueprint>& stuck,
                    const TutorialNames& names, ContentProblems& problems) {
    if (tutorials.hasMovement) {
        Check check(names, problems, "/tutorials/movement");
        const MovementTutorialBlueprint& t = tutorials.movement;
        check.Section(t.checkpoint);
        check.Messages(t.walkInDialogue, "/walkInDialogue");
        check.Message(t.switchCharMessage, "/switchCharMessage", false);
        check.Message(t.simpleMoveMessage, "/simpleMoveMessage", false);
        tutorials.hasMovement = check.ok();
    }
    if (tutorials.hasBoosting) {
        Check check(names, problems, "/tutorials/boosting");
        const BoostingTutorialBlueprint& t = tutorials.boosting;
        check.Section(t.checkpoint);
        check.Message(t.climbUp, "/climbUp", true);
        check.Tiles(t.upperTiles, "/upperTiles");
        tutorials.hasBoosting = check.ok();
    }
    if (tutorials.hasDoubleBoosting) {
        Check check(names, problems, "/tutorials/doubleBoosting");
        const DoubleBoostingTutorialBlueprint& t = tutorials.doubleBoosting;
        check.Section(t.checkpoint);
        check.Message(t.boostChain, "/boostChain", true);
        check.Message(t.dontForget, "/dontForget", false);
        check.Tile(t.upperTile, "/upperTile", "the tile the chain reaches");
        check.Tile(t.middleTile, "/middleTile", "the tile of the chain's middle");
        tutorials.hasDoubleBoosting = check.ok();
    }
    if (tutorials.hasBreakables) {
        Check check(names, problems, "/tutorials/breakables");
        const BreakablesTutorialBlueprint& t = tutorials.breakables;
        check.Section(t.checkpoint);
        // An empty pot id passes this test; Describe is where the pot is marked as required.
        check.Named(t.pot, "/pot", names.pot, "pot");
        check.Message(t.breakPotsMessage, "/breakPotsMessage", false);
        check.Messages(t.breakableMessages, "/breakableMessages");
        check.Message(t.getToDoor, "/getToDoor", false);
        tutorials.hasBreakables = check.ok();
    }
    if (tutorials.hasDoor) {
        Check check(names, problems, "/tutorials/door");
        check.Section(tutorials.door.checkpoint);
        check.Message(tutorials.door.doorMessage, "/doorMessage", true);
        tutorials.hasDoor = check.ok();
    }

    // Survivors are copied to a new list so that i stays the index as written, which the pointers
    // use. If entry 1 of three fails, the last is still reported under "/stuck/2", though it ends
    // up at index 1.
    std::vector<StuckBlueprint> kept;
    for (size_t i = 0; i < stuck.size(); ++i) {
        const StuckBlueprint& s = stuck[i];
        Check check(names, problems, "/stuck/" + std::to_string(i));
        // This is an index from 0, not a count as in the tutorials: with 4 checkpoints, 3 is the
        // highest accepted. The problem must be added after check is constructed, or ok() would
        // not see the list grow.
        if (s.checkpoint < 0 || s.checkpoint >= names.checkpoints)
            problems.Add("/stuck/" + std::to_string(i) + "/checkpoint",
                         std::to_string(s.checkpoint) + " is not a checkpoint of the level (0 to " +
                             std::to_string(names.checkpoints - 1) + ")");
        check.Tiles(s.stuckPlayer.tiles, "/stuckPlayer/tiles");
        for (size_t e = 0; e < s.cantBe.size(); ++e)
            check.Tiles(s.cantBe[e].tiles, "/cantBe/" + std::to_string(e) + "/tiles");
        for (size_t e = 0; e < s.mustBe.size(); ++e)
            check.Tiles(s.mustBe[e].tiles, "/mustBe/" + std::to_string(e) + "/tiles");
        check.Named(s.lever, "/lever", names.lever, "lever on tile");
        check.Named(s.moveable, "/moveable", names.moveable, "moveable");
        if (check.ok()) kept.push_back(s);
    }
    // Replaces the list only after the loop, because s refers into the old one.
    stuck = std::move(kept);
}

}  // namespace trio
