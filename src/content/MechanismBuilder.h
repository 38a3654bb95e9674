// MechanismBuilder: the part of the level builder that makes a level's
// moveables (their moving parts carry their tiles), levers and what they
// switch, sinking walls and water wheels, and finds them for the buttons and
// events that drive them.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "content/LevelBlueprint.h"

namespace trio {

class Animator;
class Checkpoint;
class GameObject;
class LeverControlled;
class Moveable;
class WaypointGlobals;

// What the mechanisms take from the rest of the level as it is built.
struct MechanismLookup {
    std::function<WaypointGlobals*(const std::string&)> tile;
    std::function<GameObject*(const std::string&)> wall;
    std::function<Checkpoint*(int)> checkpoint;
    // A LeverControlled under parent for what a switch names (its ladders,
    // portals, objects and animations).
    std::function<LeverControlled&(const SwitchBlueprint&, GameObject& parent, const std::string& name)>
        makeSwitch;
};

class MechanismBuilder {
  public:
    // Builds under root (the level's "Mechanisms" object); call every step
    // inside one engine construction.
    MechanismBuilder(const LevelBlueprint& level, GameObject& root);

    // Before the tiles: every moveable with its stops and moving part.
    void BuildMoveables();
    // Where a tile that rides on a moveable goes, and that moveable (nullptr for others).
    GameObject* ParentOf(const std::string& tile) const;
    Moveable* CarrierOf(const std::string& tile) const;

    // Once tiles, ladders, portals, walls and checkpoints stand: the sinking
    // walls, the moveables' partners, actions and blockers, the levers and
    // the water wheels.
    void Finish(const MechanismLookup& lookup);
    // Last: the tiles and walls that start hidden go.
    void HideStartHidden(const MechanismLookup& lookup) const;

    Moveable* MoveableNamed(const std::string& id) const;
    // The animator of a sinking wall; nullptr for another id.
    Animator* WallAnimator(const std::string& id) const;
    // The objects and sinking walls of a switch, on its LeverControlled.
    void AddTargets(LeverControlled& controlled, const SwitchBlueprint& targets,
                    const MechanismLookup& lookup) const;

  private:
    struct Built {
        const MoveableBlueprint* blueprint = nullptr;
        Moveable* moveable = nullptr;
    };

    void BuildSlider(const MoveableBlueprint& blueprint, GameObject& object);
    void BuildSpinner(const MoveableBlueprint& blueprint, GameObject& object);
    void BuildWeighted(const MoveableBlueprint& blueprint, GameObject& object);
    void BuildSled(const MoveableBlueprint& blueprint, GameObject& object);
    void Carry(const MoveableBlueprint& blueprint, GameObject& parent);
    // A frame on the moving part that a driving button paints in its character's colours.
    void AddTrim(Moveable& moveable, GameObject& part) const;
    void Wire(const Built& built, const MechanismLookup& lookup);
    void AddWoo(const MoveableBlueprint& blueprint, GameObject& object, const MechanismLookup& lookup);
    void BuildLevers(const MechanismLookup& lookup);
    void BuildWaterWheels();

    const LevelBlueprint& level_;
    GameObject& root_;
    std::map<std::string, Built> moveables_;
    std::map<std::string, GameObject*> parents_;  // carried tile id -> its parent
    std::map<std::string, Moveable*> carriers_;   // carried tile id -> its moveable
    std::map<std::string, Animator*> walls_;      // sinking wall id -> its animator
};

}  // namespace trio
