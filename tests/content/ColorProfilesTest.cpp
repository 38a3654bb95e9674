// The characters' colour profiles in levels as they load and play: the board
// painted in each character's profile and dimmed while it is not selected, a
// profile picked on the colour-blind page repainting at once and kept in the
// settings and across levels, the chat window's name in the speaker's colour,
// and the bodies darkening through a portal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "board/Player.h"
#include "board/PlayerAppearance.h"
#include "board/PlayerManager.h"
#include "board/WalkTarget.h"
#include "board/Waypoint.h"
#include "content/CharacterColors.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/physics/Layers.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "interface/CameraUI.h"
#include "look/DioramaShapes.h"
#include "mechanisms/Rune.h"
#include "services/ColorManager.h"
#include "services/ColorblindButton.h"
#include "support/EngineTest.h"
#include "support/Process.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

bool Near(const Color& a, const Color& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a) < 0.01f;
}

std::string Shown(const Color& c) {
    return c.ToHex();
}

// The colour of the first vertex of a mesh; clear for none.
Color Painted(const GameObject* object) {
    MeshRenderer* renderer = object ? object->GetComponent<MeshRenderer>() : nullptr;
    const Mesh* mesh = renderer ? renderer->sharedMesh() : nullptr;
    return mesh && !mesh->colors().empty() ? mesh->colors().front() : Color::Clear();
}

// Two sections on a floor; blue says a chat line as the second one starts.
constexpr const char* kChatLevel = R"({
    "floor": {"rows": ["000", "000"]},
    "checkpoints": [{"tiles": ["0,0", "1,0", "2,0"]}, {"mode": "basic", "tiles": ["0,1", "1,1", "2,1"],
        "messages": [{"messageKey": "Hello", "player": 2, "canMovePlayersWhileActive": true}]}]
})";

class ColorProfilesTest : public EngineTest {
  protected:
    ColorProfilesTest() {
        Screen::SetSimulatesRotation(false);
        Screen::SetHeadless(1280, 720, 96);
        std::string error;
        EXPECT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        game = &CreateGlobalServices();
        engine.System<LevelRegistry>().AddFile(folder.Write("Chat.json", kChatLevel));
    }
    ~ColorProfilesTest() override {
        Layers::Reset();
        Screen::ResetHeadless();
    }

    void Load(const std::string& level, double seconds) {
        ASSERT_TRUE(engine.scenes().LoadNow(level)) << engine.scenes().lastError();
        Run(seconds);
    }
    static ColorManager& Colors() { return *ColorManager::Instance(); }
    static const PlayerColors::ColorProfile& Profile(int n) { return *Colors().Colors(n)->CurrentProfile(); }
    static Color Dimmed(const Color& c) { return Color::Lerp(c, Color::Black(), 0.2f); }
    int Selected() const { return PlayerManager::Instance()->activePlayer; }
    Color Body(int n) const {
        return PlayerManager::Instance()->GetPlayer(n)->playerAppearance->playerMaterial->color();
    }

    // Each rune's glyph by the rune's character.
    std::vector<std::pair<int, GameObject*>> Glyphs() const {
        std::vector<std::pair<int, GameObject*>> glyphs;
        for (Rune* rune : engine.FindObjectsOfType<Rune>(true))
            if (GameObject* spinner = rune->runeSpinner.get())
                glyphs.emplace_back(rune->player, spinner->Find("Glyph"));
        return glyphs;
    }

    TempDataFolder data;
    GameManager* game = nullptr;
    TempFolder folder;
};

// Runes' glyphs and tap markers take their character's primary and accent
// colours, a fifth of the way to black while another character is selected,
// unless the game does not highlight characters or its buttons are always on;
// each body takes its profile's player colour.
TEST_F(ColorProfilesTest, TheBoardIsPaintedInEachCharactersProfileDimmedWhileItIsNotSelected) {
    struct Case {
        const char* name;
        bool highlighting, buttonsAlwaysOn, dimmed;
    };
    const Case cases[] = {
        {"highlighting", true, false, true},
        {"highlighting off", false, false, false},
        {"buttons always on", true, true, false},
    };
    for (const Case& c : cases) {
        game->useCharacterHighlighting = c.highlighting;
        game->ButtonsAlwaysOn = c.buttonsAlwaysOn;
        // The manager decides on fading as it wakes: a newer one takes over.
        BuildColorManager(engine.System<CharacterColors>());
        Load("Level1_1", 3);
        EXPECT_EQ(Colors().useFade, c.dimmed) << c.name;
        ASSERT_FALSE(Glyphs().empty());
        for (const auto& [player, glyph] : Glyphs()) {
            const Color primary = Profile(player).primary;
            const Color expected = c.dimmed && player != Selected() ? Dimmed(primary) : primary;
            EXPECT_TRUE(Near(Painted(glyph), expected))
                << c.name << ": character " << player << "'s glyph is " << Shown(Painted(glyph));
        }
        for (int n = 1; n <= 3; ++n) {
            const GameObject* marker =
                PlayerManager::Instance()->GetPlayer(n)->walkTarget->gameObject().Find("Look");
            const Color accent = Profile(n).accent;
            EXPECT_TRUE(Near(Painted(marker), c.dimmed && n != Selected() ? Dimmed(accent) : accent))
                << c.name << ": character " << n << "'s tap marker";
            EXPECT_TRUE(Near(Body(n), Profile(n).player)) << c.name << ": character " << n << "'s body";
        }
    }
}

// The selection moves: the new character's colours brighten and the old
// one's dim as their highlights fade, and then the repainting stops.
TEST_F(ColorProfilesTest, ASelectionBrightensOneCharactersColoursAndDimsTheOthers) {
    Load("Level1_1", 3);
    const int before = Selected();
    const int after = before % 3 + 1;
    PlayerManager::Instance()->SwitchPlayer(after, false, false);
    Run(0.1);
    EXPECT_TRUE(Colors().Colors(after)->UpdateColors) << "its highlight is rising";
    Run(0.5);
    EXPECT_FLOAT_EQ(Colors().Colors(after)->Highlight, 1);
    EXPECT_FLOAT_EQ(Colors().Colors(before)->Highlight, 0);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(Colors().Colors(n)->UpdateColors) << n << " is at rest";
    for (const auto& [player, glyph] : Glyphs()) {
        const Color primary = Profile(player).primary;
        EXPECT_TRUE(Near(Painted(glyph), player == after ? primary : Dimmed(primary)))
            << "character " << player << "'s glyph is " << Shown(Painted(glyph));
    }
}

// The colour-blind page's button for blue: a press makes its profile blue's
// at once, on the board, the body and the button's own highlight, stores the
// choice, and the next level shows it too.
TEST_F(ColorProfilesTest, AProfilePickedOnTheColourBlindPageRepaintsAtOnceAndIsKept) {
    Load("Level1_1", 3);
    GameObject& page = GameObject::Create("Page");
    ColorblindButton& button = BuildColorblindButton(page, 2);
    Step();
    ASSERT_EQ(button.ButtonColors.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(button.ButtonColors[i]->color, Colors().Colors(2)->colorProfiles[i].GUI) << i;
    EXPECT_TRUE(button.Highlights[0]->activeSelf());
    EXPECT_FALSE(button.Highlights[1]->activeSelf());
    std::vector<std::string> captions;
    for (int i = 0; i < button.gameObject().childCount(); ++i)
        if (const GameObject* child = button.gameObject().GetChild(i); child->name() == "Caption")
            captions.push_back(child->GetComponent<Text>()->text);
    EXPECT_EQ(captions, (std::vector<std::string>{"Normal", "Red-green", "Blue-yellow"})) << "in English";

    CameraUI::Instance()->ChangeUIState(static_cast<int>(CameraUI::UIStates::colorBlind));
    ASSERT_TRUE(game->Pause()) << "the page pauses the game";
    button.ButtonColors[1]->gameObject().GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(Colors().Colors(2)->ActiveProfile(), 1);
    EXPECT_EQ(Profile(2).name, "Red-green");
    EXPECT_EQ(PlayerPrefs::GetInt("Player2_Colors", -1), 1) << "stored as it is chosen";
    EXPECT_TRUE(Near(Body(2), Profile(2).player)) << "the body at once";
    bool blueGlyphs = false;
    for (const auto& [player, glyph] : Glyphs()) {
        const Color primary = Profile(player).primary;
        EXPECT_TRUE(Near(Painted(glyph), player == Selected() ? primary : Dimmed(primary)))
            << "character " << player << "'s glyph is " << Shown(Painted(glyph))
            << " while the game is paused";
        blueGlyphs = blueGlyphs || player == 2;
    }
    EXPECT_TRUE(blueGlyphs);
    EXPECT_FALSE(button.Highlights[0]->activeSelf());
    EXPECT_TRUE(button.Highlights[1]->activeSelf());
    EXPECT_EQ(button.ProfilePicture->sprite, Profile(2).profilePic);
    CameraUI::Instance()->ChangeUIState(static_cast<int>(CameraUI::UIStates::inGame));

    TempDataFolder::ReopenSettings();
    Load("Playground", 3);
    EXPECT_EQ(Colors().Colors(2)->ActiveProfile(), 1) << "kept into the next level";
    const auto& tints = Colors().ChangeColorItems;
    EXPECT_TRUE(std::all_of(tints.begin(), tints.end(), [](const Ref<ChangeVertexColors>& tint) {
        return tint;
    })) << "the first level's tints went with it";
    EXPECT_EQ(Colors().Colors(1)->ActiveProfile(), 0);
    EXPECT_TRUE(Near(Body(2), Profile(2).player));
    // Blue's laser bridge glows in its new colours.
    const GameObject* beam = nullptr;
    for (ChangeVertexColors* tint : engine.FindObjectsOfType<ChangeVertexColors>(true)) {
        MeshRenderer* renderer = tint->gameObject().GetComponent<MeshRenderer>();
        if (tint->Player == 2 && renderer && renderer->shape().name == shapes::kLaserSlab)
            beam = &tint->gameObject();
    }
    ASSERT_TRUE(beam);
    const Color accent = Profile(2).accent;
    const Color laser = Painted(beam);
    EXPECT_TRUE(Near(laser, Selected() == 2 ? accent : Dimmed(accent))) << Shown(laser);
    EXPECT_FLOAT_EQ(beam->GetComponent<MeshRenderer>()->sharedMaterial()->color().a, 0.6f) << "see-through";
}

// A chat line is first in the queue: its speaker's name (and portrait) takes
// the speaker's interface colour as the speaker's profile changes; another
// character's change leaves it.
TEST_F(ColorProfilesTest, TheChatNameTakesTheSpeakersColourAsItsProfileChanges) {
    Load("Chat", 7);  // the second section started as the camera arrived
    CameraUI& ui = *CameraUI::Instance();
    ASSERT_EQ(ui.FirstMessageSpeaker(), 2) << "blue's line is queued";
    GameObject& window = GameObject::Create("ChatWindow");
    ui.nameText = &GameObject::Create("Name", &window).AddComponent<Text>();
    ui.chatSprite = &GameObject::Create("Portrait", &window).AddComponent<Image>();
    Colors().NextColorProfile(1);
    EXPECT_EQ(ui.nameText->color, Color::White()) << "green does not speak";
    Colors().NextColorProfile(2);
    EXPECT_EQ(Colors().Colors(2)->ActiveProfile(), 1);
    EXPECT_EQ(ui.nameText->color, Profile(2).GUI);
    EXPECT_EQ(ui.chatSprite->sprite, Profile(2).profilePic);
    Colors().LoadColorProfile(2, 0);
    Colors().LoadColorProfile(2, 0);
    EXPECT_EQ(Colors().Colors(2)->ActiveProfile(), 0) << "past the last profile: the first";
    EXPECT_EQ(ui.nameText->color, Profile(2).GUI);
}

// Blue walks from a portal's doorway into the far portal: its body darkens as
// it goes in; a character left on a portal walks off to a free tile by itself
// (here back through the portal, off its doorway), and brightens once it is
// off. (A portal stands where its doorway does, so a walk on through it to a
// tile beyond teleports within one frame, too fast for the darkening to show.)
TEST_F(ColorProfilesTest, ABodyDarkensIntoAPortalAndBrightensOutOfIt) {
    Load("Playground", 6);
    PlayerManager& party = *PlayerManager::Instance();
    ASSERT_EQ(party.activePlayer, 2);
    Player& blue = *party.GetPlayer(2);
    const PlayerAppearance& look = *blue.playerAppearance;
    auto tile = [this](const std::string& id) -> Waypoint* {
        for (WaypointGlobals* record : engine.FindObjectsOfType<WaypointGlobals>(true))
            if (record->gameObject().name() == id) return record->gameObject().GetComponent<Waypoint>();
        return nullptr;
    };
    float darkest = 0, blendiest = 0;
    auto watch = [&] {
        darkest = std::max(darkest, look.current_FakeLightingValue);
        blendiest = std::max(blendiest, look.playerMaterial->GetFloat("_Blend", 0));
        return true;
    };
    auto still = [&] { return blue.thePath.empty() && blue.moveComplete; };
    Waypoint* doorway = tile("4,0");
    blue.PathRequest(doorway, true);
    ASSERT_TRUE(RunUntil([&] { return watch() && blue.currentWaypoint.get() == doorway && still(); }));
    EXPECT_EQ(darkest, 0) << "no portal on the way to the doorway";

    Waypoint* portal = tile("8,3.portal");
    ASSERT_TRUE(portal);
    blue.PathRequest(portal, true);
    ASSERT_TRUE(RunUntil([&] {
        const Waypoint* on = blue.currentWaypoint.get();
        return watch() && on != portal && !on->Is(Waypoint::TileType::Portal) && still();
    })) << "it leaves the portal by itself";
    EXPECT_FLOAT_EQ(darkest, 0.75f) << "dark in the portal";
    EXPECT_FLOAT_EQ(blendiest, 0.75f) << "selected: the darkening alone";
    Run(0.5);
    EXPECT_EQ(look.current_FakeLightingValue, 0) << "out of it";
    EXPECT_EQ(look.playerMaterial->GetFloat("_Blend", -1), 0);
}

// The runner's profile command clicks the colour-blind page with the mouse;
// the choice is in the dump at once and in the next run's.
TEST(ColorProfilesRun, AProfilePickedInOneRunIsThereInTheNext) {
    TempFolder files;
    const std::string data = " --data-dir '" + (files / "data").string() + "'";
    const std::string pick = files
                                 .Write("pick.txt", R"(wait 2
expect /colors/characters/3/profile == 0
profile 3 2
expect /colors/characters/3/profile == 2
expect /colors/characters/3/name == "Blue-yellow"
expect /colors/characters/3/primary == "#F57A6BFF"
expect /game/UIState == "inGame"
expect /game/pause == false
)")
                                 .string();
    ProcessResult first = RunTrio("--headless --level Playground --script '" + pick + "'" + data);
    EXPECT_EQ(first.status, 0) << first.output;
    const std::string check = files
                                  .Write("check.txt", R"(expect /colors/characters/3/profile == 2
expect /colors/characters/1/profile == 0
expect /colors/useFade == true
)")
                                  .string();
    ProcessResult second = RunTrio("--headless --level Level1_1 --script '" + check + "'" + data);
    EXPECT_EQ(second.status, 0) << second.output;
    ProcessResult missing = RunTrio("--headless --level Playground --script '" +
                                    files.Write("bad.txt", "profile 3 7\n").string() + "'" + data);
    EXPECT_EQ(missing.status, 2) << missing.output;
    EXPECT_NE(missing.output.find("the colour-blind page has no profile 7 for character 3"),
              std::string::npos)
        << missing.output;
}

}  // namespace
}  // namespace trio::test
