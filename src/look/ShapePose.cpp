// The poses of characters, levers, the tap marker, laser platforms, bridges and lamps, from state names and
// the time played in them, and the component that hands them to a renderer.
#include "look/ShapePose.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "look/DioramaShapes.h"
#include "look/MoverShapes.h"
#include "look/SmallMechanismLooks.h"
#include "mechanisms/SinkingWall.h"

namespace trio {

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// Where a character's head sits on its body, and its eyes, in the shape's space at size 1.
constexpr float kNeckHeight = 0.58f;
const glm::vec3 kEyeCentre{0, 0.79f, 0.20f};
// The lever handle's pivot, at size 1.
const glm::vec3 kHandlePivot{0, 0.12f, 0};
constexpr float kHandleRest = -35;
constexpr float kHandlePulled = 35;
// How far the door's leaves swing, degrees.
constexpr float kLeafSwing = 105;
// How much a lamp's flame swells and shrinks over a pass of its "Cycle".
constexpr float kFlicker = 0.14f;

// Whether text holds word (lower case), in any case. Every posed shape asks
// this a few times a frame, so it copies nothing.
bool Contains(std::string_view text, std::string_view word) {
    auto same = [](char a, char b) { return (a >= 'A' && a <= 'Z' ? a - 'A' + 'a' : a) == b; };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

float Fraction(float x) {
    return x - std::floor(x);
}

float EaseOutQuad(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t);
}

float SecondsIn(const AnimatorStateInfo& info) {
    return info.normalizedTime * info.length;
}

// Where a one-shot state is, 0..1; a looping one gives the place in its pass.
float Progress(const AnimatorStateInfo& info) {
    return info.loop ? Fraction(info.normalizedTime) : std::clamp(info.normalizedTime, 0.0f, 1.0f);
}

PoseValues CharacterPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    if (layers.empty()) return p;
    const AnimatorStateInfo& base = layers.front();
    const float s = SecondsIn(base);
    const float u = Progress(base);
    const float breath = std::sin(kTau * s / 2.2f);
    switch (BodyPoseOf(base.name)) {
        case BodyPose::Idle:
            p.bodyScale = {1 - 0.012f * breath, 1 + 0.025f * breath, 1 - 0.012f * breath};
            p.headTurn.y = 5 * std::sin(kTau * s / 4.5f);
            p.eyesOpen = Fraction(s / 3.3f) > 0.95f ? 0.1f : 1.0f;
            break;
        case BodyPose::Sitting:
            p.bodyScale = {1.08f, 0.80f + 0.012f * breath, 1.08f};
            p.headTurn.x = 8;
            p.eyesOpen = 0.3f;
            break;
        case BodyPose::Walking:
            p.offset.y = 0.05f * std::abs(std::sin(kTau * u));
            p.roll = 6 * std::sin(kTau * u);
            p.lean = 8;
            p.bodyScale = {1, 1 + 0.03f * std::cos(2 * kTau * u), 1};
            break;
        case BodyPose::Climbing:
            p.offset = {0.03f * std::sin(kTau * u), 0.03f * std::abs(std::sin(kTau * u)), 0};
            p.lean = -6;
            p.roll = 4 * std::sin(kTau * u);
            p.headTurn.x = -15;
            break;
        case BodyPose::Hopping: {
            // Crouch, stretch in the air, squash on landing.
            float t = Progress(base);
            float squash = t < 0.15f  ? 1 - 0.22f * (t / 0.15f)
                           : t < 0.3f ? 0.78f + 0.32f * ((t - 0.15f) / 0.15f)
                           : t < 0.8f ? 1.1f - 0.1f * ((t - 0.3f) / 0.5f)
                                      : 1 - 0.15f * std::sin(std::numbers::pi_v<float> * (t - 0.8f) / 0.2f);
            p.bodyScale = {1 + (1 - squash) * 0.5f, squash, 1 + (1 - squash) * 0.5f};
            p.offset.y = 0.12f * std::sin(std::numbers::pi_v<float> * t);
            break;
        }
        case BodyPose::Stacked:
            p.bodyScale = {1.05f, 0.9f + 0.01f * breath, 1.05f};
            p.headTurn.x = -10;
            break;
    }
    // Feedback layers: a head shake for a refusal, a bounce when selected again.
    for (size_t i = 1; i < layers.size(); ++i) {
        const AnimatorStateInfo& over = layers[i];
        float t = Progress(over);
        if (Contains(over.name, "nope")) {
            p.headTurn.y += 22 * std::sin(3 * kTau * t) * (1 - t);
        } else if (Contains(over.name, "reselect")) {
            p.offset.y += 0.08f * std::sin(std::numbers::pi_v<float> * t);
            p.bodyScale.y *= 1 + 0.06f * std::sin(std::numbers::pi_v<float> * t);
        }
    }
    return p;
}

enum class Handle { Resting, Pulling, Pulled, Releasing };

Handle HandleOf(std::span<const AnimatorStateInfo> layers) {
    if (layers.empty()) return Handle::Resting;
    const std::string& state = layers.front().name;
    if (Contains(state, "pulled")) return Handle::Pulled;
    if (Contains(state, "pull")) return Handle::Pulling;
    if (Contains(state, "release")) return Handle::Releasing;
    return Handle::Resting;
}

bool MarkerHidden(std::span<const AnimatorStateInfo> layers) {
    return !layers.empty() && Contains(layers.front().name, "hid");
}

PoseValues LeverPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    p.handle = kHandleRest;
    if (layers.empty()) return p;
    float t = Progress(layers.front());
    switch (HandleOf(layers)) {
        case Handle::Pulled:
            p.handle = kHandlePulled;
            break;
        case Handle::Pulling:
            p.handle = kHandleRest + (kHandlePulled - kHandleRest) * t;
            break;
        case Handle::Releasing:
            p.handle = kHandlePulled + (kHandleRest - kHandlePulled) * t;
            break;
        case Handle::Resting:
            break;
    }
    return p;
}

// How far down a sinking wall stands (0..1) rides in the pose's offset.
PoseValues WallPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    if (!layers.empty()) p.offset.y = -WallLowered(layers.front());
    return p;
}

// A sunk wall keeps this much of itself above the floor, a lip that shows where it stands.
constexpr float kWallLip = 0.04f;

PoseValues MarkerPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    if (layers.empty()) return p;
    const AnimatorStateInfo& base = layers.front();
    if (MarkerHidden(layers)) {
        p.ringScale = 0;
    } else {
        float s = SecondsIn(base);
        p.ringScale = 1 + 0.06f * std::sin(kTau * s * 1.2f);
        p.ringTurn = 30 * s;
    }
    return p;
}

// A lamp's flame swells and shrinks once a pass, with a quicker flutter on top.
PoseValues LampPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    if (layers.empty()) return p;
    const float t = Progress(layers.front());
    p.glow = 1 + kFlicker * (0.7f * std::sin(kTau * t) + 0.3f * std::sin(3 * kTau * t));
    return p;
}

enum class Leaves { Shut, Opening, Open };

// "Opening" swings the leaves; every later state of the door holds them open.
Leaves LeavesOf(std::span<const AnimatorStateInfo> layers) {
    if (layers.empty()) return Leaves::Shut;
    const std::string& state = layers.front().name;
    if (Contains(state, "opening")) return Leaves::Opening;
    if (Contains(state, "open") || Contains(state, "unlock")) return Leaves::Open;
    return Leaves::Shut;
}

PoseValues DoorPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    switch (LeavesOf(layers)) {
        case Leaves::Opening: {
            // A heavy start, then the swing, easing out at the end.
            const float t = Progress(layers.front());
            p.doorOpen = t < 0.15f ? 0.03f * std::sin(kTau * 3 * t) * (1 - t / 0.15f)
                                   : EaseOutQuad((t - 0.15f) / 0.85f);
            break;
        }
        case Leaves::Open:
            p.doorOpen = 1;
            break;
        case Leaves::Shut:
            break;
    }
    return p;
}

// A laser platform's light narrows to a thread along its bridge when closed.
constexpr float kClosedLight = 0.06f;
// A collapsed bridge's deck hangs this far down from the end it holds on to.
constexpr float kBridgeFall = 80;

enum class Light { Closed, Opening, Open, Closing };

Light LightOf(std::span<const AnimatorStateInfo> layers) {
    if (layers.empty()) return Light::Closed;
    const std::string& state = layers.front().name;
    if (Contains(state, "opening")) return Light::Opening;
    if (Contains(state, "closing")) return Light::Closing;
    if (Contains(state, "opened")) return Light::Open;
    return Light::Closed;
}

PoseValues LaserSlabPose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    const float t = layers.empty() ? 0 : Progress(layers.front());
    switch (LightOf(layers)) {
        case Light::Closed:
            p.open = kClosedLight;
            break;
        case Light::Opening:
            p.open = kClosedLight + (1 - kClosedLight) * EaseOutQuad(t);
            break;
        case Light::Open:
            p.open = 1;
            break;
        case Light::Closing:
            p.open = 1 - (1 - kClosedLight) * EaseOutQuad(t);
            break;
    }
    return p;
}

enum class Deck { Standing, Collapsing, Collapsed };

Deck DeckOf(std::span<const AnimatorStateInfo> layers) {
    if (layers.empty()) return Deck::Standing;
    const std::string& state = layers.front().name;
    if (Contains(state, "collapsed")) return Deck::Collapsed;
    if (Contains(state, "collapse")) return Deck::Collapsing;
    return Deck::Standing;
}

// "CollapseR" (crossed from the near end) keeps the far end and drops the
// near one behind the character; "CollapseL" the other way round. The deck
// gives a little first, then swings down and bounces once.
PoseValues BridgePose(std::span<const AnimatorStateInfo> layers) {
    PoseValues p;
    if (layers.empty()) return p;
    const AnimatorStateInfo& base = layers.front();
    const float side = base.name.ends_with("R") ? 1.0f : -1.0f;
    switch (DeckOf(layers)) {
        case Deck::Standing:
            break;
        case Deck::Collapsing: {
            const float t = Progress(base);
            const float sag = t < 0.2f ? 0.1f * (t / 0.2f) : 0.1f + 0.9f * EaseOutQuad((t - 0.2f) / 0.8f);
            const float bounce =
                t > 0.8f ? 0.06f * std::sin(std::numbers::pi_v<float> * (t - 0.8f) / 0.2f) : 0;
            p.fall = side * kBridgeFall * (sag - bounce);
            break;
        }
        case Deck::Collapsed:
            p.fall = side * kBridgeFall;
            break;
    }
    return p;
}

glm::mat4 Rotation(float degrees, const glm::vec3& axis) {
    return glm::mat4_cast(glm::angleAxis(glm::radians(degrees), axis));
}

}  // namespace

BodyPose BodyPoseOf(std::string_view state) {
    // Joy at an opened door, or at the end of the story: hop after hop.
    if (Contains(state, "solved") || Contains(state, "victory")) return BodyPose::Hopping;
    if (Contains(state, "ladder") || Contains(state, "climb")) return BodyPose::Climbing;
    if (Contains(state, "boostup") || Contains(state, "boostdown") || Contains(state, "hop") ||
        Contains(state, "jump"))
        return BodyPose::Hopping;
    if (Contains(state, "boost")) return BodyPose::Stacked;
    if (Contains(state, "sit")) return BodyPose::Sitting;
    if (Contains(state, "walk") || Contains(state, "run")) return BodyPose::Walking;
    return BodyPose::Idle;
}

PoseValues PoseValues::Blend(const PoseValues& from, const PoseValues& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    auto mix = [t](const auto& a, const auto& b) { return a + (b - a) * t; };
    PoseValues p;
    p.offset = mix(from.offset, to.offset);
    p.bodyScale = mix(from.bodyScale, to.bodyScale);
    p.lean = mix(from.lean, to.lean);
    p.roll = mix(from.roll, to.roll);
    p.headTurn = mix(from.headTurn, to.headTurn);
    p.eyesOpen = mix(from.eyesOpen, to.eyesOpen);
    p.handle = mix(from.handle, to.handle);
    p.ringScale = mix(from.ringScale, to.ringScale);
    p.doorOpen = mix(from.doorOpen, to.doorOpen);
    p.open = mix(from.open, to.open);
    p.fall = mix(from.fall, to.fall);
    p.glow = mix(from.glow, to.glow);
    // The ring turns on and on: follow it without unwinding.
    p.ringTurn = to.ringTurn;
    return p;
}

PoseValues PoseOf(std::string_view shape, std::span<const AnimatorStateInfo> layers) {
    if (shape == shapes::kCharacter) return CharacterPose(layers);
    if (shape == shapes::kLever) return LeverPose(layers);
    if (shape == shapes::kTapMarker) return MarkerPose(layers);
    if (shape == shapes::kDoor) return DoorPose(layers);
    if (shape == shapes::kLaserSlab) return LaserSlabPose(layers);
    if (shape == shapes::kCollapseBridge) return BridgePose(layers);
    if (shape == shapes::kWall) return WallPose(layers);
    if (shape == shapes::kLamp) return LampPose(layers);
    return PoseValues{};
}

void PartMatrices(std::string_view shape, const glm::vec3& size, const PoseValues& pose,
                  std::vector<glm::mat4>& out) {
    out.clear();
    if (shape == shapes::kCharacter) {
        // The body leans and rolls about its feet and squashes there; the head
        // rides on top of the squashed body without being squashed itself.
        glm::mat4 carry = glm::translate(glm::mat4(1), pose.offset * size) * Rotation(pose.lean, {1, 0, 0}) *
                          Rotation(-pose.roll, {0, 0, 1});
        glm::mat4 body = carry * glm::scale(glm::mat4(1), pose.bodyScale);
        glm::vec3 neck{0, kNeckHeight * size.y, 0};
        glm::vec3 raisedNeck{0, kNeckHeight * size.y * pose.bodyScale.y, 0};
        glm::mat4 head = carry * glm::translate(glm::mat4(1), raisedNeck) *
                         Rotation(pose.headTurn.y, {0, 1, 0}) * Rotation(pose.headTurn.x, {1, 0, 0}) *
                         Rotation(pose.headTurn.z, {0, 0, 1}) * glm::translate(glm::mat4(1), -neck);
        glm::vec3 eye = kEyeCentre * size;
        glm::mat4 eyes = head * glm::translate(glm::mat4(1), eye) *
                         glm::scale(glm::mat4(1), glm::vec3(1, std::max(pose.eyesOpen, 0.05f), 1)) *
                         glm::translate(glm::mat4(1), -eye);
        out = {body, head, eyes};
    } else if (shape == shapes::kLever) {
        glm::vec3 pivot = kHandlePivot * size;
        out = {glm::mat4(1), glm::translate(glm::mat4(1), pivot) * Rotation(pose.handle, {1, 0, 0}) *
                                 glm::translate(glm::mat4(1), -pivot)};
    } else if (shape == shapes::kTapMarker) {
        out = {Rotation(pose.ringTurn, {0, 1, 0}) * glm::scale(glm::mat4(1), glm::vec3(pose.ringScale))};
    } else if (shape == shapes::kDoor) {
        // Each leaf turns about its post's hinge, its free edge swinging out towards +z.
        const glm::vec3 left = kDoorLeftHinge * size;
        const glm::vec3 right{-left.x, left.y, left.z};
        const float swing = kLeafSwing * pose.doorOpen;
        out = {glm::mat4(1),
               glm::translate(glm::mat4(1), left) * Rotation(-swing, {0, 1, 0}) *
                   glm::translate(glm::mat4(1), -left),
               glm::translate(glm::mat4(1), right) * Rotation(swing, {0, 1, 0}) *
                   glm::translate(glm::mat4(1), -right)};
    } else if (shape == shapes::kLaserSlab) {
        out = {glm::scale(glm::mat4(1), glm::vec3(pose.open, 1, 1))};
    } else if (shape == shapes::kCollapseBridge) {
        // The deck turns about the edge it keeps: the far one (z = 0.5) for a
        // fall above 0, the near one for a fall below.
        const glm::vec3 hinge = glm::vec3(0, 0, pose.fall > 0 ? 0.5f : -0.5f) * size;
        out = {glm::mat4(1), glm::translate(glm::mat4(1), hinge) * Rotation(-pose.fall, {1, 0, 0}) *
                                 glm::translate(glm::mat4(1), -hinge)};
    } else if (shape == shapes::kWall) {
        out = {glm::translate(glm::mat4(1), {0, pose.offset.y * std::max(size.y - kWallLip, 0.0f), 0})};
    } else if (shape == shapes::kLamp) {
        out = {glm::scale(glm::mat4(1), glm::vec3(pose.glow))};
    } else {
        out = {glm::mat4(1)};
    }
}

std::string_view PoseNameOf(std::string_view shape, std::span<const AnimatorStateInfo> layers) {
    if (shape == shapes::kCharacter)
        return EnumName(layers.empty() ? BodyPose::Idle : BodyPoseOf(layers.front().name));
    if (shape == shapes::kLever) {
        static constexpr std::string_view names[] = {"Resting", "Pulling", "Pulled", "Releasing"};
        return names[static_cast<int>(HandleOf(layers))];
    }
    if (shape == shapes::kTapMarker) return MarkerHidden(layers) ? "Hidden" : "Shown";
    if (shape == shapes::kDoor) {
        static constexpr std::string_view names[] = {"Shut", "Opening", "Open"};
        return names[static_cast<int>(LeavesOf(layers))];
    }
    if (shape == shapes::kLaserSlab) {
        static constexpr std::string_view names[] = {"Closed", "Opening", "Open", "Closing"};
        return names[static_cast<int>(LightOf(layers))];
    }
    if (shape == shapes::kCollapseBridge) {
        static constexpr std::string_view names[] = {"Standing", "Collapsing", "Collapsed"};
        return names[static_cast<int>(DeckOf(layers))];
    }
    if (shape == shapes::kWall) {
        const float lowered = layers.empty() ? 0 : WallLowered(layers.front());
        if (lowered <= 0) return "Raised";
        if (lowered >= 1) return "Sunk";
        return layers.front().IsName("Deactivate") ? "Rising" : "Sinking";
    }
    if (shape == shapes::kLamp) return "Lit";
    return "Still";
}

void ShapePose::OnEnable() {
    fresh_ = true;
    renderer_ = gameObject().GetComponent<MeshRenderer>();
    animator_ = gameObject().GetComponentInParent<Animator>();
}

void ShapePose::LateUpdate() {
    if (!renderer_) renderer_ = gameObject().GetComponent<MeshRenderer>();
    MeshRenderer* renderer = renderer_.get();
    if (!renderer) return;
    if (!animator_) animator_ = gameObject().GetComponentInParent<Animator>();
    layers_.clear();
    if (const Animator* animator = animator_.get(); animator && animator->isValid()) {
        for (int i = 0; i < animator->layerCount(); ++i)
            if (i == 0 || animator->GetLayerWeight(i) > 0)
                layers_.push_back(animator->GetCurrentStateInfo(i));
    }
    const MeshShape& shape = renderer->shape();
    shape_ = shape.name;
    state_ = layers_.empty() ? std::string() : layers_.front().name;
    poseName_ = PoseNameOf(shape.name, layers_);
    PoseValues target = PoseOf(shape.name, layers_);
    // A new pose blends in over about a tenth of a second of game time.
    float k = 1 - std::exp(-Time::deltaTime() * 14.0f);
    values_ = fresh_ ? target : PoseValues::Blend(values_, target, k);
    fresh_ = false;
    PartMatrices(shape.name, shape.size, values_, parts_);
    renderer->SetPartPoses(parts_);
}

void RegisterLookComponents() {
    ComponentTypes::Register<ShapePose>("ShapePose");
    RegisterSmallMechanismLooks();
}

}  // namespace trio
