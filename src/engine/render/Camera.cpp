// The camera's conversions and the list of enabled cameras.
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/ComponentTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Fields.h"
#include "engine/render/CameraAreaFit.h"
#include "engine/render/Screen.h"

namespace trio {

namespace {

// The enabled cameras of one engine, in the order they were enabled.
class CameraList final : public EngineSystem {
  public:
    // Entries can read as null, so every reader tests for that before use.
    std::vector<Ref<Camera>> cameras;

    // Removing first keeps a camera from being listed twice and moves one that is added again to
    // the end.
    void Add(Camera& c) {
        Remove(c);
        cameras.emplace_back(&c);
    }
    // Clears out null entries in the same pass.
    void Remove(Camera& c) {
        std::erase_if(cameras, [&](const Ref<Camera>& r) { return !r || r.get() == &c; });
    }
};

constexpr float kMinDepth = 1e-6f;

}  // namespace

// The first active camera tagged MainCamera wins; failing that, the first active one in enabling
// order. Null without an engine, a list or an active camera.
Camera* Camera::main() {
    if (!Engine::HasCurrent()) return nullptr;
    CameraList* list = Engine::Current().FindSystem<CameraList>();
    if (!list) return nullptr;
    Camera* first = nullptr;
    for (const Ref<Camera>& ref : list->cameras) {
        Camera* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (c->gameObject().CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (!Engine::HasCurrent()) return out;
    if (CameraList* list = Engine::Current().FindSystem<CameraList>())
        for (const Ref<Camera>& ref : list->cameras)
            if (Camera* c = ref.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::OnEnable() {
    gameObject().engine().System<CameraList>().Add(*this);
}

void Camera::OnDisable() {
    if (CameraList* list = gameObject().engine().FindSystem<CameraList>()) list->Remove(*this);
}

void Camera::Describe(Fields& f) {
    // The rect travels as a vec4 and is copied back only when loading, so saving leaves the camera
    // untouched.
    glm::vec4 r{rect.x, rect.y, rect.width, rect.height};
    f("fieldOfView", fieldOfView)("nearClipPlane", nearClipPlane)("farClipPlane", farClipPlane)("rect", r);
    if (f.loading()) rect = {r.x, r.y, r.z, r.w};
}

// rect is in fractions of the screen: x 0.5 and width 0.5 on a 1920 wide screen give 960 and 960.
Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect p = pixelRect();
    // An empty area counts as square, which keeps the division by aspect() in WorldToViewportPoint
    // defined.
    return p.width > 0 && p.height > 0 ? p.width / p.height : 1.0f;
}

float Camera::TanHalfFov() const {
    // The field of view is vertical, in degrees. At 180 the tangent would blow up and at 0 it
    // would be a zero divisor; 90 gives 1.
    float fov = std::clamp(fieldOfView, 1e-3f, 179.0f);
    return std::tan(glm::radians(fov) * 0.5f);
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    Rect p = pixelRect();
    return {p.width != 0 ? (screen.x - p.x) / p.width : 0.0f,
            p.height != 0 ? (screen.y - p.y) / p.height : 0.0f, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    Rect p = pixelRect();
    return {p.x + viewport.x * p.width, p.y + viewport.y * p.height, viewport.z};
}

// The reverse of ViewportToWorldPoint. With a 90 degree view and aspect 1, a point at camera-space
// (1, 0, 2) gives (0.75, 0.5, 2). Behind the camera the depth is negative and x and y come out
// mirrored about the centre.
glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const GameObject& o = gameObject();
    glm::vec3 local = glm::inverse(o.rotation()) * (world - o.position());
    float depth = local.z;
    // Only the divisor is kept away from zero, with its sign; the returned depth is the true one.
    float z = std::fabs(depth) < kMinDepth ? std::copysign(kMinDepth, depth) : depth;
    float t = TanHalfFov();
    return {0.5f + 0.5f * local.x / (z * t * aspect()), 0.5f + 0.5f * local.y / (z * t), depth};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

// viewport.z is the depth along the camera's forward axis, not the distance to the point. At depth
// 0 every x and y gives the camera's own position.
glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    float t = TanHalfFov();
    glm::vec3 local{(2 * viewport.x - 1) * t * aspect() * viewport.z, (2 * viewport.y - 1) * t * viewport.z,
                    viewport.z};
    const GameObject& o = gameObject();
    return o.position() + o.rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// local has depth 1, so scaling it by the near distance puts the origin on the near plane, even
// off centre. viewport.z is ignored. The direction is normalised, since local grows longer towards
// the edges.
Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    float t = TanHalfFov();
    glm::vec3 local{(2 * viewport.x - 1) * t * aspect(), (2 * viewport.y - 1) * t, 1};
    const GameObject& o = gameObject();
    glm::quat rotation = o.rotation();
    float nearPlane = std::max(nearClipPlane, 0.0f);
    return {o.position() + rotation * (local * nearPlane), rotation * glm::normalize(local)};
}

Ray Camera::ScreenPointToRay(const glm::vec3& screenPoint) const {
    return ViewportPointToRay(ScreenToViewportPoint(screenPoint));
}

glm::mat4 Camera::viewMatrix() const {
    const GameObject& o = gameObject();
    // The object's scale is left out, so it does not distort the view. The flip below acts last: a
    // point 5 ahead ends at z -5.
    glm::mat4 cameraToWorld = glm::translate(glm::mat4(1), o.position()) * glm::mat4_cast(o.rotation());
    // Our camera space is left-handed (+z forward); OpenGL's looks down -z.
    return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Near must be above 0 and far beyond near, or the matrix would divide by zero: near 0.3 with
    // far 0.1 uses far 0.3003.
    float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    // The angle is rebuilt from TanHalfFov so that drawing uses the same clamped view as the point
    // and ray conversions.
    return glm::perspective(2 * std::atan(TanHalfFov()), aspect(), nearPlane, farPlane);
}

void RegisterCameraComponents() {
    ComponentTypes::Register<Camera>("Camera");
    ComponentTypes::Register<CameraAreaFit>("CameraAreaFit");
}

}  // namespace trio
