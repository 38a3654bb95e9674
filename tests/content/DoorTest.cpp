// The door played in its level, with clicks through the input dispatcher: the
// lock's power filling channel by channel, a turn that cuts a lit path and one
// that solves the lock, the level entered at its door, undo at the door, and
// the three ways the level's pop-up leaves a level, and the lamps lit as the
// lock opens.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/UIFollowObject.h"
#include "look/DoorLook.h"
#include "look/ShapePose.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "services/AudioManager.h"
#include "services/ObjectPooler.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// Two sections: the start and the door's pads. The lock: the orange stone's
// T at the bottom middle sends its power up into a T that splits it left and
// right, round the corners down into the stone's two other arms; all is in
// place but the bottom right corner, one forward turn short.
constexpr const char* kLock = R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"]}
    ],
    "cameras": [
        {"at": [1, 0, 0.5], "distance": 8},
        {"at": [1, 0, 1], "distance": 10},
        {"at": [1, 1.4, 2.5], "yaw": 0, "pitch": 12, "distance": 5.5}
    ],
    "door": {
        "columns": 3, "rows": 2,
        "pieces": [
            {"at": [1, 0], "shape": "T", "stone": 3, "canRotate": false},
            {"at": [1, 1], "shape": "T", "rotation": 180},
            {"at": [0, 1], "shape": "Corner", "rotation": 90},
            {"at": [0, 0], "shape": "Corner"},
            {"at": [2, 1], "shape": "Corner", "rotation": 180},
            {"at": [2, 0], "shape": "Corner"}
        ]
    }
})";

constexpr const char* kNext = R"({
    "floor": {"rows": ["000"]},
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}]
})";

// The channels of the stone's left loop in the order its power reaches them:
// the splitting T's left arm, the upper corner's three, the lower corner's
// three, the stone's own left arm.
struct LoopChannel {
    const char* piece;
    int channel;
};
constexpr LoopChannel kLeftLoop[] = {{"1,1", 1}, {"0,1", 0}, {"0,1", 1}, {"0,1", 2},
                                     {"0,0", 0}, {"0,0", 1}, {"0,0", 2}, {"1,0", 2}};

class DoorTest : public EngineTest {
  protected:
    DoorTest() {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        LevelRegistry& levels = engine.System<LevelRegistry>();
        levels.AddFile(folder.Write("Level9_1.json", kLock));
        levels.AddFile(folder.Write("Level9_2.json", kNext));
        engine.scenes().Register("Menu", 1, [](std::string&) { return true; });
        game = &CreateGlobalServices();
    }
    ~DoorTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    // The lock level, entered fresh (0) or at the door (2); built and awake,
    // not started.
    void Load(int checkpoint) {
        game->CurrentCheckpoint = checkpoint;
        ASSERT_TRUE(engine.scenes().LoadNow("Level9_1")) << engine.scenes().lastError();
        door = engine.FindObjectOfType<Door>(true);
        ASSERT_TRUE(door);
    }
    // Entered at the door, past the half second after which clicks turn pieces.
    void EnterAtDoor() {
        Load(2);
        Run(0.6);
    }

    DoorPiece& Piece(const std::string& id) {
        for (const Ref<DoorPiece>& piece : door->doorPieces)
            if (piece && piece->gameObject().name() == "Piece " + id) return *piece;
        ADD_FAILURE() << "no piece " << id;
        return *door->doorPieces.front();
    }
    bool Full(const LoopChannel& step) {
        return Piece(step.piece).ChosenPiece().channels[step.channel].fullPower;
    }
    std::vector<bool> Lit(const std::string& id) {
        std::vector<bool> lit;
        for (const Channel& channel : Piece(id).ChosenPiece().channels) lit.push_back(channel.fullPower);
        return lit;
    }

    // A click on a piece's face as a player makes it: the left button turns it
    // forward, the right one back.
    void Click(const std::string& id, MouseButton button = MouseButton::Left) {
        const glm::vec3 screen =
            Camera::main()->WorldToScreenPoint(Piece(id).gameObject().TransformPoint({0, 0.15f, 0}));
        hands.MoveMouse({screen.x, screen.y});
        EngineTest::Step();
        hands.PressMouseButton(button);
        EngineTest::Step();
        hands.ReleaseMouseButton(button);
        EngineTest::Step();
    }
    // Solves the lock: the last corner turned into place.
    void Solve() {
        Click("2,0");
        ASSERT_TRUE(RunUntil([&] { return door && door->doorState == Door::DoorStates::Solved; }, 3));
    }
    std::string Scene() { return engine.scenes().activeScene(); }

    TempDataFolder data;
    TempFolder folder;
    GameManager* game = nullptr;
    Door* door = nullptr;
    ScriptedInput hands{engine.System<InputSystem>()};
};

TEST_F(DoorTest, TheStonesPowerFillsChannelByChannelAndTheLockOpensOnItsLastTurn) {
    Load(2);
    door->doorPieces.insert(door->doorPieces.begin(), Ref<DoorPiece>());  // an empty entry is skipped
    EngineTest::Step();
    EXPECT_EQ(door->doorState, Door::DoorStates::Active);
    EXPECT_EQ(door->powerCount, 1);

    // The left loop fills one channel after another, each 0.1 s after the one before.
    std::vector<double> filled(std::size(kLeftLoop), -1);
    for (double t = 0; t < 2; t += kFrame) {
        for (size_t i = 0; i < std::size(kLeftLoop); ++i)
            if (filled[i] < 0 && Full(kLeftLoop[i])) filled[i] = t;
        EngineTest::Step();
    }
    for (size_t i = 1; i < std::size(kLeftLoop); ++i) {
        ASSERT_GE(filled[i], 0) << kLeftLoop[i].piece << " channel " << kLeftLoop[i].channel;
        EXPECT_NEAR(filled[i] - filled[i - 1], 0.1, 0.02)
            << kLeftLoop[i].piece << " channel " << kLeftLoop[i].channel;
    }
    // One stone feeds both arms of the splitting T, and the colour is the stone's.
    EXPECT_EQ(Lit("1,1"), (std::vector<bool>{true, true, true}));
    for (const Channel& channel : Piece("1,1").ChosenPiece().channels) EXPECT_EQ(channel.targetStoneColor, 3);
    EXPECT_EQ(Lit("1,0"), (std::vector<bool>{true, false, true})) << "the right arm still waits";
    EXPECT_EQ(door->doorState, Door::DoorStates::Active);

    Solve();
    EXPECT_EQ(door->movesToSolve, 1);
    AudioManager::Song* song = AudioManager::Instance()->CurrentSong();
    ASSERT_TRUE(song);
    EXPECT_EQ(song->songEvent.GetParameter(AudioManager::kEnding), 2);
    EXPECT_TRUE(song->completed);
    EXPECT_TRUE(Piece("1,0").fullPower);
    EXPECT_EQ(PlayerManager::Instance()->inputMode, PlayerManager::InputModes::justBreakables);
    const LevelManager::Level* level = LevelManager::Instance()->CurrentLevel();
    ASSERT_TRUE(level);
    ASSERT_GE(level->bestTime.size(), 2u);
    EXPECT_NEAR(level->bestTime[1], door->timeToSolve, 1e-4)
        << "the lock's stage is the door checkpoint's index";
    EXPECT_EQ(level->bestMoveCount[1], 1);
}

TEST_F(DoorTest, TurningALitPieceEmptiesTheChannelsBeyondItAndTurningItBackRefillsThem) {
    EnterAtDoor();
    Run(1.5);
    ASSERT_TRUE(Full(std::end(kLeftLoop)[-1]));
    Click("0,1");
    EXPECT_EQ(Lit("0,1"), (std::vector<bool>{false, false, false}))
        << "a turning piece cuts its paths at once";
    ASSERT_TRUE(RunUntil([&] { return !Full(std::end(kLeftLoop)[-1]); }, 0.2))
        << "the stone's left arm empties within a few frames";
    EXPECT_EQ(Lit("0,0"), (std::vector<bool>{false, false, false}));
    Run(0.6);
    EXPECT_EQ(Lit("0,0"), (std::vector<bool>{false, false, false}))
        << "turned away, the corner breaks the loop";

    Click("0,1", MouseButton::Right);
    EXPECT_EQ(door->movesToSolve, 2) << "each turn counts, either way";
    ASSERT_TRUE(RunUntil([&] { return Full(kLeftLoop[1]); }, 1)) << "back in place, it fills again";
    EXPECT_FALSE(Full(std::end(kLeftLoop)[-1])) << "channel by channel, not at once";
    EXPECT_TRUE(RunUntil([&] { return Full(std::end(kLeftLoop)[-1]); }, 1));
}

TEST_F(DoorTest, ThePartyOnThePadsLightsTheirGlowsAndOpensTheDoor) {
    Load(0);
    Run(7);  // the opening move, and taps allowed
    PlayerManager& party = *PlayerManager::Instance();
    ObjectPooler& glows = *CameraUI::Instance()->doorGlows;
    const auto shown = [&glows] {
        int count = 0;
        for (const Ref<GameObject>& glow : glows.pooledObjects) count += glow && glow->activeSelf();
        return count;
    };
    const char* pads[] = {"0,1", "1,1", "2,1"};
    for (int n = 1; n <= 3; ++n) {
        party.SwitchPlayer(n, true, true);
        Run(0.5);
        Waypoint* pad = nullptr;
        for (const Ref<Waypoint>& tile : CheckpointManager::Instance()->checkpoints[1]->waypoints)
            if (tile->gameObject().name() == pads[n - 1]) pad = tile.get();
        ASSERT_TRUE(pad);
        party.GetPlayer(n)->PathRequest(pad, true);
        ASSERT_TRUE(
            RunUntil([&] { return party.playersMoving == 0 && party.GetPlayer(n)->thePath.empty(); }));
        EXPECT_EQ(shown(), n) << "a glow over each pressed pad's line";
        auto* doorPad = dynamic_cast<GroundButtonDoor*>(pad->globals->myButton.get());
        ASSERT_TRUE(doorPad && doorPad->myFollowObject);
        EXPECT_EQ(doorPad->myFollowObject->GetComponent<UIFollowObject>()->FollowObject(),
                  &doorPad->innerLine->gameObject());
    }
    EXPECT_EQ(game->CurrentCheckpoint, 2) << "the last arrival opens the door";
    EXPECT_EQ(door->doorState, Door::DoorStates::Active);
    EXPECT_TRUE(door->innerDoor->activeSelf());
    EXPECT_GT(LevelManager::Instance()->CurrentLevel()->bestTime[0], 0) << "the section's time is stored";
    EXPECT_EQ(party.inputMode, PlayerManager::InputModes::justBreakables) << "no taps while it opens";
    AudioManager::Song* song = AudioManager::Instance()->CurrentSong();
    ASSERT_TRUE(song) << "the level's song plays";
    EXPECT_EQ(song->songEvent.GetParameter(AudioManager::kEnding), 1) << "the song's ending begins";
    ASSERT_TRUE(RunUntil([&] { return party.inputMode == PlayerManager::InputModes::door; }, 8));
    EXPECT_EQ(CheckpointManager::Instance()->checkpoints[1]->checkpointState,
              Checkpoint::CheckpointStates::complete);
    EXPECT_EQ(door->doorAnim->GetCurrentStateInfo(0).name, "Opened");
    EXPECT_TRUE(RunUntil([&] { return shown() == 0; }, 1)) << "the pads go dark and their glows fade";
}

TEST_F(DoorTest, ALevelEnteredAtItsDoorStartsWithTheDoorOpenAndThePuzzleActive) {
    struct Case {
        int checkpoint;
        Door::DoorStates state;
        const char* animation;
        bool lockShown;
    };
    const Case cases[] = {{0, Door::DoorStates::Passive, "Closed", false},
                          {2, Door::DoorStates::Active, "Opened", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkpoint);
        Load(c.checkpoint);
        Run(0.6);
        EXPECT_EQ(door->doorState, c.state);
        EXPECT_EQ(door->doorAnim->GetCurrentStateInfo(0).name, c.animation);
        EXPECT_EQ(door->innerDoor->activeSelf(), c.lockShown);
        EXPECT_NEAR(Piece("2,0").currentLerpRotation.y, 0, 1e-4) << "every piece at its start turn";
        EXPECT_EQ(PlayerManager::Instance()->inputMode == PlayerManager::InputModes::door, c.lockShown);
    }
}

TEST_F(DoorTest, TheLampsOnTheDoorsFrameLightOneAfterAnotherAsTheLockOpens) {
    EnterAtDoor();
    Run(1.5);
    const DoorCelebration* celebration = door->innerDoor->GetComponent<DoorCelebration>();
    ASSERT_TRUE(celebration && celebration->lamps);
    const auto lit = [&] { return celebration->LampsSummary()["lit"].get<int>(); };
    EXPECT_EQ(celebration->LampsSummary()["lamps"], 7);
    EXPECT_EQ(lit(), 0) << "dark while the lock is played";

    Solve();
    ASSERT_TRUE(RunUntil([&] { return door->doorAnim->GetCurrentStateInfo(0).IsName("Unlocking"); }, 5));
    // One lamp more every 0.15 s, the first 0.35 s after the unlocking starts
    // (looked at between the lamps' turns).
    std::vector<int> counts;
    Run(0.1);
    for (int step = 0; step < 8; ++step) {
        counts.push_back(lit());
        Run(0.15);
    }
    EXPECT_EQ(counts, (std::vector<int>{0, 0, 1, 2, 3, 4, 5, 6}));
    Run(0.15);
    EXPECT_EQ(lit(), 7);
}

// Lit, the lamps flicker, each from a point of its own: lamps lit a moment
// apart would otherwise beat in step, a fixed moment apart.
TEST_F(DoorTest, TheLitLampsFlickerOutOfStep) {
    EnterAtDoor();
    Run(1.5);
    Solve();
    const DoorCelebration* celebration = door->innerDoor->GetComponent<DoorCelebration>();
    ASSERT_TRUE(celebration && celebration->lamps);
    ASSERT_TRUE(RunUntil([&] { return celebration->LampsSummary()["lit"] == 7; }, 5));
    Run(0.1);
    const std::vector<float> flicker = celebration->LampsSummary()["flicker"];
    ASSERT_EQ(flicker.size(), 7u);
    // In step, each lamp lit 0.15 s after the one before would stand 0.15 s
    // of its 1.6 s pass behind it.
    int inStep = 0;
    for (size_t i = 1; i < flicker.size(); ++i) {
        const float behind = flicker[i - 1] - flicker[i];
        inStep += std::abs(behind - std::round(behind) - 0.15f / 1.6f) < 0.02f ? 1 : 0;
    }
    EXPECT_LT(inStep, 3) << celebration->LampsSummary().dump();
    for (int i = 0; i < celebration->lamps->childCount(); ++i) {
        const ShapePose* pose = celebration->lamps->GetChild(i)->GetComponent<ShapePose>();
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->poseName(), "Lit");
        EXPECT_EQ(pose->state(), "Cycle");
    }
}

TEST_F(DoorTest, UndoAtTheDoorLeavesTheLockAndTheCharactersAlone) {
    EnterAtDoor();
    Run(1.5);
    const std::vector<bool> lit = Lit("1,0");
    PlayerManager& party = *PlayerManager::Instance();
    std::vector<const Waypoint*> tiles;
    for (int n = 1; n <= 3; ++n) tiles.push_back(party.GetPlayer(n)->currentWaypoint.get());

    ASSERT_TRUE(hands.TapAction("UICancel"));
    EngineTest::Step();
    CameraUI::Instance()->LoadRestorePoint();  // the pocket menu's undo button
    Run(0.5);
    EXPECT_EQ(door->movesToSolve, 0);
    EXPECT_EQ(door->doorState, Door::DoorStates::Active);
    EXPECT_EQ(Lit("1,0"), lit);
    for (const Ref<DoorPiece>& piece : door->doorPieces)
        EXPECT_FALSE(piece->Rotating()) << piece->gameObject().name();
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(party.GetPlayer(n)->currentWaypoint.get(), tiles[n - 1]);
}

TEST_F(DoorTest, TheLevelPopUpLeavesTheLevelForTheNextOneTheMainMenuOrTheLevelAgain) {
    struct Case {
        const char* way;
        std::function<void()> leave;
        const char* scene;
    };
    const Case cases[] = {
        {"the solved lock", [this] { Solve(); }, "Level9_2"},
        {"the main-menu button", [] { CameraUI::Instance()->FadeAndLoadMainMenu(); }, "Menu"},
        {"the restart button", [] { CameraUI::Instance()->FadeAndRestartCheckpoint(); }, "Level9_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        EnterAtDoor();
        const Ref<Door> before = door;
        c.leave();
        ASSERT_TRUE(RunUntil([&] { return Scene() == c.scene && !before; }, 8)) << Scene();
    }
    EXPECT_TRUE(LevelManager::Instance()->GetLevel(9, 1)->complete);
}

TEST_F(DoorTest, ABoothBelowItsLevelCapAsksBeforeTheNextLevel) {
    EnterAtDoor();
    game->gameMode = GameModes::Exhibitor;
    Solve();
    Run(6);
    EXPECT_EQ(Scene(), "Level9_1") << "the pop-up waits for an answer";
    EXPECT_EQ(CameraUI::Instance()->demoPopUp->GetCurrentStateInfo(0).name, "ConfirmNext");
    CameraUI::Instance()->Demo_YesPressed();
    EXPECT_TRUE(RunUntil([&] { return Scene() == "Level9_2"; }, 2));
}

}  // namespace
}  // namespace trio::test
