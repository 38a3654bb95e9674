/*
 * Pins an interface rectangle over a world object by turning the object's position into viewport
 * coordinates and writing them to the rectangle's anchors, once on enabling and then late in the
 * frame while following is on. Elements can come from a pool: the template is built and dressed, a
 * pooler is put on its parent, and showing an element sets its target before activating it, so
 * that enabling can already place it. The animation's event drops the target and deactivates the
 * object again. A door glow that starts without a target looks one up once, by its place among its
 * siblings.
 */
#include "interface/UIFollowObject.h"

#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "interface/CameraMaster.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "services/AudioManager.h"
#include "services/ObjectPooler.h"

namespace trio {

namespace {

// An element enabled in a level's first moments (set-up) stays silent.
constexpr float kQuietStart = 0.1f;

}  // namespace

void UIFollowObject::Awake() {
    if (animator) animator->AddEventHandler("Disable", *this, &UIFollowObject::Disable);
    if (!cam) cam = Camera::main();
    if (!camMaster) camMaster = CameraMaster::Instance();
    if (!rect) rect = gameObject().GetComponent<RectTransform>();
    audioManager = AudioManager::Instance();
    gameObject().SetActive(false);
}

// During the quiet start this returns before placing anything, so an element enabled then first
// gets its position from LateUpdate, and only if follow is on.
void UIFollowObject::OnEnable() {
    if (Time::timeSinceLevelLoad() <= kQuietStart) return;
    // Tried again here for an element whose Awake found no rig or camera.
    if (!camMaster) camMaster = CameraMaster::Instance();
    if (!cam) cam = Camera::main();
    if (animator) animator->Rebind();
    if (!audioClipName.empty() && audioManager) audioManager->PlaySoundEffect(audioClipName);
    // With follow off this is the one placement on showing: the element stays where its target was
    // at that moment.
    if (followObject) Place();
}

// A story screen has no camera rig: its elements follow at a scale of 1.
void UIFollowObject::LateUpdate() {
    if (followObject && follow) Place();
}

void UIFollowObject::Describe(Fields& f) {
    f("followObject", followObject);
    f("camMaster", camMaster);
    f("animator", animator);
    f("animBoolName", animBoolName);
    f("audioClipName", audioClipName);
    f("rect", rect);
    f("cam", cam);
    f("offsetPosition", offsetPosition);
    f("follow", follow);
    f("stayInSafeArea", stayInSafeArea);
}

void UIFollowObject::Place() {
    if (!cam) cam = Camera::main();
    if (!cam || !rect || !followObject) return;
    const float scale = camMaster ? camMaster->CurrentScale() : 1.0f;
    const glm::vec3 viewport = cam->WorldToViewportPoint(followObject->position());
    // Viewport and anchors both run from 0 to 1, which matches as long as the parent fills the
    // screen. With scale 1.5 and offset (0, 10), a point at height 0.5 puts the anchors at 0.5 +
    // 1.5 * 10 * 0.01 = 0.65.
    rect->SetAnchors(glm::vec2(viewport) + scale * offsetPosition * 0.01f);
    gameObject().SetLocalScale({scale, scale, 1});
    // Comes last because it measures the rectangle with its new anchors and scale.
    if (stayInSafeArea) KeepInSafeArea();
}

// The overhang past each edge of the safe area, taken back.
void UIFollowObject::KeepInSafeArea() {
    const Rect safe = Screen::safeArea();
    const Rect shown = rect->screenRect();
    const glm::vec2 screen{static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
    if (screen.x <= 0 || screen.y <= 0) return;
    // Gives the shift in pixels along one axis. With a safe span of 100 to 1820, a rectangle at 60
    // to 260 gets +40 and one at 1700 to 1900 gets -80. One too wide to fit is centred instead: 0
    // to 2000 gets -40.
    auto pull = [](float low, float high, float safeLow, float safeHigh) {
        if (high - low >= safeHigh - safeLow) return (safeLow + safeHigh - low - high) * 0.5f;
        if (low < safeLow) return safeLow - low;
        if (high > safeHigh) return safeHigh - high;
        return 0.0f;
    };
    const glm::vec2 shift{pull(shown.x, shown.xMax(), safe.x, safe.xMax()),
                          pull(shown.y, shown.yMax(), safe.y, safe.yMax())};
    // Dividing by the screen size turns pixels into anchor fractions: 40 pixels of 1920 are about
    // 0.021.
    if (shift != glm::vec2(0)) rect->SetAnchors(rect->anchorMin + shift / screen);
}

// Only sets the animator's flag; the object stays active until Disable is called, as by the
// animation's event.
void UIFollowObject::TurnOff() {
    if (animator && !animBoolName.empty()) animator->SetBool(animBoolName, false);
}

void UIFollowObject::Disable() {
    // Without this, a pooled element shown again without a target would go on following its old
    // one.
    followObject.reset();
    gameObject().SetActive(false);
}

void DoorGlow::Start() {
    UIFollowObject* follower = gameObject().GetComponent<UIFollowObject>();
    CheckpointManager* checkpoints = CheckpointManager::Instance();
    // A glow taken from its pool for a pad follows that pad's line already.
    if (!follower || follower->FollowObject() || !checkpoints || checkpoints->checkpoints.empty()) return;
    const Checkpoint* door = checkpoints->checkpoints.back().get();
    // The glow's sibling index picks the tile, so the glows must stand in the same order as the
    // last checkpoint's waypoints. A missing link further along leaves the glow without a target.
    const int index = gameObject().GetSiblingIndex();
    if (!door || index < 0 || index >= static_cast<int>(door->waypoints.size())) return;
    const Waypoint* tile = door->waypoints[static_cast<size_t>(index)].get();
    const GroundButton* pad = tile && tile->globals ? tile->globals->myButton.get() : nullptr;
    const GroundButtonDoor* doorPad = pad ? pad->buttonDoor.get() : nullptr;
    if (doorPad && doorPad->innerLine) follower->SetFollowObject(&doorPad->innerLine->gameObject());
}

RectTransform& FollowerTemplate(GameObject& parent, const std::string& poolName, const std::string& name,
                                glm::vec2 size) {
    GameObject& pool = GameObject::Create(poolName, &parent);
    pool.AddComponent<RectTransform>().Stretch();
    GameObject& element = GameObject::Create(name, &pool);
    RectTransform& rect = element.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    return rect;
}

// The rectangle's object must have a parent, which receives the pooler; one made by
// FollowerTemplate has.
ObjectPooler& PoolFollowers(RectTransform& dressed, int amount) {
    GameObject& element = dressed.gameObject();
    ObjectPooler& pooler = element.parent()->AddComponent<ObjectPooler>();
    pooler.pooledObject = &element;
    pooler.pooledAmount = amount;
    return pooler;
}

GameObject* ShowFollower(ObjectPooler* pool, GameObject* target) {
    GameObject* element = pool ? pool->GetPooledObject() : nullptr;
    if (!element) return nullptr;
    if (UIFollowObject* follower = element->GetComponent<UIFollowObject>(); follower && target)
        follower->SetFollowObject(target);
    // The target is set before this, because activation runs OnEnable, which places the element
    // only if it has one.
    element->SetActive(true);
    return element;
}

}  // namespace trio
