// The look of a level scene, in the window and headless alike: the diorama's
// procedural meshes for the board's objects that the level was built without,
// posed where they follow an animation, and a base under the board.
#pragma once

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Curve.h"
#include "engine/render/Mesh.h"

namespace trio {

class GameObject;
class MeshRenderer;

// Gives every tile, blocker, ladder, portal, pad, rune, lever, door, lock piece,
// small mechanism (look/SmallMechanismLooks.h), character, tap marker and
// shadow of the running scene its mesh, and the moving mechanisms theirs
// (look/MoverLook.h), the level's title over the board (look/LevelName.h), unless
// it has a renderer already (content may give them their own), a ShapePose
// beside each posed shape, and adds the base under the board. Call it once the
// level's objects exist and have woken, before they start (the level
// registry does, as each level scene loads).
void DressLevel();

// Whether the object is drawn already: a renderer of its own or a "Look" child.
bool HasLook(const GameObject& object);
// The shape of that name, size and colours.
MeshShape Shape(const char* name, glm::vec3 size = glm::vec3(1), std::vector<Color> colors = {});
// Draws the shape on the object, with a ShapePose beside it when the shape is posed.
MeshRenderer& DrawShape(GameObject& object, MeshShape shape);
// Draws the shape on a "Look" child of parent, at a local pose.
MeshRenderer& AddLook(GameObject& parent, MeshShape shape, const glm::vec3& at = glm::vec3(0),
                      const glm::quat& turn = glm::quat(1, 0, 0, 0));
// Character `number`'s colour: the primary colour of its current profile
// (white for a number without one).
Color CharacterColor(int number);

}  // namespace trio
