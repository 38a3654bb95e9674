// The small mechanisms played in a level built from its file, with the game's
// content and services: pots and their collectables, collapsing bridges and
// undo, laser platforms and beams in their characters' colours, ladder
// middles, and the arrows of a boost-chain hint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/render/Application.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveFile.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/UIMessage.h"
#include "look/ShapePose.h"
#include "look/SmallMechanismLooks.h"
#include "mechanisms/BoostChainArrow.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "mechanisms/CollapseBridge.h"
#include "mechanisms/LadderMiddle.h"
#include "mechanisms/LaserPlatform.h"
#include "services/AchievementManager.h"
#include "services/ColorManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A numbered level (so the progress store keeps its collectables): a floor
// with a two-level ladder up to a plateau (its middle tappable), a gap crossed
// by a collapsing bridge in the near row and by green's laser bridge in the
// next, blue's laser bridge off the east side, two pots on the plateau (one
// holding the level's collectable), and a section whose message carries a
// boost-chain hint of three arrows.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["222.00", "222.00", "000.00", "000.00"]},
    "tiles": [
        {"id": "bridge", "at": [3, 0, 0]},
        {"id": "glow", "at": [3, 0, 1], "kind": "LaserBridge", "playerSpecificTile": 1},
        {"id": "sky", "at": [6, 0, 1], "kind": "LaserBridge", "playerSpecificTile": 2}
    ],
    "ladders": [["0,1", "0,2"]],
    "ladderMiddles": [{"id": "rungs", "ladder": 0}],
    "bridges": [{"tile": "bridge", "ends": ["2,0", "4,0"]}],
    "pots": [
        {"id": "jar", "at": [2, 2, 2], "hasCollectable": true, "ID": 0,
         "triggersAchievement": true, "achievement": "AllAboard", "collectionDelay": 0.5},
        {"id": "vase", "at": [1, 2, 2]}
    ],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "5,0"]},
        {"mode": "basic", "tiles": ["0,3", "1,3", "2,3"],
         "messages": [{"messageType": "Hint", "messageKey": "Stack", "canMovePlayersWhileActive": true,
                       "arrows": [{"tile": "2,1", "playerRequired": [3]},
                                  {"tile": "1,1", "playerRequired": [3, 2]},
                                  {"tile": "1,1", "playerRequired": [2]}]}]}
    ],
    "cameras": [{"at": [3, 0.5, 1.5], "distance": 14}, {"at": [3, 0.5, 1.5], "distance": 14}]
})";

constexpr const char* kSmash = "event:/SFX/InGame/Pot Smash";
constexpr const char* kShine = "event:/SFX/InGame/Collectable Shine";

class SmallMechanismTest : public EngineTest {
  protected:
    SmallMechanismTest() : script(engine.System<InputSystem>()) {
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        engine.System<LevelRegistry>().AddFile(folder.Write("Level1_2.json", kLevel));
        game = &CreateGlobalServices();
        game->gameState = GameStates::InGame;
    }
    ~SmallMechanismTest() override {
        Layers::Reset();
        Application::ResetHeadless();
    }

    // The level from its start, its opening camera move over and taps open.
    void Play() {
        ASSERT_TRUE(engine.scenes().LoadNow("Level1_2")) << engine.scenes().lastError();
        Run(7.0);
    }

    template <class T>
    T& Named(const std::string& name) {
        for (T* component : engine.FindObjectsOfType<T>(true))
            if (component->gameObject().name() == name) return *component;
        ADD_FAILURE() << "no " << name;
        return *engine.FindObjectOfType<T>(true);
    }
    Waypoint& Tile(const std::string& id) {
        return *Named<WaypointGlobals>(id).gameObject().GetComponent<Waypoint>();
    }
    Player& Character(int n) { return *PlayerManager::Instance()->player[static_cast<size_t>(n)]; }

    // Character n selected and sent to the tile, and the walk played out.
    void Walk(int n, const std::string& tile) {
        PlayerManager::Instance()->SwitchPlayer(n, true, true);
        Run(0.5);
        Character(n).PathRequest(&Tile(tile), true);
        Run(4.0);
    }
    // A click where the point shows on the screen, through the input dispatcher.
    void Click(const glm::vec3& world) {
        const glm::vec3 screen = Camera::main()->WorldToScreenPoint(world);
        script.MoveMouse({screen.x, screen.y});
        Step();
        script.PressMouseButton(MouseButton::Left);
        Step();
        script.ReleaseMouseButton(MouseButton::Left);
        Step();
    }
    void TapPot(const std::string& id) {
        Click(Named<Breakable>(id).gameObject().position() + glm::vec3(0, 0.25f, 0));
    }

    // The sound events started since the last call.
    std::vector<std::string> Started() {
        AudioSystem& audio = engine.System<AudioSystem>();
        std::vector<std::string> paths;
        for (const AudioLogEntry& entry : audio.eventLog())
            if (entry.kind == AudioLogEntry::Kind::Start) paths.push_back(entry.path);
        audio.ClearEventLog();
        return paths;
    }
    static bool Has(const std::vector<std::string>& paths, const std::string& path) {
        return std::find(paths.begin(), paths.end(), path) != paths.end();
    }

    TempDataFolder data;
    TempFolder folder;
    ScriptedInput script;
    GameManager* game = nullptr;
};

// Broken in one play and again in the next: the collectable is counted and
// saved once; the second smash finds it found already and plays no shine.
TEST_F(SmallMechanismTest, APotBrokenTwiceCountsItsCollectableOnce) {
    LevelManager& progress = *LevelManager::Instance();
    ASSERT_NE(progress.GetLevel(1, 2), nullptr);
    ASSERT_EQ(progress.GetLevel(1, 2)->collectablesFound.size(), 1u)
        << "the level's pots hold one collectable";
    AchievementManager& achievements = *AchievementManager::Instance();

    Play();
    ASSERT_EQ(progress.CurrentLevel()->collectablesFound, std::vector<bool>({false}));
    Started();
    TapPot("jar");
    Breakable& jar = Named<Breakable>("jar");
    EXPECT_TRUE(jar.Broken());
    const std::vector<std::string> first = Started();
    EXPECT_TRUE(Has(first, kSmash) && Has(first, kShine));
    EXPECT_EQ(progress.CurrentLevel()->collectablesFound, std::vector<bool>({true}));
    EXPECT_EQ(progress.collectablesFound, 1);
    EXPECT_TRUE(jar.particles->activeSelf()) << "the collectable sparkles";
    EXPECT_FALSE(jar.normalObject->activeSelf());
    EXPECT_TRUE(jar.smashedObject->activeSelf());
    EXPECT_TRUE(achievements.AchievementUnlocked(static_cast<int>(AchievementTypes::AllAboard)))
        << "the pot's own achievement";
    EXPECT_EQ(achievements.AchievementUnlocked(static_cast<int>(AchievementTypes::Scavenger)),
              progress.collectablesInGame == 1)
        << "unlocked by the game's last collectable, and the other levels' are still hidden";
    SaveFile::LoadResult saved = SaveFile::Load(DataFolder::Current());
    ASSERT_EQ(saved.state, SaveFile::State::Loaded);
    ASSERT_TRUE(saved.data.WorldList[0] && saved.data.WorldList[0]->LevelList[1]);
    EXPECT_EQ(saved.data.WorldList[0]->LevelList[1]->collectablesFound, std::vector<bool>({true}));

    TapPot("jar");
    EXPECT_FALSE(Has(Started(), kSmash)) << "a broken pot's collider is off: the tap passes through";

    Play();
    Started();
    TapPot("jar");
    EXPECT_TRUE(Named<Breakable>("jar").Broken());
    const std::vector<std::string> again = Started();
    EXPECT_TRUE(Has(again, kSmash));
    EXPECT_FALSE(Has(again, kShine)) << "found in the play before";
    EXPECT_FALSE(Named<Breakable>("jar").particles->activeSelf());
    EXPECT_EQ(progress.collectablesFound, 1);

    TapPot("vase");
    EXPECT_TRUE(Named<Breakable>("vase").Broken()) << "a pot without a collectable breaks alike";
    EXPECT_EQ(progress.collectablesFound, 1);
}

// Crossed from either end, the bridge drops the side the character came from
// and sends one left standing on it on to the end ahead; undo brings the
// character back but not the bridge.
TEST_F(SmallMechanismTest, ABridgeCollapsesUnderTheFirstToCrossAndStaysDownOnUndo) {
    struct Case {
        int character;
        const char* from;
        const char* to;          // where the walk goes
        const char* stopTarget;  // and where the character ends: the bridge's end ahead
        const char*
            collapsed;  // the animation's state once the trigger ("CollapseR" or "CollapseL") has played
    };
    const Case cases[] = {
        {2, "1,0", "4,0", "4,0", "CollapsedR"},
        {3, "5,0", "2,0", "2,0", "CollapsedL"},
        {2, "1,0", "bridge", "4,0", "CollapsedR"},
    };
    for (const Case& c : cases) {
        Play();
        Walk(c.character, c.to);
        CollapseBridge& bridge = Named<CollapseBridge>("bridge bridge");
        Waypoint& tile = Tile("bridge");
        EXPECT_TRUE(tile.activated) << c.to;
        EXPECT_FALSE(tile.globals->walkable) << c.to;
        EXPECT_EQ(tile.globals->playerUsing, 0) << c.to;
        EXPECT_EQ(bridge.stopTarget.get(), &Tile(c.stopTarget)) << c.to;
        EXPECT_EQ(Character(c.character).currentWaypoint.get(), &Tile(c.stopTarget)) << c.to;
        EXPECT_EQ(tile.activatedAnimator->GetCurrentStateInfo(0).name, c.collapsed) << c.to;
        const ShapePose* deck = tile.gameObject().GetComponentInChildren<ShapePose>();
        ASSERT_TRUE(deck) << "the bridge is drawn falling";
        EXPECT_EQ(deck->poseName(), "Collapsed") << c.to;

        CameraUI::Instance()->LoadRestorePoint();
        Run(0.5);
        EXPECT_EQ(Character(c.character).currentWaypoint.get(), &Tile(c.from)) << c.to;
        EXPECT_TRUE(tile.activated) << "a bridge collapses once a level";
        EXPECT_FALSE(tile.globals->walkable) << c.to;
        Walk(c.character, c.to);
        EXPECT_EQ(Character(c.character).currentWaypoint.get(), &Tile(c.from)) << "no way across any more";
    }
}

// Each platform and beam shows its own character's primary colour, the line
// round a platform at 0.8 and 0.65 alpha, a beam fading out at both ends; its
// colourers take the platform's character; a profile changed on the
// colour-blind page shows at once, and not before.
TEST_F(SmallMechanismTest, LasersTakeTheirCharactersColours) {
    Play();
    ColorManager& colors = *ColorManager::Instance();
    for (const char* id : {"glow", "sky"}) {
        LaserPlatform& platform = *Tile(id).gameObject().GetComponent<LaserPlatform>();
        const int player = platform.globals->playerSpecificTile;
        const Color primary = ColorManager::ProfileOf(player)->primary;
        ASSERT_TRUE(platform.rend) << id;
        const Gradient& line = platform.rend->colorGradient();
        ASSERT_EQ(line.colorKeys().size(), 1u) << id;
        EXPECT_EQ(line.colorKeys()[0].color, primary) << id;
        ASSERT_EQ(line.alphaKeys().size(), 3u) << id;
        EXPECT_FLOAT_EQ(line.alphaKeys()[0].alpha, 0.8f);
        EXPECT_FLOAT_EQ(line.alphaKeys()[1].alpha, 0.65f);
        EXPECT_FLOAT_EQ(line.alphaKeys()[2].alpha, 0.8f);
        ASSERT_FALSE(platform.changeVertexColors.empty()) << id;
        for (const Ref<ChangeVertexColors>& colourer : platform.changeVertexColors)
            EXPECT_EQ(colourer->Player, player) << id;

        LaserBridge& beam = Named<LaserBridge>(std::string(id) + " beam");
        EXPECT_EQ(beam.player, player) << id;
        ASSERT_TRUE(beam.rend) << id;
        EXPECT_EQ(beam.rend->colorGradient().Evaluate(0.5f), primary) << id;
        EXPECT_FLOAT_EQ(beam.rend->colorGradient().Evaluate(0).a, 0) << id;
        EXPECT_FLOAT_EQ(beam.rend->colorGradient().Evaluate(1).a, 0) << id;
        EXPECT_GT(beam.rend->GetPosition(1).z, 0) << "the beam runs out along the bridge";
    }

    const Color red{0.9f, 0.1f, 0.1f, 1};
    colors.playerColors[1]->colorProfiles[0].primary = red;
    LaserPlatform& glow = *Tile("glow").gameObject().GetComponent<LaserPlatform>();
    LaserBridge& beam = Named<LaserBridge>("glow beam");
    Step();
    EXPECT_NE(glow.rend->colorGradient().colorKeys()[0].color, red)
        << "repainted only on the colour-blind page";
    CameraUI::Instance()->ChangeUIState(static_cast<int>(CameraUI::UIStates::colorBlind));
    Step();
    EXPECT_EQ(glow.rend->colorGradient().colorKeys()[0].color, red);
    EXPECT_EQ(beam.rend->colorGradient().Evaluate(0.5f), red);
}

// A laser bridge opens while its character is selected and takes only that character.
TEST_F(SmallMechanismTest, ALaserBridgeOpensForItsCharacterAlone) {
    Play();
    LaserPlatform& glow = *Tile("glow").gameObject().GetComponent<LaserPlatform>();
    PlayerManager::Instance()->SwitchPlayer(1, true, true);
    Run(0.5);
    EXPECT_TRUE(glow.activated);
    EXPECT_FLOAT_EQ(glow.particles->rateOverTime, 0) << "no sparkles while open";
    Walk(1, "4,1");
    EXPECT_EQ(Character(1).currentWaypoint.get(), &Tile("4,1"));
    PlayerManager::Instance()->SwitchPlayer(2, true, true);
    Run(0.5);
    EXPECT_FALSE(glow.activated);
    EXPECT_FLOAT_EQ(glow.particles->rateOverTime, 5);
    Run(0.5);
    EXPECT_EQ(glow.gameObject().GetComponentInChildren<ShapePose>()->poseName(), "Closed");
}

TEST_F(SmallMechanismTest, ALadderMiddleSendsUpFromTheFootsHeightAndDownFromAnyOther) {
    Play();
    const LadderMiddle& rungs = Named<LadderMiddle>("rungs");
    struct Case {
        float height;
        const char* sends;
    };
    for (const Case& c : {Case{0, "0,2"}, Case{0.5f, "0,2"}, Case{0.51f, "0,1"}, Case{2, "0,1"}}) {
        const Waypoint* target = rungs.GetTargetWaypoint(c.height);
        ASSERT_TRUE(target) << c.height;
        EXPECT_EQ(target->globals.get(), Tile(c.sends).globals.get()) << c.height;
    }
    EXPECT_TRUE(rungs.upperWaypoint->Is(Waypoint::TileType::LadderTop)) << "a tap climbs the ladder itself";
    EXPECT_FALSE(Tile("rungs").globals->walkable) << "no path stands on a ladder middle";
}

// The arrows of a hint chain, shown with their message: each names the
// character that should stand on its tile (the one there, or the selected one
// among those allowed), the next step's arrow is the target, and an arrow left
// only the character that completed the step before it can never be completed.
TEST_F(SmallMechanismTest, BoostChainArrowsFollowTheChain) {
    Play();
    UIMessage& message = *engine.FindObjectOfType<UIMessage>(true);
    ASSERT_EQ(message.boostChainArrows.size(), 3u);
    BoostChainArrow& first = *message.boostChainArrows[0];
    BoostChainArrow& second = *message.boostChainArrows[1];
    BoostChainArrow& third = *message.boostChainArrows[2];
    EXPECT_FALSE(first.gameObject().activeSelf()) << "hidden until its message shows";
    EXPECT_EQ(second.previousArrow.get(), &first);

    PlayerManager::Instance()->SwitchPlayer(2, true, true);
    message.SetOnScreen(true);
    Run(0.5);
    EXPECT_TRUE(first.gameObject().activeSelf());
    EXPECT_EQ(first.CurrentPlayerColor, 3);
    EXPECT_TRUE(first.anim->GetBool("Target")) << "the chain's first step";
    EXPECT_EQ(second.allowablePlayers, std::vector<int>({2})) << "orange is the first arrow's";
    EXPECT_EQ(second.CurrentPlayerColor, 2);
    EXPECT_FALSE(second.anim->GetBool("Target"));
    EXPECT_EQ(third.allowablePlayers, std::vector<int>{});
    EXPECT_EQ(third.CurrentPlayerColor, 0);
    Color shown = ColorManager::ProfileOf(3)->accent;
    shown.a = first.alpha;
    EXPECT_EQ(first.lines.front()->startColor(), shown) << "in orange's accent colour";
    EXPECT_EQ(third.lines.front()->startColor().r, third.startingColor.r) << "no character: its own colour";

    Walk(3, "2,1");
    EXPECT_TRUE(first.complete);
    EXPECT_FALSE(first.anim->GetBool("Target"));
    EXPECT_TRUE(second.anim->GetBool("Target")) << "the next step";
    Walk(2, "1,1");
    EXPECT_TRUE(second.complete);
    EXPECT_FALSE(third.complete) << "blue completed the step before; none is left for this one";

    message.SetOnScreen(false);
    Run(1.0);
    EXPECT_FALSE(first.gameObject().activeSelf()) << "dismissed, the arrows turn off";
    EXPECT_FALSE(third.gameObject().activeSelf());
}

// What the level's small mechanisms look like: each has its own look instead
// of a plain tile's, wired to what moves it.
TEST_F(SmallMechanismTest, TheMechanismsAreDrawnAndMoveAsTheyChange) {
    Play();
    auto shapeOf = [](const GameObject* object) {
        const MeshRenderer* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
        return renderer ? renderer->shape().name : std::string();
    };
    LaserPlatform& glow = *Tile("glow").gameObject().GetComponent<LaserPlatform>();
    const GameObject* light = glow.gameObject().Find("Look");
    EXPECT_EQ(shapeOf(light), "LaserSlab");
    EXPECT_TRUE(light->GetComponent<ShapePose>())
        << "the light opens and closes with the platform's animation";
    EXPECT_EQ(&glow.rend->gameObject(), light->Find("Outline"));
    EXPECT_EQ(&glow.particles->gameObject(), light->Find("Sparkles"));
    EXPECT_TRUE(Named<LaserBridge>("glow beam").gameObject().GetComponent<LineRenderer>());
    EXPECT_EQ(shapeOf(Tile("bridge").gameObject().Find("Look")), "CollapseBridge");
    const GameObject* chevron = Tile("rungs").gameObject().Find("Look");
    EXPECT_EQ(shapeOf(chevron), "LadderMiddle");
    EXPECT_EQ(shapeOf(Named<Breakable>("jar").normalObject->Find("Look")), "Pot");
    EXPECT_EQ(shapeOf(Named<Breakable>("jar").smashedObject->Find("Look")), "PotShards");
    EXPECT_EQ(shapeOf(Named<Breakable>("jar").particles->Find("Look")), "Collectable");
    const BoostChainArrow& arrow = *engine.FindObjectOfType<UIMessage>(true)->boostChainArrows[0];
    EXPECT_EQ(arrow.lines.size(), 2u) << "a shaft and a head";

    const LadderMiddleHint& hint = *chevron->GetComponent<LadderMiddleHint>();
    Walk(2, "0,1");
    EXPECT_TRUE(hint.up()) << "at the foot's height a tap climbs";
    Walk(2, "0,2");
    EXPECT_FALSE(hint.up()) << "and from the top it goes down";
}

}  // namespace
}  // namespace trio::test
