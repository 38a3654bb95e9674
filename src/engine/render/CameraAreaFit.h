// Fitting the camera to the screen's shape: a main area that always stays in
// view, from a horizontal field of view.
#pragma once

#include "engine/core/Component.h"

namespace trio {

class Camera;

// Sets the vertical field of view of the Camera on its object so that a main
// area of mainAreaWidth x mainAreaHeight (only its shape counts) stays in
// view. On a screen as narrow as the area or narrower the view is exactly
// horizontalFieldOfView wide; on a wider screen the area's height decides and
// the view widens. It applies when enabled, after every frame's updates (the
// screen may have turned) and at once through the setters.
class CameraAreaFit : public Component {
  public:
    float mainAreaWidth = 1;
    float mainAreaHeight = 1.7f;
    float horizontalFieldOfView = 60;  // degrees

    // The vertical field of view in degrees that fits the area on a screen of
    // this aspect (width over height). An area without a positive size fits
    // the horizontal field of view alone.
    static float VerticalFieldOfView(float horizontalFov, float aspect, float areaWidth, float areaHeight);

    void SetHorizontalFieldOfView(float degrees);
    void SetMainArea(float width, float height);
    // Sets the camera's field of view now; nothing without a Camera on the object.
    void Apply();

    void Awake() override;
    void OnEnable() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Describe(Fields& f) override;
};

}  // namespace trio
