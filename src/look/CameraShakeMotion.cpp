#include "look/CameraShakeMotion.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace trio {

namespace {

constexpr int kShakeLayer = 1;
// How far the camera strays at each strength, in units.
constexpr float kTremble = 0.025f;
constexpr float kStrongTremble = 0.06f;
constexpr float kJolt = 0.12f;
constexpr float kSample = 0.05f;

// How far the state moves the camera now: a tremble holds its strength, a
// jolt and a sample die away as they play.
float Strength(const AnimatorStateInfo& state) {
    const float fade = 1 - std::fmin(std::fmax(state.normalizedTime, 0.0f), 1.0f);
    if (state.IsName("Shake1")) return kTremble;
    if (state.IsName("Shake2")) return kStrongTremble;
    if (state.IsName("Impact")) return kJolt * fade * fade;
    if (state.IsName("Test")) return kSample * fade;
    return 0;
}

}  // namespace

void CameraShakeMotion::OnEnable() {
    animator_ = gameObject().GetComponent<Animator>();
}

void CameraShakeMotion::LateUpdate() {
    const Animator* animator = animator_.get();
    if (!animator || !animator->isValid() || animator->layerCount() <= kShakeLayer) return;
    time_ += Time::deltaTime();
    const float strength =
        Strength(animator->GetCurrentStateInfo(kShakeLayer)) * animator->GetLayerWeight(kShakeLayer);
    // Two unrelated wobbles, so the tremble never settles into a line.
    const glm::vec3 offset{std::sin(time_ * 53.0f) * std::cos(time_ * 17.0f),
                           std::sin(time_ * 41.0f + 1.3f) * std::cos(time_ * 23.0f), 0};
    gameObject().SetLocalPosition(offset * strength);
}

}  // namespace trio
