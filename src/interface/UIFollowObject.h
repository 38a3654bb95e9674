// UIFollowObject: an interface element pinned over a point of the level —
// speech bubbles, door-pad glows, tap targets — that grows as the camera
// zooms in; and DoorGlow, the glow over a door pad's line.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class AudioManager;
class Camera;
class CameraMaster;
class ObjectPooler;
class RectTransform;

// Hides its object when created: whoever uses it enables the object. Once
// enabled (after the level's first 0.1 s it replays its animation and sound)
// and after every frame's updates it puts its rectangle's anchors at the
// followed point's place on the screen, offset by offsetPosition (hundredths
// of the screen), both scaled by the camera rig's zoom (by 1 in a scene
// without a rig, a story screen); with stayInSafeArea it is then moved just
// far enough to lie wholly inside the screen's safe area. Its animation's
// event "Disable" hides it (an element of a pool goes back to it).
class UIFollowObject : public Component {
  public:
    Ref<GameObject> followObject;
    Ref<CameraMaster> camMaster;
    Ref<Animator> animator;
    std::string animBoolName = "Active";
    std::string audioClipName;
    Ref<RectTransform> rect;
    Ref<Camera> cam;
    Ref<AudioManager> audioManager;
    glm::vec2 offsetPosition{0};
    bool follow = true;
    bool stayInSafeArea = false;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    void Describe(Fields& f) override;

    GameObject* FollowObject() const { return followObject.get(); }
    void SetFollowObject(GameObject* target) { followObject = target; }
    // Its animation hides it: animBoolName false.
    void TurnOff();
    // Follows nothing and hides its object.
    void Disable();

  private:
    void Place();
    void KeepInSafeArea();
};

// A glow of the in-game interface over a door pad's line: when it starts it
// follows the line of the pad whose index among the door checkpoint's tiles is
// its own index among its siblings, unless it follows a line already (a glow
// a pad took from the pool).
class DoorGlow : public Component {
  public:
    void Start() override;
};

// The pools of followers (speech bubbles, door-pad glows, tap targets).
// FollowerTemplate makes the pool's object `poolName` filling parent and in it
// the template `name` of size (its rectangle returned); the caller dresses
// the template (its UIFollowObject among the rest), and PoolFollowers then
// pools `amount` copies of it on the pool's object.
RectTransform& FollowerTemplate(GameObject& parent, const std::string& poolName, const std::string& name,
                                glm::vec2 size);
ObjectPooler& PoolFollowers(RectTransform& dressed, int amount);
// An element taken from pool, following target (when given) and shown;
// nullptr without a pool or a free element.
GameObject* ShowFollower(ObjectPooler* pool, GameObject* target);

}  // namespace trio
