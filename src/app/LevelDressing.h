// The look of a level scene in the window: the diorama's procedural meshes for
// the board's objects that the level was built without, a base under the
// board, and a basic camera that frames the section being played.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace trio {

// Gives every tile, blocker, ladder, portal, pad, rune, lever, door, lock piece,
// pot, character, tap marker and shadow of the running scene its mesh, unless
// it has a renderer already (content may give them their own); adds the base
// under the board and, to the main camera, the basic level camera (unless the
// level has its camera rig). Call it once the level's objects exist.
void DressLevel();

// Frames the section being played from the level's camera positions (the
// children of `positions`, each with its portrait view as child 0 and its
// landscape view as child 1, as the level builder makes them): the position of
// the game manager's current checkpoint. A fresh level (checkpoint 0) shows
// the opening close-up, position 0, for openingHold seconds first. The camera
// glides to a new position over glideTime seconds of game time and takes the
// other view at once when the screen turns.
class BasicLevelCamera : public Component {
  public:
    Ref<GameObject> positions;
    float openingHold = 2;
    float glideTime = 3;

    void Start() override;
    void LateUpdate() override;
    void Describe(Fields& f) override;

    // The position shown for a current checkpoint among `count` positions, at
    // `seconds` since the level loaded; -1 without positions.
    int PositionFor(int currentCheckpoint, int count, float seconds) const;

  private:
    GameObject* View(int index, bool portrait) const;

    int shown_ = -1;
    bool portrait_ = false;
    float elapsed_ = 0;
    glm::vec3 fromPosition_{0};
    glm::quat fromRotation_{1, 0, 0, 0};
};

}  // namespace trio
