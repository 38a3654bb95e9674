// World 1's tutorials on the game's own path (the global services, the level
// file, its scene's start): what each queues when its level starts fresh or
// again at a checkpoint, how the first level's walk-in holds the party, and
// the dialogue setting leaving the characters' lines out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PlayerManager.h"
#include "content/GameContent.h"
#include "engine/render/Application.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "interface/TutorialMessage.h"
#include "interface/Tutorials.h"
#include "interface/UIMessage.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"

namespace trio::test {
namespace {

class TutorialTest : public EngineTest {
  protected:
    TutorialTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        Step();
    }
    ~TutorialTest() override { Application::ResetHeadless(); }

    void Enter(const char* level, int checkpoint) {
        game->CurrentCheckpoint = checkpoint;
        ASSERT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        Step(2);
    }
    static std::vector<std::string> Queued() {
        std::vector<std::string> keys;
        for (const Ref<UIMessage>& message : CameraUI::Instance()->messageQueue.messages)
            if (message) keys.push_back(message->messageKey);
        return keys;
    }
    static const UIMessage* First() {
        const auto& messages = CameraUI::Instance()->messageQueue.messages;
        return messages.empty() ? nullptr : messages.front().get();
    }

    TempDataFolder data;
    GameManager* game = nullptr;
};

// Entered again at a checkpoint, a tutorial of that section shows its task
// after a short wait; past its section it stays quiet.
TEST_F(TutorialTest, ALevelEnteredAtACheckpointShowsThatSectionsTask) {
    struct Case {
        const char* level;
        int checkpoint;
        std::vector<std::string> queued;
        float appearDelay;
    };
    const Case cases[] = {
        {"Level1_1",
         1,
         {"Level1_1_WalkIn1", "Level1_1_WalkIn2", "Level1_1_WalkIn3", "Level1_1_Switch", "Level1_1_Pads"},
         0},
        {"Level1_1", 2, {}, 0},
        {"Level1_1", 5, {"Level1_1_Lock"}, 3},
        {"Level1_2", 1, {"Level1_2_ClimbUp"}, 2},
        {"Level1_2", 2, {}, 0},
        {"Level1_3", 1, {"Level1_3_Chain", "Level1_3_DontForget"}, 1.5f},
        {"Level1_4", 1, {"Level1_4_BreakPots"}, 2},
    };
    for (const Case& c : cases) {
        Enter(c.level, c.checkpoint);
        EXPECT_EQ(Queued(), c.queued) << c.level << " at " << c.checkpoint;
        if (const UIMessage* first = First()) {
            EXPECT_EQ(first->appearDelay, c.appearDelay) << c.level << " at " << c.checkpoint;
        }
    }
}

TEST_F(TutorialTest, TheFirstLevelHoldsThePartyUntilItsWalkInHasBeenSaid) {
    Enter("Level1_1", 0);
    const PlayerManager& party = *PlayerManager::Instance();
    EXPECT_FALSE(party.popup_canMovePlayers);
    EXPECT_EQ(party.popup_canSwitchPlayers, Players::None);
    Run(5.3);
    EXPECT_TRUE(Queued().empty()) << "the lines wait for the characters' entry";
    Run(0.2);
    ASSERT_EQ(Queued().size(), 5u);
    EXPECT_EQ(First()->messageKey, "Level1_1_WalkIn1");
    Run(1);
    EXPECT_FALSE(party.popup_canMovePlayers) << "a walk-in line holds the party";
}

TEST_F(TutorialTest, WithDialogueOffTheWalkInLinesAreLeftOutButTheTasksShow) {
    game->SetDialogue(false);
    Enter("Level1_1", 0);
    Run(5.6);
    EXPECT_EQ(Queued(), (std::vector<std::string>{"Level1_1_Switch", "Level1_1_Pads"}));
    Run(0.5);
    const UIMessage* shown = CameraUI::Instance()->messageQueue.currentMessage.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->messageKey, "Level1_1_Switch");
    EXPECT_TRUE(shown->tutorialMessage->gameObject().activeSelf()) << "a tutorial shows its overlay";
    EXPECT_EQ(PlayerManager::Instance()->popup_canSwitchPlayers, Players::All);
}

}  // namespace
}  // namespace trio::test
