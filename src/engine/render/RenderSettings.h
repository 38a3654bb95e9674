// Render settings the platform honours: the quality level (0 low, 1 high),
// the target frame rate and the sky material.
#pragma once

#include <string_view>

#include "engine/core/Engine.h"
#include "engine/render/Material.h"

namespace trio {

class RenderSettings : public EngineSystem {
  public:
    static constexpr int kLowQuality = 0;
    static constexpr int kHighQuality = 1;
    static constexpr int kQualityLevelCount = 2;
    // The platform's own pace (no frame cap).
    static constexpr int kUnlimitedFrameRate = -1;

    // The running engine's settings.
    static RenderSettings& Current();

    int qualityLevel() const { return quality_; }
    // Outside 0..1 the level is clamped, with a log line.
    void SetQualityLevel(int level);
    // "Low" or "High".
    static std::string_view QualityName(int level);

    int targetFrameRate() const { return targetFrameRate_; }
    // Frames per second the platform aims at; 0 or less: no cap.
    void SetTargetFrameRate(int framesPerSecond);

    // The material the sky is drawn with (nullptr: a plain clear colour).
    const MaterialPtr& skybox() const { return skybox_; }
    void SetSkybox(MaterialPtr material) { skybox_ = std::move(material); }

  private:
    int quality_ = kHighQuality;
    int targetFrameRate_ = kUnlimitedFrameRate;
    MaterialPtr skybox_;
};

}  // namespace trio
