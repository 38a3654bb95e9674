// The story screens' motion: keyframed values that follow the play position
// of a story's animation (where the camera is, what shows, how far a door has
// opened), a drift for things that float, a shake for the camera, and the
// sky a story scene is drawn under.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Ref.h"

namespace trio {

class Animator;
class CanvasGroup;
class GameObject;

// A value keyed over the normalised time of one animation state: between two
// keys it eases in and out, before the first and after the last it holds.
struct StoryTrack {
    using Apply = std::function<void(const glm::vec4&)>;

    std::string state;
    std::vector<std::pair<float, glm::vec4>> keys;  // by time, 0..1
    Apply apply;

    // The value at a normalised time; zero without keys.
    glm::vec4 ValueAt(float time) const;
};

// Keys of three numbers (positions, angles, scales) or one (alpha, a weight).
using Keys3 = std::vector<std::pair<float, glm::vec3>>;
using Keys1 = std::vector<std::pair<float, float>>;

// The makers of tracks: what each sets on its target while `state` plays.
StoryTrack MoveTrack(GameObject& target, std::string state, const Keys3& keys);
StoryTrack TurnTrack(GameObject& target, std::string state, const Keys3& degrees);
StoryTrack ScaleTrack(GameObject& target, std::string state, const Keys3& keys);
// The group's alpha; it takes pointer hits only while it shows.
StoryTrack FadeTrack(CanvasGroup& target, std::string state, const Keys1& keys);
// The object is active while the value is above one half.
StoryTrack ShowTrack(GameObject& target, std::string state, const Keys1& keys);
// Any number of a component (the outro's Shake): set keeps the target's Ref.
StoryTrack ValueTrack(std::string state, const Keys1& keys, std::function<void(float)> set);
// A figure's animation state: from each time on, the pose named there plays
// (started once, when the pose to show changes).
StoryTrack PoseTrack(Animator& target, std::string state, std::vector<std::pair<float, std::string>> poses);

// Plays tracks from an animator: each frame, once the animators have advanced,
// every track of the state the first layer plays takes the value at that
// state's normalised time (the first pass: a story's states do not loop).
class StoryMotion : public Component {
  public:
    Ref<Animator> animator;
    std::vector<StoryTrack> tracks;

    void LateUpdate() override;

    // The state followed last frame ("" before the first).
    const std::string& state() const { return state_; }
    float time() const { return time_; }

  private:
    std::string state_;
    float time_ = 0;
};

// A slow drift over game time around where it was placed: a bob up and down
// and a sway from side to side, each a sine of its own period.
class StoryDrift : public Component {
  public:
    glm::vec3 amplitude{0, 0.12f, 0};
    float period = 3.2f;
    float phase = 0;

    void Start() override;
    void LateUpdate() override;

  private:
    glm::vec3 home_{0};
};

// Shakes its object (the story camera's holder) by the weight of an
// animator's layer: nothing at weight 0, `amplitude` at weight 1.
class StoryShake : public Component {
  public:
    Ref<Animator> animator;
    int layer = 1;
    float amplitude = 0.18f;

    void LateUpdate() override;
};

// The sky a story scene is drawn under while the object is enabled (the
// default sky again once it is gone): a gradient from bottom to top, blended
// towards a second one (the evening of a story) by SetBlend.
class StorySky : public Component {
  public:
    Color bottom{0.98f, 0.92f, 0.82f, 1};
    Color top{0.58f, 0.75f, 0.92f, 1};
    Color laterBottom{0.98f, 0.92f, 0.82f, 1};
    Color laterTop{0.58f, 0.75f, 0.92f, 1};
    float position = 0.5f;

    void OnEnable() override;
    void OnDisable() override;
    // 0 the first gradient, 1 the later one.
    void SetBlend(float blend);
    float blend() const { return blend_; }

  private:
    void Paint();
    float blend_ = 0;
};

}  // namespace trio
