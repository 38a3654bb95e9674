// The look a level is dressed in as it loads, headless as in the window: the
// board's meshes, the characters' colours and poses, and the pads painted in
// the characters' colours.
#include <gtest/gtest.h>

#include <set>

#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/physics/Layers.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderModel.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "flow/GameManager.h"
#include "look/DioramaShapes.h"
#include "look/DoorLook.h"
#include "look/LevelDressing.h"
#include "look/ShapePose.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Door.h"
#include "mechanisms/GroundButton.h"
#include "mechanisms/Rune.h"
#include "services/ColorManager.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

// A floor with a ledge under an overhang, a ladder, a portal pair and two
// sections with a camera position each.
constexpr const char* kLevel = R"({
    "title": "Overhang",
    "floor": {"rows": ["2222", "0000", "0000"]},
    "tiles": [{"id": "over", "at": [0, 3, 0]}],
    "ladders": [["1,1", "1,2"]],
    "portals": [["3,0", "3,1"]],
    "checkpoints": [
        {"tiles": ["0,1", "1,0", "2,0"]},
        {"mode": "basic", "tiles": ["1,2", "2,2", "3,2"]}
    ],
    "cameras": [{"at": [1, 0, 0], "distance": 6}, {"at": [1.5, 1, 1], "distance": 14}]
})";

// Each test gets its own engine, global services, temporary folders and headless screen. The small
// Overhang level is registered but not loaded, so a test decides itself when loading, and with it
// the dressing, takes place.
class LevelDressingTest : public EngineTest {
  protected:
    // The order counts: the screen is set up and the game content loaded before the services are
    // created, and the level file is added last, to a registry that already belongs to the engine.
    // A level is later loaded by its file name without the extension; Gate.json has no title and
    // is still found as "Gate".
    LevelDressingTest() {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        engine.System<LevelRegistry>().AddFile(folder.Write("Overhang.json", kLevel));
    }
    // Layers and Screen are set through static calls and not through the fixture's members, so
    // they are put back here to keep one test's settings from reaching the next.
    ~LevelDressingTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    // The shape each object of the scene is drawn with, by the path of the object it dresses.
    static const MeshRenderer* LookOf(const GameObject& object) {
        // Returns null both when there is no "Look" child and when that child has no mesh
        // renderer, so callers assert the result before reading its shape.
        const GameObject* look = object.Find("Look");
        return look ? look->GetComponent<MeshRenderer>() : nullptr;
    }

    TempDataFolder data;
    // Not owned by the fixture; it points at the manager that CreateGlobalServices returned.
    GameManager* game = nullptr;
    // Holds the level files the tests write, and lasts as long as the fixture so that they are
    // still there when a level is loaded.
    TempFolder folder;
};

// Loading already dresses the level, so the explicit call is the second pass. Later tests rely on
// this: they add objects to a dressed level and call DressLevel again, which must dress the new
// ones without doubling the old.
TEST_F(LevelDressingTest, DressingGivesTheBoardItsLookOnce) {
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang")) << engine.scenes().lastError();
    const size_t drawn = RenderModel::Current().renderers().size();
    EXPECT_GT(drawn, 0u) << "the level is dressed as it loads";
    DressLevel();
    EXPECT_EQ(RenderModel::Current().renderers().size(), drawn) << "dressing twice adds nothing";

    // Every tile a block (a portal's own record its ring); the overhang's
    // column stops short of the ledge under it.
    for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>()) {
        const MeshRenderer* look = LookOf(tile->gameObject());
        ASSERT_TRUE(look) << tile->gameObject().name();
        if (tile->gameObject().name().ends_with(".portal")) {
            EXPECT_EQ(look->shape().name, shapes::kPortal);
            continue;
        }
        EXPECT_EQ(look->shape().name, shapes::kTile);
        const float y = tile->gameObject().position().y;
        // A tile's mesh hangs from its origin, so size.y is how far its column reaches down.
        // Ground tiles at 0 are 1 deep and ledge tiles at 2 are 3 deep, both ending at -1. The
        // tile at 3 is only 1.8 deep and ends at 1.2, leaving the floor tile below it free to walk
        // on.
        const float depth = look->shape().size.y;
        if (tile->gameObject().name() == "over")
            EXPECT_NEAR(depth, 3 - 1.2f, 1e-4f) << "head room above the floor tile under it";
        else
            EXPECT_NEAR(depth, y + 1, 1e-4f) << tile->gameObject().name() << " reaches the base";
    }
    // One ladder, two portals, the characters, their markers and shadows, the base.
    int ladders = 0, portals = 0, characters = 0, markers = 0, shadows = 0, bases = 0;
    for (Renderer* r : RenderModel::Current().renderers()) {
        // The render model may hold other kinds of renderer, which have no shape to count and are
        // passed over.
        const auto* mesh = dynamic_cast<MeshRenderer*>(r);
        if (!mesh) continue;
        const std::string& name = mesh->shape().name;
        // Each comparison yields 0 or 1, so a renderer adds to at most one of the counters. The
        // portals come to two because each end of the pair has its own ring.
        ladders += name == shapes::kLadder;
        portals += name == shapes::kPortal;
        characters += name == shapes::kCharacter;
        markers += name == shapes::kTapMarker;
        shadows += name == shapes::kShadow;
        bases += name == shapes::kBase;
    }
    EXPECT_EQ(ladders, 1);
    EXPECT_EQ(portals, 2);
    EXPECT_EQ(characters, 3);
    EXPECT_EQ(markers, 3);
    EXPECT_EQ(shadows, 3);
    EXPECT_EQ(bases, 1);
    // Each character's colour is its own.
    std::set<std::string> colours;
    for (Player* player : engine.FindObjectsOfType<Player>()) {
        const MeshRenderer* body = LookOf(*player->playerMovement);
        ASSERT_TRUE(body && body->sharedMaterial());
        // Colours go into the set as hex text, so two characters painted alike would collapse into
        // one entry and leave fewer than three.
        colours.insert(body->sharedMaterial()->color().ToHex());
    }
    EXPECT_EQ(colours.size(), 3u);
    // The ladder stands against the ledge's face, facing its foot.
    GameObject* ladder = engine.Find("Ladder");
    ASSERT_TRUE(ladder);
    // The ladder's foot is on the tile at z 1 and its top on the ledge at z 2. A tile reaches 0.5
    // from its middle, so the ledge's face is at 1.5; the ladder stands 0.06 in front of it and
    // looks back along -z.
    EXPECT_NEAR(ladder->position().z, 1.5f - 0.06f, 1e-4f);
    EXPECT_NEAR(ladder->forward().z, -1, 1e-4f);
}

// The pot and the rune are built by hand after the level has loaded, so nothing has dressed them
// until the explicit DressLevel call. Their references must be set before that call, because the
// dressing follows them to find what to dress.
TEST_F(LevelDressingTest, PotsAndRunesAreDressedWhereTheyBreakAndTurn) {
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang"));
    GameObject& pot = GameObject::Create("Pot");
    GameObject& whole = GameObject::Create("Whole", &pot);
    GameObject& smashed = GameObject::Create("Smashed", &pot);
    Breakable& breakable = pot.AddComponent<Breakable>();
    breakable.normalObject = &whole;
    breakable.smashedObject = &smashed;
    GameObject& rune = GameObject::Create("Rune");
    // The spinner sits two levels below the rune, under a frame, so the dressing has to reach the
    // turning part itself and cannot settle for the rune's direct child.
    GameObject& spinner = GameObject::Create("Spinner", &GameObject::Create("Frame", &rune));
    Rune& runeStone = rune.AddComponent<Rune>();
    DressLevel();
    struct Case {
        GameObject* object;
        const char* shape;
    };
    // The pot's two states get separate meshes, each hung on the object that stands for that
    // state, so swapping the objects when it breaks also swaps the look.
    const Case cases[] = {
        {&whole, shapes::kPot}, {&smashed, shapes::kPotShards}, {&spinner, shapes::kRuneStone}};
    for (const Case& c : cases) {
        const MeshRenderer* look = LookOf(*c.object);
        ASSERT_TRUE(look) << c.object->name();
        EXPECT_EQ(look->shape().name, c.shape) << c.object->name();
    }
    EXPECT_FALSE(LookOf(rune)) << "the rune's spinning part carries its look";
    // Checked before element 0 is read. The entry must be the component on the spinner's own look,
    // or the glow would paint a mesh other than the one shown.
    ASSERT_EQ(runeStone.colorChangers.size(), 1u) << "the rune paints its stone as it glows";
    EXPECT_EQ(&runeStone.colorChangers[0]->gameObject(), spinner.Find("Look"));
    EXPECT_TRUE(spinner.Find("Glyph"));
}

// A door of two pieces: an end cap holding a stone, and a corner.
constexpr const char* kGate = R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"]}
    ],
    "door": {
        "columns": 2, "rows": 1,
        "pieces": [{"at": [0, 0], "shape": "EndCap", "stone": 2}, {"at": [1, 0], "shape": "Corner"}]
    }
})";

TEST_F(LevelDressingTest, TheDoorsShellLockPiecesGroovesAndStoneAreDressed) {
    engine.System<LevelRegistry>().AddFile(folder.Write("Gate.json", kGate));
    ASSERT_TRUE(engine.scenes().LoadNow("Gate")) << engine.scenes().lastError();
    Door* door = engine.FindObjectOfType<Door>(true);
    ASSERT_TRUE(door);
    // Looks at the object itself and not at a "Look" child, unlike LookOf. A null object or one
    // without a renderer gives an empty name, so a missing part fails the comparison instead of
    // crashing the test.
    const auto shapeOf = [](const GameObject* object) {
        const MeshRenderer* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
        return renderer ? renderer->shape().name : std::string();
    };
    EXPECT_EQ(shapeOf(door->outerDoor.get()), shapes::kDoor);
    EXPECT_TRUE(door->outerDoor->GetComponent<ShapePose>()) << "the leaves swing with the door's animation";
    EXPECT_EQ(shapeOf(door->innerDoor->Find("Face")), "Box");
    // The pieces keep the order of the level file: 0 is the end cap with the stone, 1 the corner
    // without one. The count is checked first because both are read by index.
    ASSERT_EQ(door->doorPieces.size(), 2u);
    DoorPiece& stone = *door->doorPieces[0];
    EXPECT_EQ(shapeOf(stone.ChosenPiece().mainObject.get()), shapes::kPieceEndCap)
        << "the turning part carries the piece's look";
    EXPECT_TRUE(stone.ChosenPiece().mainObject->IsChildOf(*stone.gameObject().GetChild(0)));
    // Walks each piece's chosen shape down to the objects that fill its channels; each of those is
    // drawn as a groove on the object itself.
    for (const Ref<DoorPiece>& piece : door->doorPieces)
        for (const Channel& channel : piece->ChosenPiece().channels)
            for (const Ref<ChangeVertexColors>& fill : channel.primaryFillObjects)
                EXPECT_EQ(shapeOf(&fill->gameObject()), shapes::kGroove) << piece->gameObject().name();
    ASSERT_EQ(stone.mainPowerStoneObjects.size(), 1u);
    ASSERT_EQ(stone.accentPowerStoneObjects.size(), 1u);
    EXPECT_EQ(stone.mainPowerStoneObjects[0]->shape().name, shapes::kPowerStone);
    EXPECT_EQ(stone.accentPowerStoneObjects[0]->shape().name, shapes::kPowerStoneRim);
    EXPECT_FALSE(door->doorPieces[1]->mainPowerStoneObjects.size()) << "a piece without a stone has none";
    EXPECT_TRUE(door->innerDoor->GetComponent<DoorCelebration>());
}

// A character's pads are grey while their section sleeps; awake, the rim
// takes the character's colour (dimmed while another is selected), and a
// pressed pad's disc fills with it.
TEST_F(LevelDressingTest, ACharactersPadsShowTheirStateInItsColours) {
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang")) << engine.scenes().lastError();
    Run(7.0);  // the section woke as the camera arrived
    ColorManager* colors = ColorManager::Instance();
    ASSERT_TRUE(colors);
    // A pad's colour is read from its mesh, as the colour of the first vertex of the named child.
    // A missing child or a mesh without colours gives a default Color. A child that does exist
    // must have a renderer, since that is not checked.
    auto paint = [](GroundButton& pad, const char* part) {
        GameObject* look = pad.gameObject().Find(part);
        const Mesh* mesh = look ? look->GetComponent<MeshRenderer>()->sharedMesh() : nullptr;
        return mesh && !mesh->colors().empty() ? mesh->colors().front() : Color{};
    };
    // The player's number is the index as it stands, with nothing subtracted; party.player below
    // is indexed the same way.
    auto primary = [colors](int n) {
        return colors->playerColors[static_cast<size_t>(n)]->CurrentProfile()->primary;
    };
    // Adds up the differences of red, green and blue and ignores alpha. Three channels each off by
    // 0.004 make 0.012 and count as different, though each alone would pass.
    auto near = [](const Color& a, const Color& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.01f;
    };
    PlayerManager& party = *PlayerManager::Instance();
    const int selected = party.activePlayer;
    ASSERT_GE(selected, 1);
    GroundButton* selectedPad = nullptr;
    for (GroundButton* pad : engine.FindObjectsOfType<GroundButton>()) {
        const std::string at = pad->gameObject().name();
        const bool awake = pad->currentState != GroundButton::ButtonStates::inactive;
        if (!awake) {
            EXPECT_TRUE(near(paint(*pad, "Pad"), colors->ButtonMainOff)) << at << " sleeps in grey";
            continue;
        }
        if (pad->player == selected) {
            selectedPad = pad;
            EXPECT_TRUE(near(paint(*pad, "Pad"), primary(pad->player))) << at << " in its character's colour";
        } else {
            // The dimmed shade itself is not spelled out. It is fenced in from both sides: not the
            // character's full colour, and not the grey of a sleeping pad.
            EXPECT_FALSE(near(paint(*pad, "Pad"), primary(pad->player))) << at << " dimmed";
            EXPECT_FALSE(near(paint(*pad, "Pad"), colors->ButtonMainOff)) << at << " yet awake";
        }
    }
    ASSERT_TRUE(selectedPad) << "the section has a pad for the selected character";
    // The disc must not show the character's colour yet, or finding it there after the walk would
    // prove nothing about the press.
    EXPECT_FALSE(near(paint(*selectedPad, "PadLight"), primary(selected)));

    Player& walker = *party.player[static_cast<size_t>(selected)];
    // The pad's object also carries the waypoint, which is what a path leads to. The run that
    // follows gives the character time to get there.
    walker.PathRequest(selectedPad->gameObject().GetComponent<Waypoint>(), true);
    Run(4.0);
    // Checked before the colour, so a walk that did not arrive is reported as such and not as a
    // wrong colour.
    ASSERT_EQ(selectedPad->currentState, GroundButton::ButtonStates::active);
    EXPECT_TRUE(near(paint(*selectedPad, "PadLight"), primary(selected))) << "pressed, the disc fills";
}

// A character's body follows its animation: on its way to a pad it takes the
// pose of each state it plays (climbing the ladder there), with a part pose
// for each part of its mesh, and stands still while the game is paused.
TEST_F(LevelDressingTest, ACharactersPoseFollowsItsAnimationAndStandsStillWhilePaused) {
    ASSERT_TRUE(engine.scenes().LoadNow("Overhang")) << engine.scenes().lastError();
    Run(7.0);  // past the opening
    PlayerManager& party = *PlayerManager::Instance();
    Player& walker = *party.player[static_cast<size_t>(party.activePlayer)];
    const GameObject* look = walker.playerMovement->Find("Look");
    ASSERT_TRUE(look);
    const ShapePose* pose = look->GetComponent<ShapePose>();
    MeshRenderer* body = look->GetComponent<MeshRenderer>();
    ASSERT_TRUE(pose && body && body->sharedMesh());
    EXPECT_EQ(pose->shape(), shapes::kCharacter);
    // One matrix for each part of the mesh: the character has three, so three poses are expected.
    EXPECT_EQ(body->partPoses().size(), body->sharedMesh()->parts().size());
    EXPECT_EQ(pose->poseName(), "Idle") << pose->state();

    GroundButton* pad = nullptr;
    for (GroundButton* button : engine.FindObjectsOfType<GroundButton>())
        if (button->player == walker.playerNumber &&
            button->currentState != GroundButton::ButtonStates::inactive)
            pad = button;
    ASSERT_TRUE(pad) << "the section has a pad for the selected character";
    walker.PathRequest(pad->gameObject().GetComponent<Waypoint>(), true);
    // The set keeps views and not copies, so the pose names must live in storage that outlasts the
    // loop.
    std::set<std::string_view> shown;
    for (int frame = 0; frame < 240; ++frame) {
        Step();
        // The pose is compared with the one its current animation state maps to, after each step,
        // so a pose lagging a frame behind a change of state would show.
        EXPECT_EQ(pose->poseName(), EnumName(BodyPoseOf(pose->state()))) << pose->state();
        shown.insert(pose->poseName());
        // The pause is tried on every climbing frame and not just the first, so the pose is held
        // at many points of the climb. Frames in other poses only add their name to the set.
        if (pose->poseName() != "Climbing" || game->Pause()) continue;
        game->SetPause(true);
        // A copy, taken before time runs on; a reference would compare the poses with themselves
        // and always match.
        const std::vector<glm::mat4> held = body->partPoses();
        Run(0.5);
        EXPECT_EQ(body->partPoses(), held) << "paused, the pose stands still";
        // The game must resume inside the loop, or the character would hang on the ladder and
        // never reach the pad checked at the end.
        game->SetPause(false);
    }
    EXPECT_TRUE(shown.contains("Climbing")) << "the ladder on the way";
    EXPECT_EQ(pad->currentState, GroundButton::ButtonStates::active) << "and the pad reached";
}

}  // namespace
}  // namespace trio::test
