// An interface element pinned to a point of a level under the camera rig: it
// stays over its point while the camera zooms in, and it and its offset grow
// by the rig's zoom.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "interface/CameraMaster.h"
#include "interface/InterfaceTest.h"
#include "interface/UIFollowObject.h"

namespace trio::test {
namespace {

class UIFollowObjectTest : public InterfaceTest {
  protected:
    // A bubble over green's head, shown once the level has settled.
    UIFollowObject& Bubble(GameObject& head, glm::vec2 offset) {
        UIFollowObject* follower = nullptr;
        {
            Engine::Construction construction(engine);
            GameObject& canvas = GameObject::Create("Bubbles");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            GameObject& bubble = GameObject::Create("Bubble", &canvas);
            bubble.AddComponent<RectTransform>();
            follower = &bubble.AddComponent<UIFollowObject>();
            follower->followObject = &head;
            follower->offsetPosition = offset;
        }
        follower->gameObject().SetActive(true);
        return *follower;
    }
};

TEST_F(UIFollowObjectTest, ABubbleStaysOverItsCharacterAndGrowsWithTheZoom) {
    Party();
    CameraMaster& rig = Rig(3);
    // The level's one camera is the rig's.
    camera->gameObject().SetActive(false);
    Step();
    ASSERT_EQ(Camera::main(), rig.MainCamera.get());
    GameObject& head = GameObject::Create("Head", green->playerMovement.get());
    head.SetLocalPosition({0, 1.2f, 0});
    const glm::vec2 offset{0, 8};
    UIFollowObject& bubble = Bubble(head, offset);
    RectTransform& rect = *bubble.gameObject().GetComponent<RectTransform>();

    struct Case {
        float zoom;   // the rig's zoom scale: 1 the whole view, 0.4 the closest
        float grown;  // the element's scale
    };
    for (const Case& c : {Case{1, 1}, Case{0.7f, 1.6f}, Case{0.4f, 2.2f}}) {
        SCOPED_TRACE(c.zoom);
        if (c.zoom < 1) rig.PanZoom(1 - c.zoom, ScreenOf(*green), {0, 0});
        Step();
        ASSERT_NEAR(rig.CurrentScale(), c.grown, 1e-4f);
        const glm::vec2 over = glm::vec2(Camera::main()->WorldToViewportPoint(head.position()));
        EXPECT_NEAR(rect.anchorMin.x, over.x, 1e-4f);
        EXPECT_NEAR(rect.anchorMin.y, over.y + c.grown * offset.y * 0.01f, 1e-4f)
            << "the offset widens with the zoom";
        EXPECT_EQ(rect.anchorMax, rect.anchorMin);
        EXPECT_NEAR(bubble.gameObject().localScale().x, c.grown, 1e-4f);
        EXPECT_NEAR(bubble.gameObject().localScale().y, c.grown, 1e-4f);
        EXPECT_EQ(bubble.gameObject().localScale().z, 1);
    }
}

}  // namespace
}  // namespace trio::test
