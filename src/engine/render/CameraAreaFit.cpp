// The camera fit: from a horizontal field of view and the screen's shape to
// the camera's vertical field of view.
#include "engine/render/CameraAreaFit.h"

#include <algorithm>
#include <cmath>

#include <glm/glm.hpp>

#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

namespace trio {

float CameraAreaFit::VerticalFieldOfView(float horizontalFov, float aspect, float areaWidth,
                                         float areaHeight) {
    float h = std::clamp(horizontalFov, 1e-3f, 179.0f);
    if (!(aspect > 0)) aspect = 1;
    // The horizontal view spans the area's width while the screen is at most as
    // wide as the area's shape; beyond that the area's height must fit.
    float limit = aspect;
    if (areaWidth > 0 && areaHeight > 0) limit = std::min(aspect, areaWidth / areaHeight);
    float v = 2 * std::atan(std::tan(glm::radians(h) / 2) / limit);
    return std::min(glm::degrees(v), 179.0f);
}

void CameraAreaFit::SetHorizontalFieldOfView(float degrees) {
    horizontalFieldOfView = degrees;
    Apply();
}

void CameraAreaFit::SetMainArea(float width, float height) {
    mainAreaWidth = width;
    mainAreaHeight = height;
    Apply();
}

void CameraAreaFit::Apply() {
    Camera* camera = GetComponent<Camera>();
    if (!camera) return;
    camera->fieldOfView =
        VerticalFieldOfView(horizontalFieldOfView, camera->aspect(), mainAreaWidth, mainAreaHeight);
}

void CameraAreaFit::Awake() {
    if (!GetComponent<Camera>())
        Log::Line("CameraAreaFit on " + gameObject().Path() + ": no Camera on the object");
}

void CameraAreaFit::Describe(Fields& f) {
    f("mainAreaWidth", mainAreaWidth)("mainAreaHeight", mainAreaHeight)("horizontalFieldOfView",
                                                                        horizontalFieldOfView);
}

}  // namespace trio
