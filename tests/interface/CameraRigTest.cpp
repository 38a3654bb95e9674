// The camera rig: its zoom as the input dispatcher drives it (where zoom is
// allowed, the spring-back rule, the pan limit and the view turn), its shake
// and jolt, the title after the opening move, and a turn of the screen during
// a move between positions.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "interface/CameraMaster.h"
#include "interface/InterfaceTest.h"
#include "mechanisms/Checkpoint.h"

namespace trio::test {
namespace {

// Drives a camera rig by direct calls and by scripted touch, key and gamepad input, then reads its
// transforms and animators after a given stretch of game time. Each test lays the floor, makes the
// rig and lets frames pass before it checks anything. Zoom and pan share one scale: 1 is the full
// view, and a smaller value is a stronger zoom that also allows a wider pan. Springing back,
// turning the view and moving between positions take time, so the run lengths are chosen to fall
// inside or just past them.
class CameraRigTest : public InterfaceTest {};

TEST_F(CameraRigTest, NoZoomDuringTheOpeningCloseUpNorAtTheLastStage) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    // For a rig with three positions, checkpoint 0 is the opening close-up and 3 the last stage.
    // Only the two between them accept a zoom.
    for (const auto& [reached, allowed] :
         {std::pair{0, false}, std::pair{1, true}, std::pair{2, true}, std::pair{3, false}}) {
        game->CurrentCheckpoint = reached;
        rig.PanZoom(0.3f, Centre(), {0, 0});
        EXPECT_EQ(rig.usingZoom, allowed) << reached;
        // The true asks for the full view again, here over 0.1 seconds. Running 0.2 lets it
        // finish, so the next case starts unzoomed.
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
        // PanZoom takes the amount to zoom in by, not the scale itself: 0.4 from the full view
        // gives a scale of 0.6.
        rig.PanZoom(1 - scale, Centre(), {0, 0});
        ASSERT_NEAR(rig.ZoomScale(), scale, 1e-5);
        // This value rises as the zoom scale falls: 0.9 gives 0.1 * 2 + 1 = 1.2, and 0.6 gives
        // 1.8.
        EXPECT_NEAR(rig.CurrentScale(), (1 - scale) * 2 + 1, 1e-5);
        rig.PanZoomRelease(false, 0.5f);
        // Just short of the half second given to the release; the 0.1 that follows takes it past
        // the end. Checking on both sides tells a view still springing back from one that is held.
        Run(0.45);
        EXPECT_TRUE(rig.usingZoom) << "still springing back, or held";
        Run(0.1);
        EXPECT_EQ(rig.usingZoom, stays);
        EXPECT_NEAR(rig.ZoomScale(), stays ? scale : 1, 1e-5);
        // Needed for the 0.6 case, which would otherwise stay zoomed.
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
        // Asks for far more than any limit, so the offset that results is the limit itself. It
        // grows with the zoom: 6 * (0.3 / 0.6) = 3 at scale 0.7, the whole 6 at 0.4, and nothing
        // at the full view.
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
    // The orbit approaches its target gradually, hence the three seconds and the tolerance of a
    // tenth of a degree.
    EXPECT_NEAR(math::Angle(rig.playerOrbit->localRotation(), math::AngleAxis(15, math::kUp)), 0, 0.1);
    EXPECT_LT(glm::distance(rig.camPosition->position(), rig.defaultCamPosition->position()), 1e-3);
    rig.RotateCamera(-0.5f);
    // The input is shaped by a sine, not scaled in proportion: half a turn gives sin(45 degrees) *
    // 15, about 10.6, where a straight line would give 7.5. The sign follows the input.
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
    // The target follows the stick's current position, so centring the stick brings it back to 0
    // within a frame.
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 0);
    Step();
    EXPECT_NEAR(rig.rotateTarget, 0, 1e-4);
}

// How far the pan point lies from the unzoomed view, across the view.
float PanAcross(const CameraMaster& rig) {
    // Keeps its sign, so the tests can tell a pan with the input from one against it.
    return rig.defaultCamPosition->InverseTransformPoint(rig.playerZoomPanPosition->position()).x;
}

TEST_F(CameraRigTest, WhileZoomedAHeldFingerPansAgainstItsMovement) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    // A zoom of 0.6 leaves a scale of 0.4, strong enough to stay after the release. The scale is
    // also the factor in the pan expected below.
    rig.PanZoom(0.6f, Centre(), {0, 0});
    rig.PanZoomRelease(false, 0.5f);
    ASSERT_TRUE(rig.usingZoom);
    const glm::vec2 at = Centre();
    const float before = PanAcross(rig);
    script.TouchDown(0, at);
    Step();
    // This early movement is dropped, not saved up: the pan checked later counts only the 100
    // pixels from 30 to 130.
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
    // Zooms in to a scale of 0.5, the last factor in the sum below.
    script.PressGamepadButton(GamepadButton::Y);
    Step();
    script.ReleaseGamepadButton(GamepadButton::Y);
    Step();
    ASSERT_TRUE(rig.usingZoom);
    ASSERT_EQ(game->InputMethod(), InputMethods::Gamepad);
    const float before = PanAcross(rig);
    script.MoveGamepadAxis(GamepadAxis::RightStickX, 1);
    // Nine of the ten frames pan, giving 9 * 0.15 * 0.5 = 0.675. That is well inside the limit of
    // 5 at this scale, so no clamping disturbs the sum. The view goes with the stick, whereas a
    // finger moves it the other way.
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
    // Released between the two presses, so that the second counts as a new press and toggles back.
    script.ReleaseKey(trio::Key::Z);
    Step();
    EXPECT_TRUE(rig.usingZoom);
    EXPECT_NEAR(rig.ZoomScale(), 0.5f, 1e-5);
    script.PressKey(trio::Key::Z);
    Step();
    script.ReleaseKey(trio::Key::Z);
    // Zooming in was complete within two frames; the way back to the full view needs time.
    Run(0.6);
    EXPECT_FALSE(rig.usingZoom);
    EXPECT_NEAR(rig.ZoomScale(), 1, 1e-5);
}

TEST_F(CameraRigTest, AShakeIsClampedWithAWarningAndNothingShakesWhileTheLevelSetsUp) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    Animator& shake = *rig.shakeAnim;
    rig.Shake(1);
    rig.Impact();
    EXPECT_EQ(shake.GetInteger("Shake"), 0) << "ignored in the level's first half second";
    EXPECT_FALSE(shake.GetBool("Impact"));
    // Takes the rig past its first half second, after which shakes and jolts are accepted.
    Run(0.5);

    struct Case {
        int asked, shaken;
        const char* warning;
    };
    // Accepted values run from 0 to 2. Anything outside goes to the nearer end with a warning,
    // while 1 and the upper limit 2 pass silently.
    const Case cases[] = {{5, 2, "Warning, shake integer too high"},
                          {-3, 0, "Warning, shake integer too low"},
                          {1, 1, nullptr},
                          {2, 2, nullptr}};
    for (const Case& c : cases) {
        // A new capture for each case, so an earlier warning can't be taken for this one's.
        LogCapture log;
        rig.Shake(c.asked);
        EXPECT_EQ(shake.GetInteger("Shake"), c.shaken) << c.asked;
        EXPECT_EQ(log.lines(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{})
            << c.asked;
    }
    rig.Impact();
    EXPECT_TRUE(shake.GetBool("Impact"));
    Run(0.12);
    EXPECT_FALSE(shake.GetBool("Impact")) << "a jolt lasts a tenth of a second";
}

TEST_F(CameraRigTest, ContentAnimationsShakeTheCameraThroughACameraShaker) {
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Animator* anim = nullptr;
    {
        Engine::Construction construction(engine);
        GameObject& stone = GameObject::Create("Stone");
        // The door's opening animation calls "Shake" (1, then 0) and "Impact".
        anim = &stone.AddComponent<Animator>();
        anim->controller = "Door";
        // On the same object as the animator, where the calls made by its animation reach it and
        // are passed to the rig.
        stone.AddComponent<CameraShaker>();
    }
    // The rig ignores shakes while the level sets up, so the door must not open before that time
    // is over.
    Run(0.6);
    anim->SetBool("Open", true);
    Run(0.2);
    EXPECT_EQ(rig.shakeAnim->GetInteger("Shake"), 1);
    // A jolt lasts only a tenth of a second, so the test watches for it instead of looking at a
    // fixed moment. By then the animation has already called Shake with 0.
    ASSERT_TRUE(RunUntil([&] { return rig.shakeAnim->GetBool("Impact"); }, 5));
    EXPECT_EQ(rig.shakeAnim->GetInteger("Shake"), 0);
}

TEST_F(CameraRigTest, TheShakesStrengthIsTheSettingAsTheWeightOfItsLayer) {
    // The stored setting, which the game manager holds from its start.
    game->SetCameraShake(0.25f);
    Floor(5, 5);
    CameraMaster& rig = Rig(3);
    Step();
    EXPECT_FLOAT_EQ(rig.shakeAnim->GetLayerWeight(1), 0.25f);
    EXPECT_EQ(ui->ShakeAnim.get(), rig.shakeAnim.get());
}

TEST_F(CameraRigTest, TheTitleShowsWhenTheOpeningMoveEndsAndNotOnARestart) {
    Animator& popUp = *ui->demoPopUp;
    Floor(5, 5);
    for (const auto& [entry, shown] : {std::pair{0, true}, std::pair{2, false}}) {
        SCOPED_TRACE(entry);
        // Set before the rig is made, because the rig's entry depends on it: 0 plays the opening,
        // and 2 stands for a restart at a later stage.
        game->CurrentCheckpoint = entry;
        CameraMaster& rig = Rig(3);
        Step();
        Run(2 + 4.5 + 0.1);  // the close-up, then the move to position 1
        EXPECT_FALSE(rig.CamInTransition());
        EXPECT_EQ(popUp.GetCurrentStateInfo(0).IsName("Title"), shown);
        engine.DestroyImmediate(rig.gameObject());
        // Returns the pop-up to its first state; otherwise the title from the first case could
        // still be showing in the second.
        popUp.Rebind();
    }
}

TEST_F(CameraRigTest, TurningTheScreenDuringAMoveGoesOnToTheNewShapesFraming) {
    Floor(5, 5);
    game->CurrentCheckpoint = 1;
    CameraMaster& rig = Rig(3);
    // Portrait views stand higher than landscape ones, and position 2 further back.
    for (int i = 0; i < 3; ++i) {
        GameObject& point = rig.cameraPositions->At(i)->gameObject();
        // Child 0 is the portrait view and child 1 the landscape one. Height 10 or 6 thus tells
        // which shape is framed, and the depth, -7, -8 or -9 for points 0 to 2, tells how far a
        // move has got.
        point.GetChild(0)->SetLocalPosition({0, 10, -7.0f - static_cast<float>(i)});
        point.GetChild(1)->SetLocalPosition({0, 6, -7.0f - static_cast<float>(i)});
    }
    Step();
    ASSERT_FALSE(rig.vertical);
    // Leaves point 1 for point 2, so the depth runs from -8 to -9. Two seconds stop it partway.
    rig.NextPosition();
    Run(2);
    // Width and height change places, which makes the screen portrait.
    Screen::SetHeadless(kHeight, kWidth, 96);
    Step();
    EXPECT_TRUE(rig.vertical);
    EXPECT_TRUE(rig.CamInTransition()) << "the move goes on";
    const glm::vec3 placed = rig.defaultCamPosition->localPosition();
    EXPECT_NEAR(placed.y, 10, 1e-3) << "between the two portrait views";
    EXPECT_LT(placed.z, -8) << "from where the move had got to";
    EXPECT_GT(placed.z, -9);
    // Enough to finish the move, which must end at point 2's portrait view and not at the
    // landscape one it first set out for.
    Run(3);
    EXPECT_FALSE(rig.CamInTransition());
    EXPECT_NEAR(glm::distance(rig.defaultCamPosition->localPosition(), glm::vec3(0, 10, -9)), 0, 1e-3);
    // The screen size is static and outlives this fixture, so landscape is restored for the tests
    // that follow.
    Screen::SetHeadless(kWidth, kHeight, 96);
}

}  // namespace
}  // namespace trio::test
