/*
 * Colours the laser tiles by their character and runs the bridge's beam. A platform enters its
 * checkpoint's list in Awake, is rearranged in the scene and painted in Start, and then waits for
 * ActivateTile to open or close it. A bridge reads its animator in Update and turns the time into
 * the far end of its line. Both paint once at start and again while the colour-blind page shows,
 * since a profile may change there.
 */
#include "mechanisms/LaserPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "mechanisms/Checkpoint.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// Sparkles a second while a platform is closed.
constexpr float kClosedSparkles = 5;
// The platform's line: this opaque at its ends, less in the middle.
constexpr float kLineEndAlpha = 0.8f;
constexpr float kLineMiddleAlpha = 0.65f;
// How far a beam reaches along its tile: from the near edge to the far one.
constexpr float kBeamReach = 1;

// Profiles change on the colour-blind page: the beams repaint every frame while it shows.
bool ColorBlindPageShown() {
    const ColorInterface* ui = ColorInterface::Current();
    return ui && ui->ColorBlindPageShown();
}

}  // namespace

void LaserPlatform::Awake() {
    Waypoint::Awake();
    if (!myCheckpoint) {
        Log::Line("Missing checkpoint on laser platform " + gameObject().name());
        return;
    }
    auto& list = myCheckpoint->laserPlatforms;
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void LaserPlatform::Start() {
    // Done before the platform goes under master, so the beam stays at the scene root and does not
    // move with it.
    if (GameObject* beam = gameObject().GetChild(0)) beam->SetParent(nullptr, true);
    if (master) gameObject().SetParent(master.get(), true);
    const int player = globals ? globals->playerSpecificTile : 0;
    for (const Ref<ChangeVertexColors>& colourer : changeVertexColors)
        if (colourer) colourer->Player = player;
    PaintBeam();
}

void LaserPlatform::Update() {
    if (ColorBlindPageShown()) PaintBeam();
}

void LaserPlatform::Describe(Fields& f) {
    Waypoint::Describe(f);
    f("changeVertexColors", changeVertexColors);
    f("rend", rend);
    f("myCheckpoint", myCheckpoint);
    f("master", master);
    f("particles", particles);
}

void LaserPlatform::ActivateTile(bool activate) {
    activated = activate;
    if (activatedAnimator) activatedAnimator->SetBool("Open", activate);
    if (particles) particles->rateOverTime = activate ? 0.0f : kClosedSparkles;
}

void LaserPlatform::PaintBeam() {
    const PlayerColors::ColorProfile* profile =
        ColorManager::ProfileOf(globals ? globals->playerSpecificTile : 0);
    if (!rend || !profile) return;
    rend->SetColorGradient(Gradient({{0, profile->primary}},
                                    {{0, kLineEndAlpha}, {0.5f, kLineMiddleAlpha}, {1, kLineEndAlpha}}));
}

void LaserBridge::Start() {
    // startDelay is a share of the state, not seconds: 0.25 begins a quarter of the way through.
    if (Animator* anim = GetComponent<Animator>()) anim->Play("Phase", 0, startDelay);
    rend = GetComponent<LineRenderer>();
    // Update replaces the whole second point, so its height has to be saved here to be put back
    // there.
    if (rend) yStart = rend->GetPosition(1).y;
    Paint();
}

void LaserBridge::Update() {
    if (ColorBlindPageShown()) Paint();
    if (const Animator* anim = GetComponent<Animator>()) {
        const AnimatorStateInfo state = anim->GetCurrentStateInfo(0);
        // In another state, such as during a change of animation, the beam keeps its last length.
        if (state.IsName("Phase")) phase = PhaseAt(state.normalizedTime);
    }
    if (rend) rend->SetPosition(1, {0, yStart, phase});
}

void LaserBridge::Describe(Fields& f) {
    f("startDelay", startDelay);
    f("phase", phase);
    f("rend", rend);
    f("yStart", yStart);
    f("maxAlpha", maxAlpha);
    f("player", player);
}

void LaserBridge::Paint() {
    const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(player);
    if (!rend || !profile) return;
    rend->SetColorGradient(Gradient({{0, profile->primary}}, {{0, 0}, {0.5f, maxAlpha}, {1, 0}}));
}

// Dropping the whole passes makes the beam start again from 0 in each one: a time of 2.5 gives t =
// 0.5 and a reach of 1 - 0.25 = 0.75, so three quarters of the way is covered in half the pass.
float LaserBridge::PhaseAt(float normalizedTime) {
    // Quick out of the emitter, slowing as it reaches the far edge.
    const float t = normalizedTime - std::floor(normalizedTime);
    return kBeamReach * (1 - (1 - t) * (1 - t));
}

}  // namespace trio
