// Scene loads: registry, timing in the frame, persistence, background loads and failures.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "support/EngineTest.h"

namespace trio::test {
namespace {

class SceneTest : public EngineTest {
  protected:
    SceneTest() {
        for (const char* name : {"Menu", "Level1_1"}) {
            std::string scene = name;
            // Captures a copy of the name, because the loop's string is gone by the time the scene
            // is built. Menu gets index 1 and Level1_1 index 2.
            engine.scenes().Register(scene, scene == "Menu" ? 1 : 2, [scene](std::string&) {
                GameObject::Create(scene + " root");
                return true;
            });
        }
        // Creates an object before it fails, so a test can check that the remains are cleared
        // away.
        engine.scenes().Register("Broken", -1, [](std::string& error) {
            GameObject::Create("half built");
            error = "tile 4 has no kind";
            return false;
        });
    }
};

TEST_F(SceneTest, LoadHappensInTheNextFrameAndReplacesTheScene) {
    ASSERT_TRUE(engine.scenes().LoadNow("Menu"));
    EXPECT_NE(engine.Find("Menu root"), nullptr);
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    // LoadScene has only accepted the request for index 2; the old scene stays active until the
    // frame runs. LoadNow above needed no Step.
    EXPECT_EQ(engine.scenes().activeScene(), "Menu");
    Step();
    EXPECT_EQ(engine.scenes().activeScene(), "Level1_1");
    EXPECT_EQ(engine.Find("Menu root"), nullptr);
    EXPECT_NE(engine.Find("Level1_1 root"), nullptr);
}

TEST_F(SceneTest, PersistentObjectsSurviveAndLevelTimeRestarts) {
    GameObject& keeper = GameObject::Create("keeper");
    GameObject& child = GameObject::Create("child", &keeper);
    // Called on the child, while the Ref below watches the root.
    DontDestroyOnLoad(child);  // keeps the whole root
    Ref<GameObject> keep(&keeper);
    // Lets both clocks run for a second, so that the restart of one and the continuing of the
    // other can be told apart.
    Run(1.0);
    engine.scenes().LoadScene("Menu");
    Step();
    EXPECT_TRUE(keep);
    EXPECT_NEAR(Time::timeSinceLevelLoad(), 0.0f, 1e-6f);
    EXPECT_GT(Time::time(), 0.9f);
}

TEST_F(SceneTest, UnknownScenesAreRefused) {
    LogCapture log;
    EXPECT_FALSE(engine.scenes().LoadScene("Nowhere"));
    EXPECT_FALSE(engine.scenes().LoadScene(42));
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(SceneTest, BackgroundLoadWaitsForActivation) {
    engine.scenes().LoadNow("Menu");
    auto op = engine.scenes().LoadSceneAsync("Level1_1");
    ASSERT_TRUE(op);
    // Must be set before the first Step, or the scene could become active in it.
    op->allowSceneActivation = false;
    Step(3);
    // Progress waits at 0.9 while activation is held back, and reaches 1 only with the switch
    // itself.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(engine.scenes().activeScene(), "Menu");
    op->allowSceneActivation = true;
    Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(engine.scenes().activeScene(), "Level1_1");
}

TEST_F(SceneTest, LoadedHooksRunAfterTheSceneWakes) {
    std::vector<std::string> loaded;
    // The hook refers to the local list, so no scene may load once this test body has ended.
    engine.scenes().AddLoadedHook([&](const std::string& name) {
        loaded.push_back(name);
        EXPECT_NE(engine.Find(name + " root"), nullptr);
    });
    engine.scenes().LoadNow("Menu");
    EXPECT_EQ(loaded, std::vector<std::string>{"Menu"});
}

TEST_F(SceneTest, FailedLoadReportsAndReturnsToThePreviousScene) {
    LogCapture log;
    engine.scenes().LoadNow("Menu");
    engine.scenes().LoadScene("Broken");
    Step();
    EXPECT_TRUE(log.Contains("Scene 'Broken' failed to load: tile 4 has no kind"));
    // The half-built object is gone in the frame of the failure, but the return to Menu is itself
    // a load and takes the next Step.
    EXPECT_EQ(engine.Find("half built"), nullptr);
    Step();
    EXPECT_EQ(engine.scenes().activeScene(), "Menu");
    EXPECT_NE(engine.Find("Menu root"), nullptr);
}

TEST_F(SceneTest, BuildIndices) {
    EXPECT_EQ(engine.scenes().NameAt(1), "Menu");
    EXPECT_EQ(engine.scenes().BuildIndexOf("Level1_1"), 2);
    EXPECT_EQ(engine.scenes().BuildIndexOf("Broken"), -1);
    // Three scenes are registered, but Broken has index -1 and is not counted.
    EXPECT_EQ(engine.scenes().sceneCountInBuildSettings(), 2);
}

}  // namespace
}  // namespace trio::test
