// The camera rig's zoom as the input dispatcher drives it: where zoom is
// allowed, the spring-back rule, the pan limit and the view turn.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "interface/CameraMaster.h"
#include "interface/InterfaceTest.h"
#include "mechanisms/Checkpoint.h"

namespace trio::test {
namespace {

class CameraRigTest : public InterfaceTest {};

TEST_F(CameraRigTest, NoZoomDuringTheOpeningCloseUpNorAtTheLastStage) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    for (const auto& [reached, allowed] :
         {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        game->CurrentCheckpoint = reached;
        rig.PanZoom(0.3f, Centre(), {0, 0});
        EXPECT_EQ(rig.usingZoom, allowed) << reached;
        rig.PanZoomRelease(true, 0.1f);
        Run(0.2);
        ASSERT_FALSE(rig.usingZoom);
    }
}

TEST_F(CameraRigTest, AReleaseNearFullViewSpringsBackAndAStrongZoomStays) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    for (const auto& [scale, stays] : {std::pair{0.9f, false}, std::pair{0.6f, true}}) {
        SCOPED_TRACE(scale);
        rig.PanZoom(1 - scale, Centre(), {0, 0});
        ASSERT_NEAR(rig.ZoomScale(), scale, 1e-5);
        EXPECT_NEAR(rig.CurrentScale(), (1 - scale) * 2 + 1, 1e-5);
        rig.PanZoomRelease(false, 0.5f);
        Run(0.45);
        EXPECT_TRUE(rig.usingZoom) << "still springing back, or held";
        Run(0.1);
        EXPECT_EQ(rig.usingZoom, stays);
        EXPECT_NEAR(rig.ZoomScale(), stays ? scale : 1, 1e-5);
        rig.ResetZoom();
        Run(0.6);
    }
    EXPECT_FLOAT_EQ(rig.CurrentScale(), 1);
}

TEST_F(CameraRigTest, ThePanReachesSixUnitsAtTheStrongestZoomInProportion) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    for (const auto& [scale, reach] : {std::pair{0.7f, 3.0f}, std::pair{0.4f, 6.0f}, std::pair{1.0f, 0.0f}}) {
        SCOPED_TRACE(scale);
        rig.PanZoom(1 - scale, Centre(), {100, -100});
        const glm::vec3 offset =
            rig.defaultCamPosition->InverseTransformPoint(rig.playerZoomPanPosition->position());
        EXPECT_NEAR(std::fabs(offset.x), reach, 1e-3);
        EXPECT_NEAR(std::fabs(offset.y), reach, 1e-3);
        rig.PanZoomRelease(true, 0.1f);
        Run(0.2);
    }
}

TEST_F(CameraRigTest, TheViewTurnsTowardItsTargetAndTheCameraFollows) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    rig.RotateCamera(1);
    EXPECT_FLOAT_EQ(rig.rotateTarget, 15);
    Run(3);
    EXPECT_NEAR(math::Angle(rig.playerOrbit->localRotation(), math::AngleAxis(15, math::kUp)), 0, 0.1);
    EXPECT_LT(glm::distance(rig.camPosition->position(), rig.defaultCamPosition->position()), 1e-3);
    rig.RotateCamera(-0.5f);
    EXPECT_NEAR(rig.rotateTarget, -std::sin(std::numbers::pi_v<float> / 4) * 15, 1e-4);
}

TEST_F(CameraRigTest, WithTheGamepadTheRightStickTurnsTheView) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    script.ConnectGamepad();
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 1);
    Step(2);
    EXPECT_EQ(game->InputMethod(), InputMethods::Gamepad);
    EXPECT_NEAR(rig.rotateTarget, 15, 1e-4);
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 0);
    Step();
    EXPECT_NEAR(rig.rotateTarget, 0, 1e-4);
}

// How far the pan point lies from the unzoomed view, across the view.
float PanAcross(const CameraMaster& rig) {
    return rig.defaultCamPosition->InverseTransformPoint(rig.playerZoomPanPosition->position()).x;
}

TEST_F(CameraRigTest, WhileZoomedAHeldFingerPansAgainstItsMovement) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    rig.PanZoom(0.6f, Centre(), {0, 0});
    rig.PanZoomRelease(false, 0.5f);
    ASSERT_TRUE(rig.usingZoom);
    const glm::vec2 at = Centre();
    const float before = PanAcross(rig);
    script.TouchDown(0, at);
    Step();
    script.TouchMove(0, at + glm::vec2(30, 0));
    Step();
    EXPECT_FLOAT_EQ(PanAcross(rig), before) << "no pan in the first tenth of a second";
    Run(0.15);
    script.TouchMove(0, at + glm::vec2(130, 0));
    Step();
    // A hundredth of the finger's 100 pixels against it, scaled by the zoom.
    EXPECT_NEAR(PanAcross(rig) - before, -1.0f * 0.4f, 1e-3) << "the view follows the finger";
    script.TouchUp(0, at + glm::vec2(130, 0));
    Step(2);
    EXPECT_TRUE(rig.usingZoom) << "a strong zoom stays after the finger lifts";
}

TEST_F(CameraRigTest, WhileZoomedTheGamepadsRightStickPans) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    script.ConnectGamepad();
    script.PressGamepadButton(GamepadButton::Y);
    Step();
    script.ReleaseGamepadButton(GamepadButton::Y);
    Step();
    ASSERT_TRUE(rig.usingZoom);
    ASSERT_EQ(game->InputMethod(), InputMethods::Gamepad);
    const float before = PanAcross(rig);
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 1);
    Step(10);
    // From the second frame on, 0.15 of the stick a frame, scaled by the zoom.
    EXPECT_NEAR(PanAcross(rig) - before, 9 * 0.15f * 0.5f, 1e-3);
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 0);
    Step();
}

TEST_F(CameraRigTest, ToggleZoomZoomsInAtThePointerAndBackOut) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    script.PressKey(trio::Key::Z);
    Step();
    script.ReleaseKey(trio::Key::Z);
    Step();
    EXPECT_TRUE(rig.usingZoom);
    EXPECT_NEAR(rig.ZoomScale(), 0.5f, 1e-5);
    script.PressKey(trio::Key::Z);
    Step();
    script.ReleaseKey(trio::Key::Z);
    Run(0.6);
    EXPECT_FALSE(rig.usingZoom);
    EXPECT_NEAR(rig.ZoomScale(), 1, 1e-5);
}

}  // namespace
}  // namespace trio::test
