/*
 * Animates a rune's glow and spin and flies it to its target. MoveRune records the start pose,
 * landing turn and duration and locks the character and the waypoint; Update then advances the
 * flight and calls Arrive once, which releases both and tells the checkpoint. PlaceAtTarget gives
 * the end pose without a flight. Glow, spin speed and colour are handled before the pause test in
 * Update, the spinner's turning and the flight after it.
 */
#include "mechanisms/Rune.h"

#include <algorithm>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/MeshRenderer.h"
#include "flow/GameManager.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "services/AudioManager.h"
#include "services/ColorManager.h"

namespace trio {

namespace {

// A rune this close to its target has landed.
constexpr float kLandingDistance = 0.35f;
// Past this share of its flight the rune's pad goes dark.
constexpr float kPadOffShare = 0.65f;
// The rune's animation: how fast the glow follows "Open", and the spin while
// open and while flying.
constexpr float kGlowRate = 2.0f;
constexpr float kOpenSpin = 1.0f;
constexpr float kFlightSpin = 6.0f;
// Change of spinSpeed per second: from rest to the open spin takes 0.25 s, from there to the
// flight spin 5 / 4 = 1.25 s.
constexpr float kSpinRate = 4.0f;

Player* Character(int number) {
    PlayerManager* party = PlayerManager::Instance();
    return party ? party->GetPlayer(number) : nullptr;
}

}  // namespace

void Rune::Start() {
    anim = gameObject().GetComponent<Animator>();
    // A random point in the idle clip keeps neighbouring runes from moving in step.
    if (anim) anim->Play("Close_Idle", 0, Random::Value());
    if (!runeSpinner)
        if (GameObject* frame = gameObject().GetChild(0)) runeSpinner = frame->GetChild(0);
    if (!checkpoint)
        if (GameObject* parent = gameObject().parent()) checkpoint = parent->GetComponent<CheckpointRunes>();
    eulerRotations = {0, static_cast<float>(Random::Range(0, 120)), 0};
    if (runeSpinner) runeSpinner->SetLocalRotation(math::Euler(eulerRotations));
    // glowDelta holds the previous frame's glow, not a difference; starting both equal means no
    // repaint is requested until the glow moves.
    glow = spinSpeed = glowDelta = 0;
    // Needs two adjusters, else startColor keeps its present value. The blend lies 70% of the way
    // to the second: channels of 0.2 and 0.6 give 0.48.
    if (ColorManager* colors = ColorManager::Instance(); colors && colors->colorAdjusters.size() >= 2)
        startColor = Color::Lerp(colors->colorAdjusters[0].frontTopColor,
                                 colors->colorAdjusters[1].frontTopColor, 0.7f);
    colorChangersLength = static_cast<int>(colorChangers.size());
    UpdateColor(startColor);
}

void Rune::Describe(Fields& f) {
    f("x", x);
    f("y", y);
    f("z", z);
    f("rotate", rotate);
    f("player", player);
    f("startColor", startColor);
    f("runeSpinner", runeSpinner);
    f("runeTarget", runeTarget);
    f("myButton", myButton);
    f("checkpoint", checkpoint);
    f("myWaypoint", myWaypoint);
    f("colorChangers", colorChangers);
    f("frameCounter", frameCounter);
    f("lerpTime", lerpTime);
    f("hitWallSound", hitWallSound);
}

void Rune::SetOpen(bool open) {
    open_ = open;
    if (anim) anim->SetBool("Open", open);
}

void Rune::Animate() {
    const float dt = Time::deltaTime();
    // A full change takes 0.5 s. A flying rune stays lit even if its pad has closed it.
    glow = math::MoveTowards(glow, open_ || moving ? 1.0f : 0.0f, kGlowRate * dt);
    const float spin = moving ? kFlightSpin : open_ ? kOpenSpin : 0.0f;
    spinSpeed = math::MoveTowards(spinSpeed, spin, kSpinRate * dt);
}

void Rune::Update() {
    Animate();
    if (glow != glowDelta) glowNeedsUpdate = true;
    glowDelta = glow;
    // The counter runs 1, 2, 3, 1, so runes of players 1 to 3 that start together repaint on
    // different frames. The flag stays set until this rune's turn, so the last change of glow is
    // still painted.
    if (frameCounter == player && glowNeedsUpdate) {
        glowNeedsUpdate = false;
        // Halving the glow stops the blend midway between startColor and the accent, even at full
        // glow.
        if (const PlayerColors::ColorProfile* profile = ColorManager::ProfileOf(player))
            UpdateColor(Color::Lerp(startColor, profile->accent, math::Clamp01(glow * 0.5f)));
    }
    frameCounter = frameCounter % 3 + 1;

    if (GameManager* game = GameManager::Instance(); game && game->Pause()) return;

    const float dt = Time::deltaTime();
    if (spinSpeed > 0 && runeSpinner) {
        eulerRotations.y += spinSpeed * dt * 24;
        runeSpinner->SetLocalRotation(math::Euler(eulerRotations));
    }

    if (!moving || Time::time() < runeStartDelay || !runeTarget) return;
    currentLerpTime = std::min(currentLerpTime + dt, lerpTime);
    const bool flightOver = currentLerpTime >= lerpTime;
    // Curves that end short of the target still land the rune when its time is up.
    if (!playedHitSound &&
        (glm::distance(gameObject().position(), runeTarget->position()) <= kLandingDistance || flightOver))
        Arrive();
    // A rune that starts on its target has a lerpTime of 0; t is then 1 instead of 0 / 0.
    const float t = lerpTime > 0 ? currentLerpTime / lerpTime : 1;
    if (t > kPadOffShare && myButton && myButton->currentState != GroundButton::ButtonStates::inactive)
        myButton->SwitchButtonState(GroundButton::ButtonStates::inactive, false);
    // The target's position is read each frame, so a target that moves is followed, while the turn
    // keeps the value fixed in MoveRune. Position shares are clamped: a curve value of 1.2 counts
    // as 1.
    const glm::vec3 target = runeTarget->position();
    const glm::vec3 position{math::Lerp(startPosition.x, target.x, math::Clamp01(x.Evaluate(t))),
                             math::Lerp(startPosition.y, target.y, math::Clamp01(y.Evaluate(t))),
                             math::Lerp(startPosition.z, target.z, math::Clamp01(z.Evaluate(t)))};
    gameObject().SetPositionAndRotation(position,
                                        math::Slerp(startRotation, targetRotation, rotate.Evaluate(t)));
    // Arrive may have run earlier, within the landing distance; the rune keeps gliding until its
    // time is up.
    if (flightOver) moving = false;
}

void Rune::Arrive() {
    if (Player* character = Character(player)) character->canControl = true;
    // Set ahead of MoveFinished, so a checkpoint that asks Arrived() from there finds this rune
    // landed.
    playedHitSound = true;
    if (checkpoint) checkpoint->MoveFinished();
    if (myWaypoint && myWaypoint->globals) myWaypoint->globals->walkable = true;
    PlaySoundEffect(hitWallSound);
}

glm::quat Rune::LandingRotation() const {
    const glm::vec3 from = gameObject().position();
    const glm::vec3 to = runeTarget ? runeTarget->position() : from;
    // The height difference is ignored in favour of a fixed drop of 0.6, so the tilt depends on
    // the horizontal distance: 45 degrees down at 0.6 units, about 6 at 6 units. The second factor
    // adds a quarter turn about the rune's own up axis.
    return math::LookRotation({to.x - from.x, -0.6f, to.z - from.z}) *
           glm::inverse(math::AngleAxis(-90, math::kUp));
}

void Rune::MoveRune() {
    if (!runeTarget) return;
    if (Player* character = Character(player)) character->canControl = false;
    if (myWaypoint && myWaypoint->globals) myWaypoint->globals->walkable = false;
    runeStartDelay = Time::time() + Random::Range(0.0f, 0.5f);
    startPosition = gameObject().position();
    startRotation = gameObject().rotation();
    // Two seconds per unit of distance, capped by the camera: 3 units give 6 s, but with 4 s to
    // its next position the cap is 4.8 s. A cap of zero or less is ignored.
    lerpTime = 2 * glm::distance(startPosition, runeTarget->position());
    if (LevelCamera* rig = LevelCamera::Current())
        if (const float cap = 1.2f * rig->TimeToNextPosition(); cap > 0) lerpTime = std::min(lerpTime, cap);
    targetRotation = LandingRotation();
    currentLerpTime = 0;
    // Lets Update call Arrive again for this flight; Arrived() is false until then.
    playedHitSound = false;
    moving = true;
}

void Rune::PlaceAtTarget() {
    if (!runeTarget) return;
    // Must come before the move: LandingRotation measures from the present position, and at the
    // target the direction would be straight down.
    targetRotation = LandingRotation();
    gameObject().SetPositionAndRotation(runeTarget->position(), targetRotation);
    moving = false;
}

void Rune::UpdateColor(const Color& targetColor) {
    for (const Ref<ChangeVertexColors>& painter : colorChangers)
        if (painter) painter->SetColor(targetColor);
}

void RuneTarget::Awake() {
    for (MeshRenderer* mesh : {gizmo.get(), gizmoOutline.get(), gameObject().GetComponent<MeshRenderer>()})
        if (mesh) mesh->SetEnabled(false);
}

void RuneTarget::Describe(Fields& f) {
    f("myParent", myParent);
    f("gizmo", gizmo);
    f("gizmoOutline", gizmoOutline);
}

}  // namespace trio
