/*
 * Switches a particle system's emission on and off by the current checkpoint. Start rounds the
 * range and settles the first state; Update then compares the checkpoint again, with started and
 * ended keeping it from repeating a change. Ending runs through EnableParticles, whose sequence
 * disables the object later.
 */
#include "services/ParticleController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "services/GameStatus.h"

namespace trio {

namespace {

// The last particles die out before the object goes.
constexpr float kDieOutTime = 8;

int CurrentCheckpoint() {
    const GameStatus* status = GameStatus::Current();
    return status ? status->currentCheckpoint() : 0;
}

}  // namespace

void ParticleController::Start() {
    if (!particles) particles = gameObject().GetComponent<ParticleSystem>();
    start = math::RoundHalfToEven(ActiveDuration.x);
    end = math::RoundHalfToEven(ActiveDuration.y);
    const int c = CurrentCheckpoint();
    if (c < start) {
        SetEmission(false);
        return;
    }
    // Only strictly past end: with c equal to end, emission starts here and Update ends it, so the
    // die-out wait still runs.
    if (c > end) {
        gameObject().SetActive(false);
        return;
    }
    started = true;
    SetEmission(true);
}

void ParticleController::Update() {
    const int c = CurrentCheckpoint();
    if (!started && c >= start) {
        started = true;
        SetEmission(true);
    }
    // A checkpoint that jumps from below start to end or beyond passes both tests in one call.
    if (started && !ended && c >= end) EnableParticles(false);
}

void ParticleController::Describe(Fields& f) {
    f("ActiveDuration", ActiveDuration);
    f("start", start);
    f("end", end);
    f("started", started);
    f("ended", ended);
    f("particles", particles);
}

void ParticleController::EnableParticles(bool on) {
    if (on) {
        started = true;
        SetEmission(true);
        return;
    }
    ended = true;
    SetEmission(false);
    Sleep();
    StartSequence(Deactivate(kDieOutTime));
}

Sequence ParticleController::Deactivate(float time) {
    co_await Wait(time);
    gameObject().SetActive(false);
}

void ParticleController::SetEmission(bool on) {
    if (particles) particles->emissionEnabled = on;
}

}  // namespace trio
