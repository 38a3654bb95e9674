/*
 * Turns an object about its z axis and colours a line renderer with a gradient. Start fills the
 * key arrays that Update later compares with and partly overwrites, and both hand them on through
 * ApplyGradient.
 */
#include "mechanisms/WaterSpinner.h"

#include "engine/core/ComponentTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/LineRenderer.h"

namespace trio {

void WaterSpinner::Start() {
    gck = {{{0, startColor}, {1, endColor}}};
    gak = {{{0, 0}, {0.01f, 0}, {0.02f, 0}, {1, 0}}};
    ApplyGradient();
}

void WaterSpinner::Update() {
    if (spin && spinTransform) {
        glm::vec3 angles = spinTransform->localEulerAngles();
        // Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees per
        // second over a 0.02 s frame adds 1.8 degrees.
        angles.z += spinMultiplier * Time::deltaTime();
        spinTransform->SetLocalEulerAngles(angles);
    }
    if (!updateTransparency) return;
    const Gradient::AlphaKey keys[3] = {{transparency0_Time, transparency0_Alpha},
                                        {transparency1_Time, transparency1_Alpha},
                                        {transparency2_Time, transparency2_Alpha}};
    // The gradient is rebuilt only when a transparency has changed.
    bool same = true;
    for (int i = 0; i < 3; ++i) same = same && keys[i].time == gak[i].time && keys[i].alpha == gak[i].alpha;
    if (same) return;
    // Three of the four alpha keys are replaced; the last stays as Start set it, alpha 0 at time
    // 1, so the gradient still ends clear.
    for (int i = 0; i < 3; ++i) gak[i] = keys[i];
    ApplyGradient();
}

void WaterSpinner::ApplyGradient() {
    g.SetKeys({gck.begin(), gck.end()}, {gak.begin(), gak.end()});
    if (lineRenderer) lineRenderer->SetColorGradient(g);
}

void WaterSpinner::Describe(Fields& f) {
    f("spinTransform", spinTransform);
    f("lineRenderer", lineRenderer);
    f("spin", spin);
    f("spinMultiplier", spinMultiplier);
    f("updateTransparency", updateTransparency);
    f("transparency0_Time", transparency0_Time);
    f("transparency0_Alpha", transparency0_Alpha);
    f("transparency1_Time", transparency1_Time);
    f("transparency1_Alpha", transparency1_Alpha);
    f("transparency2_Time", transparency2_Time);
    f("transparency2_Alpha", transparency2_Alpha);
    f("startColor", startColor);
    f("endColor", endColor);
}

void RegisterWaterSpinnerComponents() {
    ComponentTypes::Register<WaterSpinner>("WaterSpinner");
}

}  // namespace trio
