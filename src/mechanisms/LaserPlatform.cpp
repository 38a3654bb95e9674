#include "mechanisms/LaserPlatform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "mechanisms/Checkpoint.h"

namespace trio {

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
    if (GameObject* beam = gameObject().GetChild(0)) beam->SetParent(nullptr, true);
    if (master) gameObject().SetParent(master.get(), true);
}

void LaserPlatform::Describe(Fields& f) {
    Waypoint::Describe(f);
    f("myCheckpoint", myCheckpoint);
    f("master", master);
    f("particles", particles);
}

void LaserPlatform::ActivateTile(bool activate) {
    activated = activate;
    if (activatedAnimator) activatedAnimator->SetBool("Open", activate);
    if (particles) particles->rateOverTime = activate ? 0.0f : 5.0f;
}

}  // namespace trio
