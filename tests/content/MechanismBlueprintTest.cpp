// Checkpoints, buttons and combined events in level files: the problems the
// loader reports, what it derives, and the objects the builder makes of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/GameContent.h"
#include "content/LevelBlueprint.h"
#include "content/LevelRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Layers.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "interface/CameraMaster.h"
#include "interface/UIMessage.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Lever.h"
#include "mechanisms/MultiGroundButtonEvent.h"
#include "support/EngineTest.h"
#include "support/LevelText.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// Three checkpoints over a floor with a ladder that starts switched off, two
// buttons of one combined event that lets it down, and a message.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["1111", "0000", "0000"]},
    "ladders": [{"tiles": ["0,1", "0,2"], "active": false}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["1,1", "2,1", "3,1"], "runeTargets": [[1, 4, 3], [2, 4, 3], [3, 4, 3]],
         "messages": [{"messageType": "Hint", "messageKey": "Look_Up", "canSwitchPlayersWhileActive": [2]}]},
        {"tiles": ["1,2", "2,2", "3,2"], "autoActivateButtons": false}
    ],
    "events": [{"actions": [
        {"action": "LeverControlledAction", "ladders": [0], "waitBeforeAction": 0.5},
        {"action": "HighlightCheckpointButtons", "checkpoint": 2}
    ]}],
    "buttons": [
        {"tile": "3,0", "event": 0, "releaseDelay": 0.5},
        {"tile": "0,1", "event": 0, "player": 2, "oneWay": true}
    ]
})";

// The level with `field` replaced by `value` in its text.
std::string With(const std::string& field, const std::string& value) {
    // `field` has to match the level text character for character, spaces and line breaks
    // included, so a change to kLevel's layout can mean changing the tests that edit it.
    return Replaced(kLevel, field, value);
}

// Each case makes one edit to a valid level and compares the whole text of the first problem: file
// name, path to the entry, then the message. Rewording a message in the loader means rewording it
// here.
TEST(MechanismBlueprint, MistakesAreReportedWithTheirEntryAndField) {
    struct Case {
        const char* from;
        const char* to;
        const char* problem;
    };
    // Indices in the paths count from 0. In the first case the button moves from 3,0 to 1,1, which
    // is a tile of checkpoint 1, so the clash is reported at /buttons/0/tile and points to
    // /checkpoints/1.
    const Case cases[] = {
        {R"({"tile": "3,0", "event": 0, "releaseDelay": 0.5})", R"({"tile": "1,1", "event": 0})",
         "/buttons/0/tile: tile \"1,1\" has its checkpoint's pad, at /checkpoints/1"},
        {R"("tile": "3,0", "event": 0, "releaseDelay": 0.5)", R"("tile": "0,1", "event": 0)",
         "/buttons/1/tile: tile \"0,1\" has a button already, at /buttons/0"},
        {R"("tile": "3,0")", R"("tile": "moon")", "/buttons/0/tile: no tile \"moon\""},
        {R"("player": 2)", R"("player": 4)", "/buttons/1/player: 4 is out of range (0 anyone, 1 to 3)"},
        {R"("releaseDelay": 0.5)", R"("releaseDelay": -1)",
         "/buttons/0/releaseDelay: -1 is out of range: it must be 0 or more seconds"},
        {R"("tile": "0,1", "event": 0)", R"("tile": "0,1", "event": 3)",
         "/buttons/1/event: no event 3 (the level has 1)"},
        {R"("tile": "0,1", "event": 0)", R"("tile": "0,1", "checkpoint": 7)",
         "/buttons/1/checkpoint: 7 is out of range (0 to 2)"},
        {R"("ladders": [0])", R"("ladders": [2])",
         "/events/0/actions/0/ladders/0: no ladder 2 (the level has 1)"},
        {R"("ladders": [0], )", "",
         "/events/0/actions/0: nothing to switch on: name ladders, portals, objects or animations"},
        {R"("checkpoint": 2})", R"("note": "whose?"})",
         "/events/0/actions/1/checkpoint: missing: the checkpoint whose pads light up"},
        {R"("action": "HighlightCheckpointButtons")", R"("action": "TriggerAnimator")",
         "/events/0/actions/1/wall: missing: the id of the wall that sinks"},
        {R"([[1, 4, 3], [2, 4, 3], [3, 4, 3]])", R"([[1, 4, 3]])",
         "/checkpoints/1/runeTargets: three points are needed, one per pad; found 1"},
        {R"("messageKey": "Look_Up")", R"("messageKey": "")",
         "/checkpoints/1/messages/0/messageKey: missing: the localisation key of the text"},
        {R"("canSwitchPlayersWhileActive": [2])", R"("canSwitchPlayersWhileActive": [0])",
         "/checkpoints/1/messages/0/canSwitchPlayersWhileActive/0: 0 is out of range (characters 1 to 3)"},
        {R"("messageType": "Hint")", R"("messageType": "Shout")",
         "/checkpoints/1/messages/0/messageType: unknown \"Shout\" (one of Chat, Hint, Collectable, "
         "Tutorial)"},
    };
    // The unedited level must parse, or the failures below could come from something other than
    // their edit.
    ASSERT_TRUE(ParseLevel(kLevel, "Level.json").ok());
    for (const Case& c : cases) {
        const LevelLoad load = ParseLevel(With(c.from, c.to), "Level.json");
        // This has to stop the test before `front()` is called, since a level that loads may have
        // no problem to read.
        ASSERT_FALSE(load.ok()) << c.problem;
        // Only the first problem is compared, so an edit that causes further ones still passes.
        EXPECT_EQ(load.problems.front().Text(), std::string("Level.json ") + c.problem);
    }
    // An event no valid button names can never fire.
    const LevelLoad lonely = ParseLevel(With(R"({"tile": "3,0", "event": 0, "releaseDelay": 0.5},
        {"tile": "0,1", "event": 0, "player": 2, "oneWay": true})",
                                             R"({"tile": "3,0"})"),
                                        "Level.json");
    // The edit replaces both buttons with a single one that names no event, which leaves event 0
    // without a button. The searched text spans two lines of kLevel, so its indentation counts
    // too.
    ASSERT_FALSE(lonely.ok());
    EXPECT_EQ(lonely.problems.front().Text(),
              "Level.json /events/0: no button names this event, so it can never fire");
    // Rune targets belong to rune checkpoints after the level start only.
    const LevelLoad start =
        ParseLevel(With(R"({"tiles": ["0,0", "1,0", "2,0"]})",
                        R"({"tiles": ["0,0", "1,0", "2,0"], "runeTargets": [[0,0,0],[0,0,0],[0,0,0]]})"),
                   "Level.json");
    ASSERT_FALSE(start.ok());
    EXPECT_EQ(start.problems.front().Text(),
              "Level.json /checkpoints/0/runeTargets: the level start is never solved, so it has no runes");
    // The last checkpoint would be the door's by default, so the mode is written out to test the
    // basic kind.
    const LevelLoad basic = ParseLevel(With(R"("autoActivateButtons": false)",
                                            R"("mode": "basic", "runeTargets": [[0,0,0],[0,0,0],[0,0,0]])"),
                                       "Level.json");
    ASSERT_FALSE(basic.ok());
    EXPECT_EQ(basic.problems.front().Text(),
              "Level.json /checkpoints/2/runeTargets: only a rune checkpoint has runes");
}

// The level is parsed but not built here: what the file leaves out must already be filled in on
// the blueprint.
TEST(MechanismBlueprint, SectionsAndRuneTargetsTakeTheirDefaults) {
    const LevelLoad load =
        ParseLevel(With(R"(, "runeTargets": [[1, 4, 3], [2, 4, 3], [3, 4, 3]])", ""), "L.json");
    // The message is only evaluated when the assertion fails, so `front()` is not reached for a
    // level without problems.
    ASSERT_TRUE(load.ok()) << load.problems.front().Text();
    const LevelBlueprint& level = load.level;
    ASSERT_EQ(level.checkpoints.size(), 3u);
    // The first pad is on tile 1,1, at x 1 and z 1 on a floor of height 0, so its target is (1, 0
    // + 3, 1).
    EXPECT_EQ(level.checkpoints[1].runeTargets[0], glm::vec3(1, 3, 1)) << "3 above the pad";
    EXPECT_EQ(level.checkpoints[2].mode, Checkpoint::CheckpointModes::exitDoor) << "the last is the door's";
    EXPECT_FALSE(level.checkpoints[2].autoActivateButtons);
    ASSERT_EQ(level.checkpoints[1].messages.size(), 1u);
    EXPECT_EQ(level.checkpoints[1].messages[0].messageType, UIMessage::MessageTypes::Hint);
    ASSERT_EQ(level.buttons.size(), 2u);
    // The button names no checkpoint. Checkpoint 0 is the level start, which is never solved, so
    // the default is 1.
    EXPECT_EQ(level.buttons[0].checkpoint, 1) << "the first checkpoint played for";
    // 0 lets anyone press the button; 1 to 3 would name one character.
    EXPECT_EQ(level.buttons[0].player, 0);
    // The event names no checkpoint in the file either, and ends up in the same section as its
    // buttons.
    EXPECT_EQ(level.events.at(0).checkpoint, 1);
}

// Takes the same level text through the registry and the scene manager, so the tests see the
// objects of a loaded scene instead of the blueprint.
class MechanismBuildTest : public EngineTest {
  protected:
    // The game manager is kept because a test has to choose the checkpoint on it before the level
    // is loaded.
    MechanismBuildTest() {
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        engine.System<LevelRegistry>().AddFile(folder.Write("Ledge.json", kLevel));
    }
    ~MechanismBuildTest() override { Layers::Reset(); }
    // Searches under the "Tiles" object, so the id is looked up among the level's tiles and not
    // across the whole scene.
    GameObject& Tile(const char* id) {
        GameObject* tile = engine.Find("Tiles")->Find(id);
        EXPECT_TRUE(tile) << id;
        return *tile;
    }
    GameManager* game = nullptr;
    TempFolder folder;
};

TEST_F(MechanismBuildTest, CheckpointsRunesButtonsAndEventsAreBuiltAndWired) {
    // Must be set before the load: the level is entered at section 1, and the active and
    // highlighted states checked below depend on that.
    game->CurrentCheckpoint = 1;
    ASSERT_TRUE(engine.scenes().LoadNow("Ledge")) << engine.scenes().lastError();
    Step();
    CheckpointManager& manager = *CheckpointManager::Instance();
    ASSERT_EQ(manager.checkpoints.size(), 3u);
    // The cast gives null for a checkpoint of another kind, so it checks the type as well as
    // giving access to the runes.
    auto* runes = dynamic_cast<CheckpointRunes*>(manager.checkpoints[1].get());
    ASSERT_TRUE(runes) << "a rune checkpoint is of the rune kind";
    EXPECT_TRUE(dynamic_cast<CheckpointDoor*>(manager.checkpoints[2].get()));
    EXPECT_EQ(runes->checkpointIndex, 1);
    EXPECT_EQ(runes->checkpointState, Checkpoint::CheckpointStates::active);
    ASSERT_EQ(runes->runes.size(), 3u);
    // Pad, rune, character and target share one order. For n = 1 that is character 2, the pad on
    // 2,1 and the target (2, 4, 3).
    for (int n = 0; n < 3; ++n) {
        Rune& rune = *runes->runes[static_cast<size_t>(n)];
        EXPECT_EQ(rune.player, n + 1);
        EXPECT_EQ(rune.checkpoint.get(), runes) << "found on its parent";
        EXPECT_EQ(rune.runeTarget->position(), glm::vec3(static_cast<float>(n + 1), 4, 3));
        auto* pad = Tile(n == 0 ? "1,1" : n == 1 ? "2,1" : "3,1").GetComponent<GroundButtonCheckpoint>();
        ASSERT_TRUE(pad);
        EXPECT_EQ(pad->rune.get(), &rune);
        EXPECT_EQ(pad->currentState, GroundButton::ButtonStates::highlighted);
    }
    ASSERT_EQ(runes->messages.size(), 1u);
    // The file's character number 2 has become the flag for that one character.
    EXPECT_EQ(RefCast<UIMessage>(runes->messages[0])->canSwitchPlayersWhileActive, Players::Player2_Blue);
    auto* doorPad = Tile("1,2").GetComponent<GroundButtonDoor>();
    ASSERT_TRUE(doorPad);
    EXPECT_FALSE(manager.checkpoints[2]->AutoActivateCheckpointButtons);

    auto* button = Tile("3,0").GetComponent<GroundButton>();
    ASSERT_TRUE(button);
    // The default section found by the loader has become a reference to the built checkpoint.
    EXPECT_EQ(button->myCheckpoint.get(), runes);
    EXPECT_EQ(button->currentState, GroundButton::ButtonStates::highlighted) << "awake with its section";
    EXPECT_FLOAT_EQ(button->releaseDelay, 0.5f);
    // Both buttons name event 0, so they must share one event object that lists the two of them.
    MultiGroundButtonEvent* event = button->multiGroundButtonEvent.get();
    ASSERT_TRUE(event);
    EXPECT_EQ(event->groundButtons.size(), 2u);
    ASSERT_EQ(event->Actions.size(), 2u);
    // The two actions keep the file's order: the first carries what it switches on, the second the
    // checkpoint whose pads it lights up.
    ASSERT_TRUE(event->Actions[0].leverControlled);
    EXPECT_EQ(event->Actions[0].leverControlled->enableLinks.size(), 2u) << "both ends of the ladder";
    EXPECT_EQ(event->Actions[1].checkpoint.get(), manager.checkpoints[2].get());
    // The section lists the event as well, so the two are linked from both sides.
    ASSERT_EQ(runes->multiGroundButtonEvents.size(), 1u);

    // Held together, the buttons let the ladder down.
    Waypoint* foot = Tile("0,1").GetComponent<Waypoint>();
    ASSERT_FALSE(foot->linkActive);
    // The states are set directly, with no character walked onto the tiles, so this tests the
    // wiring of the event and not the pressing of the buttons. The event needs both buttons
    // active.
    button->SwitchButtonState(GroundButton::ButtonStates::active, false);
    Tile("0,1").GetComponent<GroundButton>()->SwitchButtonState(GroundButton::ButtonStates::active, false);
    ASSERT_TRUE(event->Triggered());
    // The ladder's action waits 0.5 s after the event fires, so 0.6 s leaves a margin of 0.1 s. A
    // longer waitBeforeAction in kLevel needs a longer run here.
    Run(0.6);
    EXPECT_TRUE(foot->linkActive);
    // The level text says nothing about a camera, so the rig must come with the level without
    // being asked for.
    EXPECT_TRUE(CameraMaster::Instance()) << "the level's camera is its rig";
}

}  // namespace
}  // namespace trio::test
