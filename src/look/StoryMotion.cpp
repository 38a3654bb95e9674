/*
 * Turns lists of timed keys into tracks, each a closure that writes one value to one target, and
 * plays them from an animator. The makers widen their keys to four components, so one track type
 * serves positions, angles, alphas and switches alike. Once a frame StoryMotion reads the
 * animator's first layer and hands each track of the playing state its eased value. The drift, the
 * shake and the sky run on their own and share no state with the tracks.
 */
#include "look/StoryMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"

namespace trio {

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// Smoothstep: the slope is zero at 0 and at 1, so motion starts and stops softly at every key.
// Ease(0.25) is 0.0625 * 2.5, about 0.156.
float Ease(float t) {
    return t * t * (3 - 2 * t);
}

// A single number lands in x with the rest zero, which is why the scalar tracks read v.x and the
// others take the first three components.
template <class V>
std::vector<std::pair<float, glm::vec4>> Widen(const std::vector<std::pair<float, V>>& keys) {
    std::vector<std::pair<float, glm::vec4>> out;
    out.reserve(keys.size());
    for (const auto& [time, value] : keys) {
        if constexpr (std::is_same_v<V, float>)
            out.emplace_back(time, glm::vec4(value, 0, 0, 0));
        else
            out.emplace_back(time, glm::vec4(value, 0));
    }
    return out;
}

StoryTrack Track(std::string state, std::vector<std::pair<float, glm::vec4>> keys, StoryTrack::Apply apply) {
    return StoryTrack{std::move(state), std::move(keys), std::move(apply)};
}

}  // namespace

// Keys must be in ascending time, because the scan stops at the first key not earlier than `time`.
// With keys 0 at 0 and 10 at 0.5, time 0.125 is a quarter of the way and gives about 1.56. Where
// two keys share a time, that exact time yields the first of them and anything later starts from
// the second, which makes a clean step.
glm::vec4 StoryTrack::ValueAt(float time) const {
    if (keys.empty()) return glm::vec4(0);
    if (time <= keys.front().first) return keys.front().second;
    for (size_t i = 1; i < keys.size(); ++i) {
        const auto& [t1, v1] = keys[i];
        if (time > t1) continue;
        const auto& [t0, v0] = keys[i - 1];
        const float span = t1 - t0;
        return span <= 0 ? v1 : glm::mix(v0, v1, Ease((time - t0) / span));
    }
    return keys.back().second;
}

StoryTrack MoveTrack(GameObject& target, std::string state, const Keys3& keys) {
    return Track(std::move(state), Widen(keys), [object = Ref<GameObject>(target)](const glm::vec4& v) {
        if (object) object->SetLocalPosition(glm::vec3(v));
    });
}

StoryTrack TurnTrack(GameObject& target, std::string state, const Keys3& degrees) {
    return Track(std::move(state), Widen(degrees), [object = Ref<GameObject>(target)](const glm::vec4& v) {
        if (object) object->SetLocalEulerAngles(glm::vec3(v));
    });
}

StoryTrack ScaleTrack(GameObject& target, std::string state, const Keys3& keys) {
    return Track(std::move(state), Widen(keys), [object = Ref<GameObject>(target)](const glm::vec4& v) {
        if (object) object->SetLocalScale(glm::vec3(v));
    });
}

StoryTrack FadeTrack(CanvasGroup& target, std::string state, const Keys1& keys) {
    return Track(std::move(state), Widen(keys), [group = Ref<CanvasGroup>(target)](const glm::vec4& v) {
        if (!group) return;
        group->alpha = std::clamp(v.x, 0.0f, 1.0f);
        // A group at exactly one half does not block yet; fading in, it starts to take hits just
        // past the middle of the fade.
        group->blocksRaycasts = group->alpha > 0.5f;
    });
}

StoryTrack ShowTrack(GameObject& target, std::string state, const Keys1& keys) {
    return Track(std::move(state), Widen(keys), [object = Ref<GameObject>(target)](const glm::vec4& v) {
        const bool shown = v.x > 0.5f;
        // SetActive is called only on a change. The value is eased before it is tested, so keys 0
        // at 0.2 and 1 at 0.4 switch the object on just after 0.3.
        if (object && object->activeSelf() != shown) object->SetActive(shown);
    });
}

// `set` must hold a callable, since it is called without a test.
StoryTrack ValueTrack(std::string state, const Keys1& keys, std::function<void(float)> set) {
    return Track(std::move(state), Widen(keys), [set = std::move(set)](const glm::vec4& v) { set(v.x); });
}

StoryTrack PoseTrack(Animator& target, std::string state, std::vector<std::pair<float, std::string>> poses) {
    // Each pose's index holds from its time to the next pose's: a step, not a blend.
    StoryTrack track{std::move(state), {}, nullptr};
    // Two poses at 0 and 0.4 give the keys (0, 0), (0.4, 0) and (0.4, 1): the doubled time is what
    // makes the index jump.
    for (size_t i = 0; i < poses.size(); ++i) {
        const float from = poses[i].first;
        track.keys.emplace_back(from, glm::vec4(static_cast<float>(i)));
        if (i + 1 < poses.size())
            track.keys.emplace_back(poses[i + 1].first, glm::vec4(static_cast<float>(i)));
    }
    track.apply = [animator = Ref<Animator>(target), poses = std::move(poses)](const glm::vec4& v) {
        if (!animator || poses.empty()) return;
        const size_t index = std::min(static_cast<size_t>(std::max(v.x, 0.0f)), poses.size() - 1);
        const std::string& pose = poses[index].second;
        // Playing only when the name differs keeps the pose from restarting each frame. A figure
        // that has left the pose in some other way is sent back to it.
        if (!animator->GetCurrentStateInfo(0).IsName(pose)) animator->Play(pose);
    };
    return track;
}

void StoryMotion::LateUpdate() {
    if (!animator) return;
    const AnimatorStateInfo info = animator->GetCurrentStateInfo(0);
    state_ = info.name;
    time_ = std::clamp(info.normalizedTime, 0.0f, 1.0f);
    // Tracks run in list order, so the later of two on the same target wins. A target whose state
    // has ended keeps its last value until another track sets it.
    for (const StoryTrack& track : tracks)
        if (track.apply && info.IsName(track.state)) track.apply(track.ValueAt(time_));
}

void StoryDrift::Start() {
    home_ = gameObject().localPosition();
}

void StoryDrift::LateUpdate() {
    const float t = Time::time();
    const float bob = std::sin(kTwoPi * (t / period + phase));
    // The sway takes 1.7 times as long as the bob, 5.44 against 3.2 seconds by default, so the
    // path is slow to repeat. `period` must not be zero.
    const float sway = std::sin(kTwoPi * (t / (period * 1.7f) + phase));
    gameObject().SetLocalPosition(home_ +
                                  glm::vec3(amplitude.x * sway, amplitude.y * bob, amplitude.z * sway));
}

void StoryShake::LateUpdate() {
    if (!animator) return;
    const float weight = animator->GetLayerWeight(layer);
    const float t = Time::time();
    // Two sines of unrelated periods on each axis read as a rumble, not a wobble.
    const glm::vec3 offset{std::sin(t * 47.0f) + 0.5f * std::sin(t * 71.0f),
                           std::sin(t * 53.0f + 1.3f) + 0.5f * std::sin(t * 89.0f), 0};
    // Each axis peaks at no more than 1.5, so the division keeps it within amplitude * weight:
    // 0.09 for 0.18 at half weight. The position is set outright, so the object must rest at its
    // parent's origin.
    gameObject().SetLocalPosition(offset * (amplitude * weight / 1.5f));
}

void StorySky::OnEnable() {
    Paint();
}

// While disabled only the number is kept, and OnEnable paints with it later.
void StorySky::SetBlend(float blend) {
    blend_ = std::clamp(blend, 0.0f, 1.0f);
    if (isActiveAndEnabled()) Paint();
}

void StorySky::Paint() {
    MaterialPtr sky = MaterialLibrary::Current().Add("StorySky");
    sky->SetColor("_Color1", Color::Lerp(bottom, laterBottom, blend_));
    sky->SetColor("_Color2", Color::Lerp(top, laterTop, blend_));
    sky->SetFloat("_Position", position);
    RenderSettings::Current().SetSkybox(sky);
}

void StorySky::OnDisable() {
    // This clears whatever sky is set, so when one story sky follows another, the old one must be
    // disabled before the new one is enabled.
    RenderSettings::Current().SetSkybox(nullptr);
}

}  // namespace trio
