#include "look/MoverLook.h"

#include <cmath>
#include <string>
#include <vector>

#include "board/Waypoint.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "look/DioramaShapes.h"
#include "look/LevelDressing.h"
#include "look/MoverShapes.h"
#include "mechanisms/Moveable.h"
#include "mechanisms/SinkingWall.h"
#include "mechanisms/WaterSpinner.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// Rails run this far under the slider's tiles, a spinner's spokes this far under its tiles.
constexpr float kRailDrop = 0.34f;
// How deep a spinner's hub post reaches under its tiles.
constexpr float kHubDepth = 1.3f;
// A weighted platform's spreader bar: how far it reaches past its ropes, its height and depth.
constexpr float kSpreaderOverhang = 0.14f;
const glm::vec3 kSpreaderBar{0, 0.07f, 0.1f};
const Color kSpreaderWood{0.62f, 0.45f, 0.30f, 1};

// Turns +z along a direction; a vertical one keeps +y towards +z.
glm::quat Along(const glm::vec3& direction) {
    const glm::vec3 d = glm::normalize(direction);
    return math::LookRotation(d, std::fabs(d.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0));
}

// A stretch of a shape that runs from z 0 to 1, laid from a to b under parent (in world space).
void Stretch(GameObject& parent, const char* shape, const glm::vec3& a, const glm::vec3& b,
             const char* name) {
    const float length = glm::distance(a, b);
    if (length < 1e-3f) return;
    GameObject& run = GameObject::Create(name, &parent);
    run.SetPositionAndRotation(a, Along(b - a));
    run.SetLocalScale({1, 1, length});
    DrawShape(run, Shape(shape));
}

// The trim a driving button paints: on the object that holds its colourer.
void DressTrim(const Moveable& moveable, const char* shape) {
    for (const Ref<ChangeVertexColors>& painter : moveable.changeVertexColors)
        if (painter && !HasLook(painter->gameObject())) DrawShape(painter->gameObject(), Shape(shape));
}

void DressSlider(MoveableSlider& slider) {
    GameObject& object = slider.gameObject();
    if (!object.Find("Rails")) {
        GameObject& rails = GameObject::Create("Rails", &object);
        for (size_t i = 1; i < slider.myTargets.size(); ++i) {
            if (!slider.myTargets[i - 1] || !slider.myTargets[i]) continue;
            const glm::vec3 down{0, -kRailDrop, 0};
            Stretch(rails, shapes::kRail, slider.myTargets[i - 1]->gameObject().position() + down,
                    slider.myTargets[i]->gameObject().position() + down, "Rail");
        }
    }
    if (GameObject* beam = slider.laserStart.get(); beam && !HasLook(*beam))
        AddLook(*beam, Shape(shapes::kBeam));
    DressTrim(slider, shapes::kTrim);
}

void DressSpinner(MoveableSpinner& spinner) {
    GameObject& object = spinner.gameObject();
    GameObject* spin = spinner.spin.get();
    if (!spin || HasLook(*spin)) return;
    const glm::vec3 axis = spinner.rotationAxis == MoveableSpinner::Axis::x   ? glm::vec3(1, 0, 0)
                           : spinner.rotationAxis == MoveableSpinner::Axis::y ? glm::vec3(0, 1, 0)
                                                                              : glm::vec3(0, 0, 1);
    // The hub stands along the axis: a post under a turntable, an axle box on a wheel.
    const glm::quat hubTurn = math::FromToRotation(glm::vec3(0, 1, 0), axis);
    if (spinner.rotationAxis == MoveableSpinner::Axis::y)
        AddLook(object, Shape(shapes::kHub, {1, kHubDepth, 1}));
    else
        AddLook(object, Shape(shapes::kHub, {1.2f, 0.5f, 1.2f}), axis * 0.25f, hubTurn);
    // A spoke from the centre to each tile the spinner carries, turning with it
    // (the spokes join the children: the list is copied first).
    const std::vector<GameObject*> carried = spin->children();
    for (GameObject* child : carried) {
        const bool upright = child->GetComponent<SpinnerPlatform>();
        const bool tile = child->GetComponent<WaypointGlobals>();
        if (!upright && !tile) continue;
        const glm::vec3 centre = spin->position();
        const glm::vec3 reach = child->position() - centre;
        glm::vec3 across = reach - axis * glm::dot(reach, axis);
        if (glm::length(across) < 0.2f) continue;
        Stretch(*spin, shapes::kSpoke, centre, centre + across, "Spoke");
    }
    DressTrim(spinner, shapes::kHubRing);
}

void DressWeighted(MoveableWeightedPlatform& weighted) {
    if (GameObject* platform = weighted.platform.get(); platform && !platform->Find("Cradle")) {
        GameObject& cradle = GameObject::Create("Cradle", platform);
        DrawShape(cradle, Shape(shapes::kCradle));
    }
    for (const Ref<GameObject>& segment : weighted.ropeGeo)
        if (segment && !HasLook(*segment)) AddLook(*segment, Shape(shapes::kRope));
    if (GameObject* anchor = weighted.ropeHeight.get(); anchor && !HasLook(*anchor))
        AddLook(*anchor, Shape(shapes::kPulley));
    // The bar between the ropes, as wide as they hang apart.
    GameObject* spreader = weighted.gameObject().Find("Spreader");
    if (spreader && !HasLook(*spreader) && weighted.ropeGeo.size() == 2 && weighted.ropeGeo[0] &&
        weighted.ropeGeo[1]) {
        const float apart =
            glm::distance(weighted.ropeGeo[0]->localPosition(), weighted.ropeGeo[1]->localPosition());
        MeshShape bar = Shape("Box", {apart + kSpreaderOverhang, kSpreaderBar.y, kSpreaderBar.z});
        bar.colors = {kSpreaderWood};
        AddLook(*spreader, std::move(bar));
    }
    for (const Ref<Gear>& gear : weighted.gears) {
        GameObject* spin = gear ? gear->gameObject().GetChild(0) : nullptr;
        if (spin && !HasLook(*spin)) AddLook(*spin, Shape(shapes::kGear));
    }
}

void DressSled(MoveableSled& sled) {
    const SledTrack* track = sled.gameObject().GetComponent<SledTrack>();
    if (!track) return;
    if (GameObject* body = track->body.get(); body && !HasLook(*body)) DrawShape(*body, Shape(shapes::kSled));
    GameObject& object = sled.gameObject();
    if (object.Find("Chute")) return;
    GameObject& chute = GameObject::Create("Chute", &object);
    for (size_t i = 1; i < track->track.size(); ++i)
        Stretch(chute, shapes::kSledChute, track->track[i - 1], track->track[i], "Run");
}

void DressWaterWheel(WaterSpinner& wheel) {
    if (GameObject* spin = wheel.spinTransform.get(); spin && !HasLook(*spin))
        DrawShape(*spin, Shape(shapes::kWaterWheel));
    GameObject& object = wheel.gameObject();
    if (!object.Find("Stand")) DrawShape(GameObject::Create("Stand", &object), Shape(shapes::kWheelStand));
}

void DressSinkingWall(SinkingWall& wall) {
    GameObject& object = wall.gameObject();
    const auto* box = dynamic_cast<const BoxCollider*>(wall.blocker.get());
    if (!box || HasLook(object)) return;
    const glm::vec3 top = box->center + glm::vec3(0, box->size.y * 0.5f, 0);
    AddLook(object, Shape(shapes::kWall, box->size), top);
}

}  // namespace

void DressMovers() {
    Engine& engine = Engine::Current();
    for (MoveableSlider* slider : engine.FindObjectsOfType<MoveableSlider>(true)) DressSlider(*slider);
    for (MoveableSpinner* spinner : engine.FindObjectsOfType<MoveableSpinner>(true)) DressSpinner(*spinner);
    for (MoveableWeightedPlatform* weighted : engine.FindObjectsOfType<MoveableWeightedPlatform>(true))
        DressWeighted(*weighted);
    for (MoveableSled* sled : engine.FindObjectsOfType<MoveableSled>(true)) DressSled(*sled);
    for (WaterSpinner* wheel : engine.FindObjectsOfType<WaterSpinner>(true)) DressWaterWheel(*wheel);
    for (SinkingWall* wall : engine.FindObjectsOfType<SinkingWall>(true)) DressSinkingWall(*wall);
}

}  // namespace trio
