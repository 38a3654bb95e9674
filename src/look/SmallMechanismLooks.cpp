/*
 * Builds the visible looks of laser platforms, their beams, collapsing bridges, ladder middles,
 * pots and hint arrows as child objects, lines and particles, and moves some of them every frame.
 * DressSmallMechanisms hands each mechanism in the level to its dresser, which skips what is
 * already dressed. The laser and arrow dressers also store the lines and particles they make in
 * the mechanism's own fields. The moving looks carry small components: shards and gems time
 * themselves from the moment they are enabled, the ladder chevron follows the active player, and
 * the arrow follows its animator's state. Each works out its place in LateUpdate.
 */
#include "look/SmallMechanismLooks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "look/CharacterTint.h"
#include "look/DioramaShapes.h"
#include "look/LevelDressing.h"
#include "mechanisms/BoostChainArrow.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/LaserPlatform.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A laser platform: its light is this see-through, its outline this wide and
// just over the light, and it sparkles over most of the tile while closed.
constexpr float kLightAlpha = 0.6f;
constexpr float kLightWhiten = 0.2f;
const Color kEmitterGrey{0.36f, 0.36f, 0.40f, 1};
constexpr float kLightDepth = 0.06f;
constexpr float kOutlineWidth = 0.08f;
constexpr float kOutlineLift = 0.015f;
const glm::vec3 kSparkleArea{0.8f, 0.05f, 0.9f};
constexpr float kBeamWidth = 0.14f;
// A ladder middle's chevron stands just out from the ladder's rungs.
constexpr float kChevronOut = 0.05f;
// A hint arrow: a shaft and a head, drawn as lines as wide as these.
constexpr float kArrowWidth = 0.13f;
// Shards land in this many seconds; a found collectable rises for a while and then goes.
constexpr float kScatterTime = 0.35f;
constexpr float kRiseTime = 0.7f;
constexpr float kRiseHeight = 0.8f;
// Counted from the moment the gem appears: it keeps its full size until 1.6 s, then shrinks for
// 0.4 s and is gone at 2 s.
constexpr float kGemShown = 1.6f;
constexpr float kGemGone = 0.4f;

// Fast at first, slow at the end: 0.5 gives 0.75. The clamp lets callers pass a time that runs on
// past the end, and the result then stays at 1.
float EaseOut(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return 1 - (1 - t) * (1 - t);
}

// A "Look" child of the object turned to face along `forward`, drawn with the shape.
GameObject& AddLookFacing(GameObject& parent, MeshShape shape, const glm::vec3& forward) {
    GameObject& look = GameObject::Create("Look", &parent);
    // The rotation is set in world space, so the look faces along forward however the parent
    // itself is turned.
    look.SetPositionAndRotation(parent.position(), math::LookRotation(forward));
    DrawShape(look, std::move(shape));
    return look;
}

LineRenderer& Line(GameObject& object, std::vector<glm::vec3> points, float width, const Color& color) {
    LineRenderer& line = object.AddComponent<LineRenderer>();
    // The points are in the object's own space, so the line moves and turns with its object.
    line.useWorldSpace = false;
    line.startWidth = line.endWidth = width;
    line.SetPositions(std::move(points));
    line.SetColors(color, color);
    return line;
}

glm::vec3 Flat(const glm::vec3& v) {
    return {v.x, 0, v.z};
}

// Whether a laser platform of the character stands at the place.
bool LaserAt(const glm::vec3& place, int player) {
    // The match needs the same character as well as the same place, within 0.01; a platform
    // without globals never counts.
    for (const LaserPlatform* other : Engine::Current().FindObjectsOfType<LaserPlatform>(true))
        if (glm::distance(other->gameObject().position(), place) < 0.01f && other->globals &&
            other->globals->playerSpecificTile == player)
            return true;
    return false;
}

// A platform's light runs along its bridge, as its beam does (the beam is its
// first child until the platform starts).
void DressLaser(LaserPlatform& platform) {
    GameObject& tile = platform.gameObject();
    // The "Look" child doubles as the mark of a dressed tile, so a second pass adds no second set
    // of lines and particles.
    if (tile.Find("Look")) return;
    const int player = platform.globals ? platform.globals->playerSpecificTile : 0;
    const Color color = CharacterColor(player);
    const LaserBridge* beam = tile.GetComponentInChildren<LaserBridge>(true);
    const glm::vec3 along = beam ? beam->gameObject().forward() : tile.forward();
    Color light = Color::Lerp(color, Color::White(), kLightWhiten);
    // Set after the mix with white, so the mix has no say in how see-through the light is.
    light.a = kLightAlpha;
    GameObject& look = AddLookFacing(tile, Shape(shapes::kLaserSlab, {1, kLightDepth, 1}, {light}), along);
    // A character's light follows its profile: the accent colour, see-through.
    if (player >= 1 && player <= 3)
        Tint(look, {.player = player, .color = ColorManager::ColorOptions::Accent, .opacity = kLightAlpha});
    // An emitter at each end of the bridge, where no platform of the same character goes on.
    for (float end : {-0.5f, 0.5f}) {
        // The ends lie half a tile from the centre, so twice that reaches the centre of the next
        // tile: for end 0.5 the place asked about is one unit further along the bridge. In a row
        // of two platforms this leaves one emitter at each outer end and none at the joint.
        if (LaserAt(tile.position() + along * (2 * end), player)) continue;
        GameObject& emitter = GameObject::Create("Emitter", &look);
        emitter.SetLocalPosition({0, 0, end});
        DrawShape(emitter, Shape(shapes::kLaserEmitter, glm::vec3(1), {kEmitterGrey, color}));
    }

    GameObject& outline = GameObject::Create("Outline", &look);
    const float x = 0.45f, z = 0.5f, y = kOutlineLift;
    platform.rend =
        &Line(outline, {{-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {-x, y, -z}}, kOutlineWidth, color);

    GameObject& sparkles = GameObject::Create("Sparkles", &look);
    ParticleSystem& particles = sparkles.AddComponent<ParticleSystem>();
    particles.shape.type = ParticleShapeType::Box;
    particles.shape.size = kSparkleArea;
    particles.startLifetime = 1.2f;
    particles.startSpeed = 0.25f;
    particles.startSize = 0.06f;
    particles.maxParticles = 40;
    // At 5 a second, each living 1.2 s, about 6 sparkles are alive at once, well below the limit
    // of 40.
    particles.rateOverTime = platform.activated ? 0.0f : 5.0f;
    particles.randomSeed = static_cast<uint32_t>(std::hash<std::string>{}(tile.name()));
    particles.SetColorOverLifetime(color);
    ChangeVertexColors& painter = sparkles.AddComponent<ChangeVertexColors>();
    painter.applySimpleMaterial = false;
    painter.Player = player;
    platform.particles = &particles;
    platform.changeVertexColors.emplace_back(&painter);
}

void DressBeam(LaserBridge& beam) {
    GameObject& object = beam.gameObject();
    // The check is for any renderer, as the line goes on the beam's own object and there is no
    // "Look" child to find.
    if (object.GetComponent<Renderer>()) return;
    // Both points start at the origin, so the beam has no length until its points are set anew.
    Line(object, {glm::vec3(0), glm::vec3(0)}, kBeamWidth, CharacterColor(beam.player));
}

// The planks run from the bridge's near end to its far one.
void DressBridge(CollapseBridge& bridge) {
    WaypointGlobals* tile = bridge.gameObject().GetComponentInChildren<WaypointGlobals>(true);
    if (!tile || tile->gameObject().Find("Look")) return;
    GameObject& object = tile->gameObject();
    glm::vec3 along = object.forward();
    if (bridge.waypointStart && bridge.waypointEnd) {
        // Height is dropped so that a sloping run does not tilt the deck: a run of (0, 1, 2) gives
        // the direction (0, 0, 1). The way it points matters too, since the pose of a falling deck
        // tells the far end from the near one by the sign of z.
        const glm::vec3 run = Flat(bridge.waypointEnd->position() - bridge.waypointStart->position());
        // Waypoints on top of each other, or one above the other, leave no direction to normalize,
        // and the tile's own forward stands.
        if (glm::length(run) > 0.01f) along = glm::normalize(run);
    }
    AddLookFacing(object, Shape(shapes::kCollapseBridge), along);
}

void DressLadderMiddle(LadderMiddle& middle) {
    GameObject& object = middle.gameObject();
    if (object.Find("Look")) return;
    GameObject& look = GameObject::Create("Look", &object);
    look.SetLocalPosition({0, 0, kChevronOut});
    DrawShape(look, Shape(shapes::kLadderMiddle));
    look.AddComponent<LadderMiddleHint>().middle = &middle;
}

// The whole pot and its shards, and for a collectable the gem that rises
// and a burst of sparkles, all hidden but the pot until it breaks.
void DressPot(Breakable& pot) {
    // A pot without a separate whole object carries the look itself. The whole pot, the shards and
    // the gem are each checked on their own, so a pot that has only some of them still gets those.
    GameObject& whole = pot.normalObject ? *pot.normalObject : pot.gameObject();
    if (!HasLook(whole)) {
        GameObject& look = GameObject::Create("Look", &whole);
        DrawShape(look, Shape(shapes::kPot));
    }
    if (GameObject* smashed = pot.smashedObject.get(); smashed && !smashed->Find("Look")) {
        GameObject& look = GameObject::Create("Look", smashed);
        DrawShape(look, Shape(shapes::kPotShards));
        look.AddComponent<ShardsScatter>();
    }
    GameObject* sparkle = pot.particles.get();
    if (!sparkle || sparkle->Find("Look")) return;
    GameObject& gem = GameObject::Create("Look", sparkle);
    DrawShape(gem, Shape(shapes::kCollectable));
    gem.AddComponent<CollectableRise>();
    GameObject& burst = GameObject::Create("Burst", sparkle);
    burst.SetLocalPosition({0, 0.35f, 0});
    ParticleSystem& particles = burst.AddComponent<ParticleSystem>();
    // With no looping and no steady rate, the 24 sparkles of the burst are all that come out.
    particles.looping = false;
    particles.duration = 0.1f;
    particles.rateOverTime = 0;
    particles.burstCount = 24;
    particles.shape.type = ParticleShapeType::Sphere;
    particles.shape.radius = 0.15f;
    particles.startSpeed = 1.2f;
    particles.startLifetime = 0.9f;
    particles.startSize = 0.07f;
    particles.gravityModifier = 0.3f;
    particles.SetColorOverLifetime({1.0f, 0.88f, 0.45f, 1});
}

// A downward arrow in the plane facing the camera: a shaft and a head.
void DressArrow(BoostChainArrow& arrow) {
    GameObject& object = arrow.gameObject();
    if (object.Find("Look")) return;
    GameObject& look = GameObject::Create("Look", &object);
    look.AddComponent<ArrowBob>().animator = object.GetComponent<Animator>();
    // The arrow's own colour at zero alpha, so both lines start out invisible.
    const Color hidden{arrow.startingColor.r, arrow.startingColor.g, arrow.startingColor.b, 0};
    GameObject& shaft = GameObject::Create("Shaft", &look);
    GameObject& head = GameObject::Create("Head", &look);
    arrow.lines.emplace_back(&Line(shaft, {{0, 0.6f, 0}, {0, 0.1f, 0}}, kArrowWidth, hidden));
    arrow.lines.emplace_back(
        &Line(head, {{-0.18f, 0.26f, 0}, {0, 0.04f, 0}, {0.18f, 0.26f, 0}}, kArrowWidth, hidden));
}

void SetPose(GameObject& object, std::vector<glm::mat4> parts) {
    if (MeshRenderer* renderer = object.GetComponent<MeshRenderer>()) renderer->SetPartPoses(parts);
}

}  // namespace

void DressSmallMechanisms() {
    Engine& engine = Engine::Current();
    for (LaserPlatform* platform : engine.FindObjectsOfType<LaserPlatform>(true)) DressLaser(*platform);
    for (LaserBridge* beam : engine.FindObjectsOfType<LaserBridge>(true)) DressBeam(*beam);
    for (CollapseBridge* bridge : engine.FindObjectsOfType<CollapseBridge>(true)) DressBridge(*bridge);
    for (LadderMiddle* middle : engine.FindObjectsOfType<LadderMiddle>(true)) DressLadderMiddle(*middle);
    for (Breakable* pot : engine.FindObjectsOfType<Breakable>(true)) DressPot(*pot);
    for (BoostChainArrow* arrow : engine.FindObjectsOfType<BoostChainArrow>(true)) DressArrow(*arrow);
}

void ShardsScatter::OnEnable() {
    shownAt_ = Time::time();
}

void ShardsScatter::LateUpdate() {
    // Out from a heap where the pot stood, over a low arc, onto the floor.
    const float t = std::clamp((Time::time() - shownAt_) / kScatterTime, 0.0f, 1.0f);
    // The heap starts at 0.35 of its full width and ends at 1. Halfway through, the spread is
    // about 0.84 and the lift is at its peak of 0.2; the lift is 0 at both ends, so the shards
    // finish on the floor.
    const float spread = 0.35f + 0.65f * EaseOut(t);
    const float lift = 0.8f * t * (1 - t);
    SetPose(gameObject(),
            {glm::translate(glm::mat4(1), {0, lift, 0}) * glm::scale(glm::mat4(1), {spread, 1, spread})});
}

void CollectableRise::OnEnable() {
    shownAt_ = Time::time();
}

void CollectableRise::LateUpdate() {
    // Left unclamped, as the spin of half a turn a second needs the running time; the rise and the
    // size limit themselves.
    const float t = Time::time() - shownAt_;
    const float rise = kRiseHeight * EaseOut(t / kRiseTime);
    // Grows over the first 0.2 s, then holds, then shrinks: 0.5 at 0.1 s, 1 from 0.2 s, 0.5 again
    // at 1.8 s and 0 from 2 s on.
    const float size =
        t < kGemShown ? std::min(1.0f, t / 0.2f) : std::max(0.0f, 1 - (t - kGemShown) / kGemGone);
    SetPose(gameObject(),
            {glm::translate(glm::mat4(1), {0, 0.3f + rise, 0}) *
             glm::rotate(glm::mat4(1), kPi * t, {0, 1, 0}) * glm::scale(glm::mat4(1), glm::vec3(size))});
}

void LadderMiddleHint::LateUpdate() {
    const PlayerManager* party = PlayerManager::Instance();
    const Player* active = party ? party->ActivePlayer() : nullptr;
    // With no active player the chevron keeps the direction it last had.
    if (middle && active)
        up_ = middle->GetTargetWaypoint(active->gameObject().position().y) == middle->upperWaypoint.get();
    // The share of the remaining turn made this frame depends on the frame's length, so the speed
    // looks the same at any frame rate: about 0.18 at 60 frames a second, and 0 when no time
    // passes.
    const float k = 1 - std::exp(-Time::deltaTime() * 12.0f);
    turn_ += ((up_ ? 0.0f : 180.0f) - turn_) * k;
    const float pulse = 1 + 0.06f * std::sin(2 * kPi * Time::time());
    // The first part stays put; only the second turns and pulses.
    SetPose(gameObject(), {glm::mat4(1), glm::rotate(glm::mat4(1), glm::radians(turn_), {0, 0, 1}) *
                                             glm::scale(glm::mat4(1), glm::vec3(pulse))});
}

void ArrowBob::LateUpdate() {
    const bool target = animator && animator->GetCurrentStateInfo(0).IsName("Target");
    // The arrow swings three times as far while its animator is in "Target"; without an animator
    // it keeps to the small swing. One swing takes about 0.83 s.
    const float height = (target ? 0.12f : 0.04f) * std::sin(2 * kPi * 1.2f * Time::time());
    gameObject().SetLocalPosition({0, height, 0});
}

void RegisterSmallMechanismLooks() {
    ComponentTypes::Register<ShardsScatter>("ShardsScatter");
    ComponentTypes::Register<CollectableRise>("CollectableRise");
    ComponentTypes::Register<LadderMiddleHint>("LadderMiddleHint");
    ComponentTypes::Register<ArrowBob>("ArrowBob");
}

}  // namespace trio
