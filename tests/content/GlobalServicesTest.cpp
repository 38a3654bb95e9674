// The game-wide services: the system pointer is hidden on a touch screen and
// kept in sight in a window played with a mouse.
#include <gtest/gtest.h>

#include "content/GameContent.h"
#include "engine/render/Screen.h"
#include "flow/GameManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

class GlobalServicesTest : public EngineTest {
  protected:
    GlobalServicesTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        Cursor::SetVisible(true);
    }
    ~GlobalServicesTest() override { Cursor::SetVisible(true); }
    TempDataFolder data;
};

TEST_F(GlobalServicesTest, ThePointerIsHiddenUnlessTheWindowKeepsIt) {
    const struct {
        bool systemPointer;
        bool visible;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        Cursor::SetVisible(true);
        GameManager& game = CreateGlobalServices(c.systemPointer);
        EXPECT_EQ(game.useDefaultCursor, c.systemPointer);
        EXPECT_EQ(Cursor::visible(), c.visible) << "systemPointer " << c.systemPointer;
        Engine::Current().DestroyImmediate(game.gameObject());
    }
}

}  // namespace
}  // namespace trio::test
