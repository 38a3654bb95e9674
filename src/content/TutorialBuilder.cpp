/*
 * Turns a level's tutorial and stuck blueprints into components on child objects of one
 * "Tutorials" root. BuildTutorials returns at once when the level has neither; otherwise it opens
 * a construction scope and hands the root to a Maker. The Maker creates one object per tutorial
 * and remembers it, so the messages asked for next are parented to it. That makes order matter: a
 * tutorial is made first, then its messages. Ids and checkpoint numbers in the blueprints become
 * pointers through the callbacks in TutorialSite, so what they name has to be built before this
 * runs.
 */
#include "content/TutorialBuilder.h"

#include "board/Waypoint.h"
#include "content/LevelBlueprint.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "interface/GettingStuck_Tutorial.h"
#include "interface/Tutorials.h"
#include "interface/UIMessage.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Lever.h"
#include "mechanisms/Moveable.h"

namespace trio {

namespace {

// The tutorials of a level, each on an object of its own under root.
class Maker {
  public:
    Maker(const TutorialSite& site, GameObject& root) : site_(site), root_(root) {}

    // Making a tutorial also moves object_ to the new object, so later Message calls attach there
    // until the next tutorial is made.
    template <class T>
    T& Tutorial(const std::string& name) {
        GameObject& object = GameObject::Create(name, &root_);
        object_ = &object;
        return object.AddComponent<T>();
    }
    // A written message on the current tutorial's object; none for one left out.
    UIMessage* Message(const MessageBlueprint& blueprint, const std::string& name) {
        // A blueprint with nothing written gives null, and the tutorial's field then stays without
        // a message. The line below dereferences object_, so a written message needs an earlier
        // Tutorial call.
        if (!blueprint.written()) return nullptr;
        return &site_.message(blueprint, *object_, name);
    }
    // Keeps the blueprint's positions: an unwritten entry still takes a slot, as an empty Ref, and
    // the number in the name is that slot. With the second of three "Walk in" lines left out, the
    // objects made are "Walk in 0" and "Walk in 2".
    std::vector<Ref<UIMessage>> Messages(const std::vector<MessageBlueprint>& blueprints,
                                         const std::string& name) {
        std::vector<Ref<UIMessage>> made;
        for (size_t i = 0; i < blueprints.size(); ++i)
            made.emplace_back(Message(blueprints[i], name + " " + std::to_string(i)));
        return made;
    }
    // The site knows tiles by their WaypointGlobals, while tutorials want the Waypoint on the same
    // object, so the lookup goes through the game object. An id the site doesn't find gives null.
    Waypoint* Tile(const std::string& id) const {
        WaypointGlobals* tile = site_.tile(id);
        return tile ? tile->gameObject().GetComponent<Waypoint>() : nullptr;
    }
    // Like Messages, keeps one slot per id, so an unknown id leaves an empty Ref in its place and
    // the list keeps its length.
    std::vector<Ref<Waypoint>> Tiles(const std::vector<std::string>& ids) const {
        std::vector<Ref<Waypoint>> tiles;
        for (const std::string& id : ids) tiles.emplace_back(Tile(id));
        return tiles;
    }
    const TutorialSite& site() const { return site_; }

  private:
    // Both references are borrowed from BuildTutorials, so a Maker must not outlive that call.
    const TutorialSite& site_;
    GameObject& root_;
    // Null until the first Tutorial call.
    GameObject* object_ = nullptr;
};

GettingStuck_Tutorial::PlayerAndWaypoints Place(const StuckPlaceBlueprint& blueprint, const Maker& make) {
    GettingStuck_Tutorial::PlayerAndWaypoints place;
    place.Player = blueprint.player;
    place.Waypoints = make.Tiles(blueprint.tiles);
    return place;
}

// The index only serves to tell the objects apart, as "Stuck 0", "Stuck 1" and so on, in the
// blueprint's order.
void Stuck(const StuckBlueprint& blueprint, Maker& make, size_t index) {
    auto& stuck = make.Tutorial<GettingStuck_Tutorial>("Stuck " + std::to_string(index));
    stuck.myCheckpoint = make.site().checkpoint(blueprint.checkpoint);
    stuck.StuckPlayer = Place(blueprint.stuckPlayer, make);
    stuck.CantBeOperator = blueprint.cantBeOperator;
    for (const StuckPlaceBlueprint& place : blueprint.cantBe)
        stuck.WhereOtherPlayersCantBe.push_back(Place(place, make));
    stuck.MustBeOperator = blueprint.mustBeOperator;
    for (const StuckPlaceBlueprint& place : blueprint.mustBe)
        stuck.WhereOtherPlayersMustBe.push_back(Place(place, make));
    // An empty id means the arrangement has no lever, so the site isn't asked and the field keeps
    // its default. The moveable below is treated the same way.
    if (!blueprint.lever.empty()) stuck.lever = make.site().lever(blueprint.lever);
    stuck.searchAfterLeverActive = blueprint.searchAfterLeverActive;
    if (!blueprint.moveable.empty())
        stuck.PositionWhereMoveableIsStuck.moveable = make.site().moveable(blueprint.moveable);
    // Copied even when no moveable is named.
    stuck.PositionWhereMoveableIsStuck.stuckPosition = blueprint.stuckPosition;
    stuck.FontColor = blueprint.fontColor;
}

}  // namespace

void BuildTutorials(const LevelBlueprint& level, const TutorialSite& site) {
    const TutorialsBlueprint& t = level.tutorials;
    // Leaving before anything is created keeps an empty "Tutorials" object out of levels that have
    // none.
    if (!t.hasMovement && !t.hasBoosting && !t.hasDoubleBoosting && !t.hasBreakables && !t.hasDoor &&
        level.stuck.empty())
        return;
    // Held until the function returns, so the objects below are created and have their fields
    // filled in while this scope is open.
    Engine::Construction construction(Engine::Current());
    GameObject& root = GameObject::Create("Tutorials");
    Maker make(site, root);
    const auto CheckpointAt = site.checkpoint;

    if (t.hasMovement) {
        auto& movement = make.Tutorial<TutorialMovement>("Movement");
        movement.atCheckpoint = t.movement.checkpoint;
        movement.walkInDialogue = make.Messages(t.movement.walkInDialogue, "Walk in");
        movement.switchCharMessage = make.Message(t.movement.switchCharMessage, "Switch");
        movement.simpleMoveMessage = make.Message(t.movement.simpleMoveMessage, "Move");
        // The movement tutorial refers to the checkpoint it plays at; the ones below that keep a
        // checkpoint take the one before theirs.
        movement.checkpoint = CheckpointAt(t.movement.checkpoint);
    }
    if (t.hasBoosting) {
        auto& boosting = make.Tutorial<TutorialBoosting>("Boosting");
        boosting.atCheckpoint = t.boosting.checkpoint;
        boosting.climbUp = make.Message(t.boosting.climbUp, "Climb up");
        boosting.upperWaypoints = make.Tiles(t.boosting.upperTiles);
        // For a tutorial at checkpoint 3 this is checkpoint 2. At checkpoint 0 it asks for index
        // -1, which is outside the list and gives none.
        boosting.previousCheckpoint = CheckpointAt(t.boosting.checkpoint - 1);
    }
    if (t.hasDoubleBoosting) {
        auto& chain = make.Tutorial<TutorialDoubleBoosting>("DoubleBoosting");
        chain.atCheckpoint = t.doubleBoosting.checkpoint;
        chain.boostChain = make.Message(t.doubleBoosting.boostChain, "Boost chain");
        chain.dontForget = make.Message(t.doubleBoosting.dontForget, "Dont forget");
        chain.upperWaypoint = make.Tile(t.doubleBoosting.upperTile);
        chain.middleWaypoint = make.Tile(t.doubleBoosting.middleTile);
        chain.previousCheckpoint = CheckpointAt(t.doubleBoosting.checkpoint - 1);
    }
    if (t.hasBreakables) {
        auto& pots = make.Tutorial<TutorialBreakables>("Breakables");
        pots.atCheckpoint = t.breakables.checkpoint;
        pots.breakPotsMessage = make.Message(t.breakables.breakPotsMessage, "Break pots");
        pots.breakableMessages = make.Messages(t.breakables.breakableMessages, "Found");
        pots.getToDoor = make.Message(t.breakables.getToDoor, "To the door");
        pots.targetBreakable = site.pot(t.breakables.pot);
        pots.previousCheckpoint = CheckpointAt(t.breakables.checkpoint - 1);
    }
    if (t.hasDoor) {
        auto& door = make.Tutorial<TutorialDoor>("Door");
        door.atCheckpoint = t.door.checkpoint;
        door.doorMessage = make.Message(t.door.doorMessage, "Lock");
    }
    // Stuck arrangements share the root with the tutorials, and each gets an object of its own
    // from the same Maker.
    for (size_t i = 0; i < level.stuck.size(); ++i) Stuck(level.stuck[i], make, i);
}

}  // namespace trio
