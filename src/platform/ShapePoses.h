// Poses of the posed shapes: how a character's body, head and eyes, a lever's
// handle and the tap marker's ring stand, worked out from the animation states
// their objects play. Pure arithmetic: the renderer draws the parts with them.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/anim/Animator.h"

namespace trio {

// What a character is doing, as far as its look goes.
enum class BodyPose { Idle, Sitting, Walking, Climbing, Hopping, Stacked };

// The pose a character's state name shows ("Sitting_Idle" sits, "LadderUp1"
// climbs, "HopUp" and "BoostUp" hop, "Boosting" and "Boosted_Idle" stand in a
// stack); Idle for a name it does not know.
BodyPose BodyPoseOf(std::string_view state);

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

}  // namespace trio
