// The in-game message queue: the order messages show in and what they let the
// party do, a chat line's typing, reading time and skip, the dialogue
// setting's filter, the speech bubble over its speaker, a line's voice and
// the Woo line's achievement.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "interface/InterfaceTest.h"
#include "interface/UIFollowObject.h"
#include "interface/UIMessage.h"
#include "services/AudioManager.h"
#include "services/LanguageManager.h"

namespace trio::test {
namespace {

using Types = UIMessage::MessageTypes;

// A line of exactly forty characters.
constexpr const char* kForty = "Forty";
// The timing tests rest on this length: at 25 characters a second it types in 40 / 25 = 1.6 s, and
// at 0.15 s a character it takes 6 s to read. Another length would change their expected times.
constexpr const char* kFortyText = "Climb on my shoulders and reach the top!";

// Runs the queue owned by the fixture's CameraUI. A test calls Party, queues messages, then steps
// frames; setting a message's dismiss flag by hand stands for whatever would close it in play, and
// the queue acts on it in the frames that follow.
class MessageQueueTest : public InterfaceTest {
  protected:
    MessageQueueTest() {
        Engine::Construction construction(engine);
        LanguageManager& languages = GameObject::Create("LanguageManager").AddComponent<LanguageManager>();
        // Keeps a language choice saved elsewhere from deciding the texts, which the tests compare
        // word for word.
        languages.UseSavedLanguageSelection = false;
        Language english;
        // Player1 and Player2 give the speaker names that the bubble test expects for speakers 1
        // and 2.
        english.languageItems = {
            {kForty, kFortyText},   {"Short", "Hi!"},     {"Woo", "Woo!"},     {"Hint", "Stand on the pads."},
            {"Tip", "Tap a tile."}, {"Player1", "Green"}, {"Player2", "Blue"}, {"Found", "found"}};
        languages.Languages = {english};
    }

    // A message of the level, not yet queued.
    UIMessage& Message(Types type, std::string key, int speaker = 1) {
        Engine::Construction construction(engine);
        UIMessage& message = GameObject::Create("Message " + key).AddComponent<UIMessage>();
        message.messageType = type;
        // The key is moved from here, after the object's name has been built from it.
        message.messageKey = std::move(key);
        message.player = speaker;
        return message;
    }
    // The message is in the list on return, but no frame has run yet. A test can therefore still
    // set delays and permissions on the returned reference, as long as it does so before the next
    // Step.
    UIMessage& Queued(Types type, std::string key, int speaker = 1) {
        UIMessage& message = Message(type, std::move(key), speaker);
        message.AddToMessageList();
        return message;
    }

    MessageQueue& queue() { return ui->messageQueue; }
    // Null while no message is up, including while the first in the list waits for its appear
    // delay.
    const UIMessage* Shown() { return queue().currentMessage.get(); }
    int Visible() { return queue().VisibleCharacters(); }
    // "UISubmit" pressed in one frame and let go in the next (the Return key).
    void Submit() { Key(trio::Key::Return); }
    // Keys in queue order. The message on screen stays in the list until it closes, so it comes
    // first here.
    std::vector<std::string> QueuedKeys() {
        std::vector<std::string> keys;
        for (const Ref<UIMessage>& message : queue().messages) keys.push_back(message->messageKey);
        return keys;
    }
};

TEST_F(MessageQueueTest, MessagesShowInTurnAndEachChangeHoldsThePartyAQuarterSecond) {
    Party();
    UIMessage& first = Queued(Types::Hint, "Hint");
    first.appearDelay = 1;
    UIMessage& second = Queued(Types::Hint, "Tip");
    second.canMovePlayersWhileActive = true;
    second.canSwitchPlayersWhileActive = Players::Player2_Blue;
    // The values on close are the opposite of those while active: moving goes from true to false,
    // switching from Blue to Green and Orange. The checks can thus tell which set is in force.
    second.canMovePlayersOnClose = false;
    second.canSwitchPlayersOnClose = Players::Player1_Green | Players::Player3_Orange;
    EXPECT_EQ(QueuedKeys(), (std::vector<std::string>{"Hint", "Tip"}));

    Run(0.9);
    EXPECT_EQ(Shown(), nullptr) << "the first waits for its appear delay";
    EXPECT_TRUE(party->popup_canMovePlayers);
    // 0.9 + 0.15 = 1.05 s passes the 1 s delay by less than the quarter-second hold, so the party
    // is still held in the checks below.
    Run(0.15);
    ASSERT_EQ(Shown(), &first);
    EXPECT_TRUE(first.OnScreen());
    EXPECT_FALSE(party->popup_canMovePlayers);
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::None);
    // Past the hold, the hint's own permissions apply: no moving, but switching to anyone.
    Run(0.3);
    EXPECT_FALSE(party->popup_canMovePlayers) << "the hint forbids moving";
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::All);

    first.dismiss = true;
    Step(2);
    ASSERT_EQ(Shown(), &second) << "a next message without delay follows at once";
    EXPECT_FALSE(first.OnScreen());
    EXPECT_EQ(QueuedKeys(), (std::vector<std::string>{"Tip"}));
    EXPECT_FALSE(party->popup_canMovePlayers) << "even a message that allows moves holds them at first";
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::None);
    // Just over the 0.25 s hold, which began anew when the second message appeared.
    Run(0.26);
    EXPECT_TRUE(party->popup_canMovePlayers);
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::Player2_Blue);

    second.dismiss = true;
    Step(2);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(QueuedKeys().empty());
    // Closing the last message starts a hold as well; its values on close apply only after that.
    EXPECT_FALSE(party->popup_canMovePlayers);
    Run(0.26);
    EXPECT_FALSE(party->popup_canMovePlayers) << "the last message's values on close";
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::Player1_Green | Players::Player3_Orange);
}

TEST_F(MessageQueueTest, AChatLineTypesAtTwentyFiveCharactersASecondAndClosesAfterItsReadingTime) {
    Party();
    UIMessage& line = Queued(Types::Chat, kForty);
    line.dismissAfterTime = true;
    // Two waits follow one another: the reading time ends by setting dismiss, then this delay
    // keeps the line up for another 0.5 s.
    line.dismissDelay = 0.5f;
    Step();
    ASSERT_EQ(Shown(), &line);
    // The reading time counts from here, not from the end of typing. The loop below gives up 10 s
    // after this moment, so a line that never closes fails the test instead of hanging it.
    const float shownAt = Time::time();
    ASSERT_EQ(queue().messageCharacterCount, 40);
    EXPECT_TRUE(queue().typing);
    // Just short of the 0.3 s pause before the first character.
    Run(0.28);
    EXPECT_EQ(Visible(), 0) << "a pause before typing";
    // Brings the total to 1.3 s: the 0.3 s pause and 1 s of typing, so 25 characters, give or take
    // one for frame steps.
    Run(0.02 + 1.0);
    EXPECT_NEAR(Visible(), 25, 1);
    EXPECT_TRUE(queue().typing);
    // The total is now 1.92 s, just past 0.3 + 1.6 = 1.9 s, when the last character appears.
    Run(0.62);
    EXPECT_EQ(Visible(), 40) << "typed out 1.6 s after the pause";
    EXPECT_FALSE(queue().typing);
    EXPECT_EQ(queue().ChatLine()->parsedText(), kFortyText);

    while (!line.dismiss && Time::time() < shownAt + 10) Step();
    EXPECT_NEAR(Time::time() - shownAt, 6.3, 0.02) << "40 x 0.15 s + 0.3 s to read";
    EXPECT_EQ(Shown(), &line) << "it stays for its dismiss delay";
    Run(0.52);
    EXPECT_EQ(Shown(), nullptr);
    EXPECT_TRUE(queue().messages.empty());
}

TEST_F(MessageQueueTest, SubmitCompletesTheTypingThenDismissesButNeverATutorialOrDuringAPinch) {
    Party();
    UIMessage& line = Queued(Types::Chat, kForty);
    // After the 0.3 s pause, 0.2 s of typing shows about 5 of the 40 characters, so the first
    // press has something left to complete.
    Run(0.5);
    ASSERT_EQ(Shown(), &line);
    ASSERT_LT(Visible(), 40);
    Submit();
    EXPECT_EQ(Visible(), 40) << "the first press shows the whole line";
    EXPECT_FALSE(line.dismiss);
    Submit();
    EXPECT_TRUE(line.dismiss) << "the second closes it";
    Step();

    UIMessage& tutorial = Queued(Types::Tutorial, "Tip");
    Step(2);
    ASSERT_EQ(Shown(), &tutorial);
    Submit();
    EXPECT_FALSE(tutorial.dismiss) << "only its tutorial closes a tutorial";
    tutorial.dismiss = true;
    Step(2);

    // The pinch flag lives on the camera rig, so a rig is needed from here on.
    CameraMaster& rig = Rig(2);
    UIMessage& hint = Queued(Types::Hint, "Hint");
    Step(2);
    ASSERT_EQ(Shown(), &hint);
    rig.adjustingZoom = true;
    Submit();
    EXPECT_FALSE(hint.dismiss) << "a pinch in progress";
    rig.adjustingZoom = false;
    // The same press now closes the hint at once, which shows that only the pinch held it back.
    Submit();
    EXPECT_TRUE(hint.dismiss);
}

TEST_F(MessageQueueTest, WithDialogueOffChatLinesAreDroppedButHintsAndTutorialsShow) {
    Party();
    game->SetDialogue(false);
    UIMessage& chat = Queued(Types::Chat, kForty);
    UIMessage& hint = Queued(Types::Hint, "Hint");
    UIMessage& tutorial = Queued(Types::Tutorial, "Tip");
    EXPECT_TRUE(chat.addedToMessageList) << "a dropped line counts as handed over";
    // The setting is applied as a message is queued, so the chat line never enters the list and
    // takes no turn.
    EXPECT_EQ(QueuedKeys(), (std::vector<std::string>{"Hint", "Tip"}));
    Step();
    EXPECT_EQ(Shown(), &hint);
    hint.dismiss = true;
    Step(2);
    EXPECT_EQ(Shown(), &tutorial);
    EXPECT_FALSE(chat.OnScreen());

    game->SetDialogue(true);
    Queued(Types::Chat, "Short");
    // Turning dialogue on lets in new lines but does not bring back the dropped one. The tutorial
    // is still showing, so it stays ahead of the new line.
    EXPECT_EQ(QueuedKeys(), (std::vector<std::string>{"Tip", "Short"}));
}

TEST_F(MessageQueueTest, TheBubbleStaysForTheSameSpeakerAndMovesToAnother) {
    Party();
    Rig(2);
    UIMessage& first = Queued(Types::Chat, "Short", 1);
    UIMessage& again = Queued(Types::Chat, "Short", 1);
    UIMessage& other = Queued(Types::Chat, "Short", 2);
    Run(0.2);
    ASSERT_EQ(Shown(), &first);
    // Kept to compare identity later: the same speaker must keep this very object, and a new
    // speaker must get another.
    GameObject* bubble = queue().currentBubble.get();
    ASSERT_NE(bubble, nullptr);
    const UIFollowObject& follower = *bubble->GetComponent<UIFollowObject>();
    // The bubble follows the head joint, not the character's standing point.
    EXPECT_EQ(follower.FollowObject(), green->headJoint.get());
    EXPECT_EQ(ui->nameText->text, "Green");

    first.dismiss = true;
    Step(2);
    ASSERT_EQ(Shown(), &again);
    EXPECT_EQ(queue().currentBubble.get(), bubble) << "the same speaker keeps the bubble";

    again.dismiss = true;
    Step(2);
    ASSERT_EQ(Shown(), &other);
    GameObject* moved = queue().currentBubble.get();
    ASSERT_NE(moved, nullptr);
    EXPECT_NE(moved, bubble) << "the old bubble fades while the new one shows";
    EXPECT_EQ(moved->GetComponent<UIFollowObject>()->FollowObject(), blue->headJoint.get());
    EXPECT_EQ(ui->nameText->text, "Blue");
    // Long enough for the old bubble's closing animation to end; until then both bubbles are
    // active.
    Run(0.5);
    EXPECT_FALSE(bubble->activeSelf()) << "back in the pool once its animation ends";

    // Over the speaker's head on the screen, above its standing point.
    const glm::vec2 head = ScreenOf(blue->headJoint->position());
    const Rect shown = moved->GetComponent<RectTransform>()->screenRect();
    EXPECT_NEAR(shown.center().x, head.x, 2);
    // Screen y grows upward, so the bubble's centre must lie more than 20 pixels above the head.
    EXPECT_GT(shown.center().y, head.y + 20);
}

TEST_F(MessageQueueTest, ABubbleNearTheEdgeStaysInsideTheSafeArea) {
    Party();
    Rig(2);
    // The safe area spans x from 60 to 1220 and y from 0 to 680, which are the limits checked
    // below.
    Screen::SetHeadless(kWidth, kHeight, 96, Rect{60, 0, kWidth - 120.0f, kHeight - 40.0f});
    // Green walks nearly out of view: its head's point lies right of the safe area.
    green->headJoint->SetPosition({9, 1.5f, 2});
    Queued(Types::Chat, "Short", 1);
    Run(0.3);
    GameObject* bubble = queue().currentBubble.get();
    ASSERT_NE(bubble, nullptr);
    const Rect shown = bubble->GetComponent<RectTransform>()->screenRect();
    // Beyond x = 960, so a bubble that merely stayed in the middle of the screen would not pass.
    EXPECT_GT(shown.center().x, kWidth * 0.75f) << "it still follows its speaker";
    EXPECT_LE(shown.xMax(), kWidth - 60.0f + 0.01f);
    EXPECT_GE(shown.x, 60.0f - 0.01f);
    EXPECT_LE(shown.yMax(), kHeight - 40.0f + 0.01f);
}

TEST_F(MessageQueueTest, TheWooLineUnlocksItsAchievementAsItShows) {
    Party();
    UIMessage& tip = Queued(Types::Hint, "Tip");
    // Waits behind the hint, so at the first check the line is queued but not yet showing.
    Queued(Types::Chat, "Woo");
    Step();
    EXPECT_FALSE(achievements->AchievementUnlocked(AchievementTypes::Woo)) << "only once the line shows";
    tip.dismiss = true;
    Step(2);
    EXPECT_TRUE(achievements->AchievementUnlocked(AchievementTypes::Woo));
}

TEST_F(MessageQueueTest, ALinesVoiceStartsWithItsTypingAndStopsWhenTheNextLineTakesOver) {
    AudioSystem& sound = engine.System<AudioSystem>();
    // The bank is loaded before any line is queued, so the voice events named below can be found
    // when typing starts.
    sound.LoadBank(TRIO_CONTENT_DIR "/audio/bank.json");
    {
        Engine::Construction construction(engine);
        GameObject::Create("Audio").AddComponent<AudioManager>();
    }
    Party();
    UIMessage& first = Queued(Types::Chat, kForty, 2);
    first.audioClip = "event:/SFX/Voices/Blue";
    UIMessage& last = Queued(Types::Chat, "Short", 1);
    last.audioClip = "event:/SFX/Voices/Green";
    Run(0.2);
    EXPECT_FALSE(first.audioPlaying) << "silent through the pause before typing";
    // 0.4 s in all, past the 0.3 s pause, so typing and voice have both begun.
    Run(0.2);
    EXPECT_TRUE(first.audioPlaying);
    EXPECT_TRUE(first.audioInstance.IsPlaying());
    first.dismiss = true;
    Step(2);
    EXPECT_FALSE(first.audioPlaying) << "the next line stops it";
    // The instance is released as well as stopped, so its handle is no longer valid.
    EXPECT_FALSE(first.audioInstance.IsValid());
    // The new line has its own 0.3 s pause before its voice starts.
    Run(0.4);
    ASSERT_TRUE(last.audioPlaying);
    last.dismiss = true;
    Step(2);
    // A voice is cut off by the next line taking over, not by its own line closing; here nothing
    // follows.
    EXPECT_TRUE(last.audioPlaying) << "the last line's voice plays out";
}

}  // namespace
}  // namespace trio::test
