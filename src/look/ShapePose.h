// Poses of the posed shapes: how a character's body, head and eyes, a lever's
// handle, the tap marker's ring, the door's leaves, a laser platform's light,
// a collapsing bridge's deck, a sinking wall and a door's lamp stand, worked out from the animation states
// their objects play, and ShapePose, which gives a mesh renderer its pose
// every frame.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class MeshRenderer;

// What a character is doing, as far as its look goes.
enum class BodyPose { Idle, Sitting, Walking, Climbing, Hopping, Stacked };

// The pose a character's state name shows ("Sitting_Idle" sits, "LadderUp1"
// climbs, "HopUp" and "BoostUp" hop, "DoorSolved" and "Victory" hop for joy,
// "Boosting" and "Boosted_Idle" stand in a stack); Idle for a name it does not know.
BodyPose BodyPoseOf(std::string_view state);

template <>
struct EnumNames<BodyPose> {
    using T = BodyPose;
    static constexpr std::pair<T, std::string_view> entries[] = {
        {T::Idle, "Idle"},         {T::Sitting, "Sitting"}, {T::Walking, "Walking"},
        {T::Climbing, "Climbing"}, {T::Hopping, "Hopping"}, {T::Stacked, "Stacked"}};
};

// The numbers a pose is made of, so that a change of pose can blend over a
// few frames instead of jumping.
struct PoseValues {
    glm::vec3 offset{0};     // of the whole figure
    glm::vec3 bodyScale{1};  // about the feet
    float lean = 0;          // degrees, top towards +z
    float roll = 0;          // degrees, top towards +x
    glm::vec3 headTurn{0};   // pitch (down), yaw, roll in degrees
    float eyesOpen = 1;      // 0 closed .. 1 open
    float handle = 0;        // a lever's handle, degrees towards +z
    float ringScale = 1;     // the tap marker's ring
    float ringTurn = 0;      // degrees about the vertical
    float doorOpen = 0;      // the door's leaves: 0 shut .. 1 wide open
    float open = 1;          // a laser platform's light, its width across the bridge 0..1
    float fall = 0;  // a bridge's deck, degrees swung down: above 0 from its far end, below from its near one
    float glow = 1;  // a lamp's flame, its scale

    // Moves every number towards target by the fraction t (0..1).
    static PoseValues Blend(const PoseValues& from, const PoseValues& to, float t);
};

// The pose of a shape from its animator's layers (layer 0 first); `layers`
// may be empty (no animator), which gives the shape's resting pose.
PoseValues PoseOf(std::string_view shape, std::span<const AnimatorStateInfo> layers);

// The matrices that carry each part of the shape (in the shape's own space)
// to where the pose puts it, one per part in the shape's part order.
// `size` is the shape's size (the figures scale with it).
void PartMatrices(std::string_view shape, const glm::vec3& size, const PoseValues& pose,
                  std::vector<glm::mat4>& out);

// The pose's name, as the state dump shows it: a character's BodyPose
// ("Walking"), a lever's "Resting", "Pulling", "Pulled" or "Releasing", the
// tap marker's "Hidden" or "Shown", the door's "Shut", "Opening" or "Open", a
// laser platform's light "Closed", "Opening", "Open" or "Closing", a bridge's
// "Standing", "Collapsing" or "Collapsed", a sinking wall's "Raised",
// "Sinking", "Sunk" or "Rising", a lamp "Lit"; "Still" for a shape that is not posed.
std::string_view PoseNameOf(std::string_view shape, std::span<const AnimatorStateInfo> layers);

// Poses the MeshRenderer on its object, a posed shape, from the animation
// states of the nearest Animator on the object or above it (the first layer,
// and later ones that weigh anything), both found as it is enabled. Each frame, once the animators have
// advanced, it works out the pose the states show, blends towards it over
// about a tenth of a second of game time (so it stands still while the game
// is paused; a pose that is new, on enabling, is taken at once) and gives the
// renderer one matrix per part of its mesh.
class ShapePose : public Component {
  public:
    void OnEnable() override;
    void LateUpdate() override;

    // The shape posed the last frame ("" before the first) and the pose it showed.
    const std::string& shape() const { return shape_; }
    std::string_view poseName() const { return poseName_; }
    // The state of the animator's first layer that the pose followed ("" without an animator).
    const std::string& state() const { return state_; }
    const PoseValues& values() const { return values_; }

  private:
    Ref<MeshRenderer> renderer_;
    Ref<Animator> animator_;
    PoseValues values_;
    bool fresh_ = true;
    std::string shape_;
    std::string_view poseName_;
    std::string state_;
    std::vector<AnimatorStateInfo> layers_;
    std::vector<glm::mat4> parts_;
};

// Names the look's components for content ("ShapePose").
void RegisterLookComponents();

}  // namespace trio
