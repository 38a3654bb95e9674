// WaterSpinner: a water wheel that turns on and on, and the stream of water
// that falls on it, fading along its length.
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Curve.h"
#include "engine/core/Fields.h"
#include "engine/core/Ref.h"

namespace trio {

class LineRenderer;

// Decoration: turns spinTransform about its z axis and colours the stream
// (lineRenderer) from startColor to endColor with the transparencies given.
class WaterSpinner : public Component {
  public:
    Ref<GameObject> spinTransform;
    Ref<LineRenderer> lineRenderer;
    bool spin = true;
    // Degrees per second.
    float spinMultiplier = 0;
    // The stream takes the three transparencies below every frame.
    bool updateTransparency = false;
    float transparency0_Time = 0;
    float transparency0_Alpha = 0;
    float transparency1_Time = 0.01f;
    float transparency1_Alpha = 0;
    float transparency2_Time = 0.01f;
    float transparency2_Alpha = 0;
    Color startColor = Color::White();
    Color endColor = Color::White();
    Gradient g;
    std::array<Gradient::ColorKey, 2> gck{};
    std::array<Gradient::AlphaKey, 4> gak{};

    // The stream's gradient: the two colours, and four clear alpha keys.
    void Start() override;
    void Update() override;
    void Describe(Fields& f) override;

  private:
    void ApplyGradient();
};

// Names the type for content: WaterSpinner.
void RegisterWaterSpinnerComponents();

}  // namespace trio
