// The render model: every renderer that draws this frame, for the platform's
// renderer to walk, and the per-frame advance of what renderers animate.
#pragma once

#include <vector>

#include "engine/core/Engine.h"

namespace trio {

class Renderer;

// Renderers join while enabled and active, in the order they were enabled.
// The list is valid until the next change of any renderer's state; the
// platform reads it at the frame's render step.
class RenderModel : public EngineSystem {
  public:
    // The running engine's model.
    static RenderModel& Current();

    const std::vector<Renderer*>& renderers() const { return renderers_; }

    void Add(Renderer& renderer);
    void Remove(Renderer& renderer);

    // At the animation step: particle systems advance by the frame's game time.
    // The other renderers cost the step nothing.
    void Step(FramePhase phase) override;

  private:
    std::vector<Renderer*> renderers_;
    std::vector<Renderer*> animated_;  // those of renderers_ that animate on their own
    std::vector<Ref<Renderer>> snapshot_;
};

// Names the renderers for content ("MeshRenderer", "LineRenderer", "ParticleSystem").
void RegisterRenderComponents();

}  // namespace trio
