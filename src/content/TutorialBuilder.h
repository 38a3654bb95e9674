// The level builder's step that makes a level's tutorials and stuck
// arrangements: their components under "Tutorials", their messages as the
// checkpoints' are made.
#pragma once

#include <functional>
#include <string>

namespace trio {

class Breakable;
class Checkpoint;
class GameObject;
class Lever;
class Moveable;
class UIMessage;
class WaypointGlobals;
struct LevelBlueprint;
struct MessageBlueprint;

// What the tutorials take from the level built so far.
struct TutorialSite {
    std::function<WaypointGlobals*(const std::string&)> tile;
    std::function<Breakable*(const std::string&)> pot;
    std::function<Lever*(const std::string&)> lever;
    std::function<Moveable*(const std::string&)> moveable;
    // The level's checkpoint at an index; none outside the list.
    std::function<Checkpoint*(int)> checkpoint;
    // A message (with its arrows, and a tutorial's overlay) under parent.
    std::function<UIMessage&(const MessageBlueprint&, GameObject& parent, const std::string& name)> message;
};

// Made after the level's reset manager, so that each tutorial's start comes
// after the party's reset.
void BuildTutorials(const LevelBlueprint& level, const TutorialSite& site);

}  // namespace trio
