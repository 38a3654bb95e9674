// The camera: known projections, world/screen round trips on portrait and
// landscape screens, the projection matrix, the main camera, and the area fit.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraAreaFit.h"
#include "engine/render/Screen.h"
#include "support/EngineTest.h"
#include "support/VectorExpect.h"

namespace trio::test {
namespace {

// The conversions agree to a thousandth of a pixel or of a world unit.
constexpr float kCameraEps = 1e-3f;

// Resets the headless application both before and after each test, so that screen settings made by
// one test do not reach the next. AreaFitFollowsATurnOfTheScreen sets no size itself and counts on
// starting from 1080 x 1920.
class CameraTest : public EngineTest {
  protected:
    CameraTest() { Application::ResetHeadless(); }
    ~CameraTest() override { Application::ResetHeadless(); }

    // Each call makes a new object and leaves the clip planes at their defaults. A test that calls
    // this in a loop switches the previous camera off itself.
    Camera& MakeCamera(const glm::vec3& at, const glm::vec3& euler, float fov = 60) {
        GameObject& o = GameObject::Create("camera");
        o.SetPosition(at);
        o.SetEulerAngles(euler);
        auto& c = o.AddComponent<Camera>();
        c.fieldOfView = fov;
        return c;
    }
};

TEST_F(CameraTest, KnownPointsOnASquareScreen) {
    // With a 90 degree view on a square screen, the view reaches as far to each side as the point
    // is deep. At depth 1 the right edge is therefore x = 1, which is pixel 1000.
    Screen::SetHeadless(1000, 1000, 100);
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
    ExpectNear(cam.WorldToScreenPoint({0, 0, 5}), {500, 500, 5}, kCameraEps);
    ExpectNear(cam.WorldToScreenPoint({1, 0, 1}), {1000, 500, 1}, kCameraEps);
    ExpectNear(cam.WorldToScreenPoint({-1, -1, 1}), {0, 0, 1}, kCameraEps);  // bottom left is the origin
    // At depth 4 the view reaches 4 units each way: x is (2 / 4 + 1) / 2 = 0.75 and y is (4 / 4 +
    // 1) / 2 = 1. The third value stays the depth in world units.
    ExpectNear(cam.WorldToViewportPoint({2, 4, 4}), {0.75f, 1, 4}, kCameraEps);

    Ray ray = cam.ScreenPointToRay({1000, 500, 0});
    ExpectNear(ray.direction, glm::normalize(glm::vec3(1, 0, 1)), kCameraEps);
    // The near distance of 0.3 is measured along the view axis, not along the ray, so a ray at 45
    // degrees starts at x = 0.3 as well as z = 0.3.
    ExpectNear(ray.origin, {0.3f, 0, 0.3f}, kCameraEps);  // on the near plane
    // The top left corner at depth 2, where the view reaches 2 units to each side.
    ExpectNear(cam.ScreenToWorldPoint({0, 1000, 2}), {-2, 2, 2}, kCameraEps);
}

TEST_F(CameraTest, RoundTripsOnPortraitAndLandscapeScreens) {
    struct Case {
        int width, height;
        glm::vec3 position, euler;
        float fov;
        Rect rect;
    };
    const Case cases[] = {
        {1080, 1920, {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}},
        {1920, 1080, {0, 0, 0}, {0, 0, 0}, 60, {0, 0, 1, 1}},
        {1080, 1920, {-8, 10, -8}, {35, 45, 0}, 26, {0, 0, 1, 1}},  // looking down on a level
        {1920, 1080, {-8, 10, -8}, {35, 45, 0}, 44, {0, 0, 1, 1}},
        {2048, 1536, {3, 1, -2}, {-10, 200, 15}, 70, {0.25f, 0.1f, 0.5f, 0.8f}},  // a part of the screen
    };
    // A fixed seed gives the same points on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> unit(0, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetHeadless(c.width, c.height, 300);
        Camera& cam = MakeCamera(c.position, c.euler, c.fov);
        cam.rect = c.rect;
        // The aspect comes from the camera's part of the screen, not the whole. In the last case
        // that is 1024 / 1228.8, about 0.833, while the screen itself is 1.333.
        EXPECT_NEAR(cam.aspect(), (c.rect.width * c.width) / (c.rect.height * c.height), 1e-5f);
        for (int i = 0; i < 50; ++i) {
            // The points lie inside the camera's own rectangle, in pixels, at depths from 1 to 41.
            glm::vec3 screen{c.rect.x * c.width + unit(rng) * c.rect.width * c.width,
                             c.rect.y * c.height + unit(rng) * c.rect.height * c.height, 1 + unit(rng) * 40};
            glm::vec3 world = cam.ScreenToWorldPoint(screen);
            // The allowed error grows with the depth, because float rounding in the world position
            // does too: about 0.08 at depth 40.
            ExpectNear(cam.WorldToScreenPoint(world), screen, 2e-3f * screen.z);
            ExpectNear(cam.ViewportToScreenPoint(cam.ScreenToViewportPoint(screen)), screen, kCameraEps);

            // The ray through the screen point passes through the world point.
            Ray ray = cam.ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5f);
            glm::vec3 toPoint = world - ray.origin;
            // The distance along the ray to the spot nearest the world point. It must be positive,
            // or the point would lie behind the ray's start. Taking that stretch away from toPoint
            // leaves the sideways miss, which must be close to zero.
            float along = glm::dot(toPoint, ray.direction);
            EXPECT_GT(along, 0);
            EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0, 1e-3f * screen.z);
            EXPECT_NEAR(cam.WorldToViewportPoint(ray.origin).z, cam.nearClipPlane, 1e-4f);
        }
        // The cameras of earlier cases stay in the scene, so each is switched off before the next
        // one is made.
        cam.SetEnabled(false);
    }
}

TEST_F(CameraTest, ProjectionMatrixAgreesWithViewportPoints) {
    Screen::SetHeadless(1920, 1080, 300);
    Camera& cam = MakeCamera({1, 2, 3}, {20, -30, 5}, 50);
    cam.nearClipPlane = 0.5f;
    cam.farClipPlane = 100;
    // Read from right to left: world to view space, then view to clip space.
    glm::mat4 pv = cam.projectionMatrix() * cam.viewMatrix();
    for (glm::vec3 viewport : {glm::vec3(0.5f, 0.5f, 10), glm::vec3(0.1f, 0.9f, 3), glm::vec3(1, 0, 50)}) {
        glm::vec4 clip = pv * glm::vec4(cam.ViewportToWorldPoint(viewport), 1);
        // Dividing by w gives coordinates from -1 to 1, and (n + 1) / 2 brings them to the
        // viewport's 0 to 1. A viewport x of 0.1 matches -0.8 here.
        glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1) / 2, viewport.x, 1e-4f);
        EXPECT_NEAR((ndc.y + 1) / 2, viewport.y, 1e-4f);
        // The depths 10, 3 and 50 all lie between the planes at 0.5 and 100, so z must fall
        // strictly between the two ends.
        EXPECT_GT(ndc.z, -1);
        EXPECT_LT(ndc.z, 1);
    }
    // The third viewport value is a depth, so these two points sit exactly on the near and the far
    // plane, which must map to -1 and 1.
    glm::vec4 atNear = pv * glm::vec4(cam.ViewportToWorldPoint({0.5f, 0.5f, 0.5f}), 1);
    glm::vec4 atFar = pv * glm::vec4(cam.ViewportToWorldPoint({0.5f, 0.5f, 100}), 1);
    EXPECT_NEAR(atNear.z / atNear.w, -1, 1e-4f);
    EXPECT_NEAR(atFar.z / atFar.w, 1, 1e-3f);
}

TEST_F(CameraTest, PointsBehindTheCameraHaveNegativeDepth) {
    Screen::SetHeadless(1000, 1000, 100);
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0}, 90);
    glm::vec3 behind = cam.WorldToScreenPoint({1, 0, -1});
    EXPECT_NEAR(behind.z, -1, 1e-6f);
    // Dividing x = 1 by the depth -1 gives -1, the left edge, although the point is to the right.
    // Callers have to check the sign of z before they use x and y.
    EXPECT_NEAR(behind.x, 0, 1e-3f);                      // mirrored
    glm::vec3 level = cam.WorldToScreenPoint({1, 0, 0});  // in the camera's own plane: far off, not NaN
    EXPECT_TRUE(std::isfinite(level.x));
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabled) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& ui = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera& scene = MakeCamera({0, 0, 0}, {0, 0, 0});
    // Neither camera is tagged yet, so the one made first is the main one.
    EXPECT_EQ(Camera::main(), &ui);
    scene.gameObject().SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), &scene);
    // A tag on a disabled camera does not count, and the choice falls back to the untagged one.
    scene.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &ui);
    scene.SetEnabled(true);
    ui.gameObject().SetActive(false);
    // An inactive object takes its camera out of the list just as a disabled component does.
    EXPECT_EQ(Camera::allCameras(), std::vector<Camera*>{&scene});
    Destroy(scene.gameObject());
    Step();
    // The tagged camera is gone and the other one's object is still inactive, so nothing is left
    // to choose.
    EXPECT_EQ(Camera::main(), nullptr);
}

// The horizontal field of view that a vertical one gives at an aspect.
float Horizontal(float verticalDegrees, float aspect) {
    // The aspect scales the tangent of the half angle, not the angle itself: 90 degrees at an
    // aspect of 2 gives 2 * atan(2), about 126.9, not 180.
    return glm::degrees(2 * std::atan(std::tan(glm::radians(verticalDegrees) / 2) * aspect));
}

TEST_F(CameraTest, AreaFitKeepsTheMainAreaInView) {
    struct Case {
        int width, height;
        float hfov;
        bool widthDecides;  // the screen is at most as wide as the 1 x 1.7 area
    };
    // The second case has 1200 / 2040 = 1 / 1.7, the very border between the two rules, and is
    // checked by the width rule.
    const Case cases[] = {
        {1080, 1920, 26, true},   // phone, portrait (0.5625)
        {1200, 2040, 26, true},   // exactly the area's shape
        {1536, 2048, 26, false},  // tablet, portrait (0.75)
        {1920, 1080, 26, false},  // landscape
        {1080, 2400, 60, true},   // tall phone
    };
    const float areaAspect = 1 / 1.7f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Screen::SetHeadless(c.width, c.height, 400);
        Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
        auto& fit = cam.gameObject().AddComponent<CameraAreaFit>();
        fit.SetMainArea(1, 1.7f);
        fit.SetHorizontalFieldOfView(c.hfov);
        float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        if (c.widthDecides) {
            EXPECT_NEAR(Horizontal(cam.fieldOfView, aspect), c.hfov, 1e-3f);
        } else {
            // On a wider screen the height decides: the asked angle spans the area's width, and
            // the screen shows more on both sides.
            EXPECT_NEAR(Horizontal(cam.fieldOfView, areaAspect), c.hfov, 1e-3f);
            EXPECT_GT(Horizontal(cam.fieldOfView, aspect), c.hfov);
        }
        // An area that just fits at depth d: its corners are inside the view, one pair on the edge.
        float d = 0.5f / std::tan(glm::radians(c.hfov) / 2);
        // Half of the 1 x 1.7 area is 0.5 by 0.85. The camera looks straight at its centre, so one
        // corner stands for all four.
        glm::vec3 corner = cam.WorldToViewportPoint({0.5f, 0.85f, d});
        EXPECT_LE(corner.x, 1 + 1e-4f);
        EXPECT_LE(corner.y, 1 + 1e-4f);
        // On a narrow screen x reaches the edge, on a wide one y does. If neither did, the fit
        // would leave room unused.
        EXPECT_NEAR(std::max(corner.x, corner.y), 1, 1e-4f);
        cam.gameObject().SetActive(false);
    }
}

TEST_F(CameraTest, AreaFitFollowsATurnOfTheScreen) {
    Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    auto& fit = cam.gameObject().AddComponent<CameraAreaFit>();
    fit.SetMainArea(1, 1.7f);
    fit.SetHorizontalFieldOfView(26);
    float portrait = cam.fieldOfView;
    // The test does not call the fit again after the turn, so the new angle has to come from the
    // component itself during the step.
    Screen::SetDeviceOrientation(ScreenOrientation::LandscapeLeft);
    Step();  // applied after the frame's updates
    EXPECT_NE(cam.fieldOfView, portrait);
    EXPECT_NEAR(cam.fieldOfView, CameraAreaFit::VerticalFieldOfView(26, 1920.0f / 1080, 1, 1.7f), 1e-4f);
    // With an area of 0 x 0 the asked angle goes to the screen's own width. The expected value is
    // the small-angle estimate 26 * 9 / 16 = 14.625; the exact one is about 14.8, hence the wide
    // tolerance.
    EXPECT_NEAR(CameraAreaFit::VerticalFieldOfView(26, 1920.0f / 1080, 0, 0), 2 * 9.0f / 16 * 13, 0.5f);
}

TEST_F(CameraTest, FitWithoutACameraSaysSo) {
    LogCapture log;
    GameObject& o = GameObject::Create("rig");
    // Apply() runs here without a camera beside it and must log the object's name instead of
    // failing.
    o.AddComponent<CameraAreaFit>().Apply();
    EXPECT_TRUE(log.Contains("CameraAreaFit on rig: no Camera on the object"));
}

}  // namespace
}  // namespace trio::test
