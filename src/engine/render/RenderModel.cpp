/*
 * Keeps the enabled renderers in one list and those that animate themselves in another, and
 * advances the second list in the animation phase. Renderers enter and leave both lists through
 * Add() and Remove(), which their OnEnable and OnDisable call.
 */
#include "engine/render/RenderModel.h"

#include <algorithm>

#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace trio {

RenderModel& RenderModel::Current() {
    return Engine::Current().System<RenderModel>();
}

void RenderModel::Add(Renderer& renderer) {
    if (std::find(renderers_.begin(), renderers_.end(), &renderer) != renderers_.end()) return;
    renderers_.push_back(&renderer);
    // AnimatesOnItsOwn() is asked only on joining, so a changed answer counts from the next time
    // the renderer is added.
    if (renderer.AnimatesOnItsOwn()) animated_.push_back(&renderer);
}

void RenderModel::Remove(Renderer& renderer) {
    std::erase(renderers_, &renderer);
    std::erase(animated_, &renderer);
}

void RenderModel::Step(FramePhase phase) {
    if (phase != FramePhase::Animation || animated_.empty()) return;
    float dt = Time::deltaTime();
    // Advancing may enable or disable renderers; walk a snapshot.
    snapshot_.assign(animated_.begin(), animated_.end());
    // An earlier Advance may have disabled or removed this renderer, so both are checked just
    // before its turn.
    for (Ref<Renderer>& r : snapshot_)
        if (Renderer* renderer = r.get(); renderer && renderer->isActiveAndEnabled()) renderer->Advance(dt);
}

void RegisterRenderComponents() {
    ComponentTypes::Register<MeshRenderer>("MeshRenderer");
    ComponentTypes::Register<LineRenderer>("LineRenderer");
    ComponentTypes::Register<ParticleSystem>("ParticleSystem");
}

}  // namespace trio
