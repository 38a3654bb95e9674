// The perspective camera: its view and projection, and the conversions between
// world, viewport (0..1 over its rectangle) and screen points (pixels from the
// bottom left).
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace trio {

// Looks along its object's forward (+z) from its object's position; the
// object's scale plays no part. In conversions a point's z is its distance in
// front of the camera, along the camera's forward.
class Camera : public Component {
  public:
    float fieldOfView = 60;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    Rect rect{0, 0, 1, 1};  // the part of the screen it draws, in 0..1

    // The first enabled camera whose object is tagged "MainCamera", else the
    // first enabled camera; nullptr when there is none or no engine runs.
    static Camera* main();
    // The enabled cameras on active objects, in the order they were enabled.
    static std::vector<Camera*> allCameras();

    // Its rectangle on the screen, in pixels.
    Rect pixelRect() const;
    // Width over height of its rectangle on the screen (1 for an empty one).
    float aspect() const;

    // The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(const glm::vec3& screenPoint) const;
    Ray ViewportPointToRay(const glm::vec3& viewportPoint) const;
    // The screen point of a world point; z its distance in front of the camera
    // (negative behind it, where x and y are mirrored as by any projection).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    // The world point at distance z in front of the camera under a screen or viewport point.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;

    // For the renderer, in OpenGL's conventions (right-handed view space
    // looking down -z, clip depth -1..1).
    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix() const;

    void Describe(Fields& f) override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    float TanHalfFov() const;
};

// Names the camera types for content ("Camera", "CameraAreaFit").
void RegisterCameraComponents();

}  // namespace trio
