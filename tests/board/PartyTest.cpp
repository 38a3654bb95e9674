// Party control: the level start by game state, selection with its refusals,
// timing and feedback, the input-mode windows, the rune checkpoint sequence,
// the selection highlight and the portal darkening.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/PlayerAppearance.h"
#include "board/PlayerInvariants.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "mechanisms/Checkpoint.h"
#include "support/SoundBoardTest.h"

namespace trio::test {
namespace {

using Mode = PlayerManager::InputModes;
using CM = Checkpoint::CheckpointModes;

// Started() is compared against these event names. The tests rely on each Started() call returning
// only the events begun since the previous call, so calling it and dropping the result clears
// earlier sounds.
constexpr const char* kSelected = "event:/SFX/InGame/Character Selected";
constexpr const char* kPathFail = "event:/SFX/InGame/Path Fail";

// A 6 x 3 floor; the level start holds the characters' tiles (0,0,0), (1,0,0)
// and (2,0,0), followed by a rune checkpoint and the door's checkpoint.
class PartyTest : public SoundBoardTest {
  protected:
    // Order matters: the floor must exist before Home(n) can look up its tiles, and the
    // checkpoints are added in the order play reaches them. CurrentCheckpoint counts them from
    // one, with 0 for the level start, so 1 is start, 2 is runes and 3 is door.
    PartyTest() {
        Floor(6, 3);
        for (int n = 1; n <= 3; ++n) G(Home(n)).playerSpecificTile = n;
        start = &board.AddCheckpoint(CM::basic, {&Home(1), &Home(2), &Home(3)});
        runes = &board.AddCheckpoint(CM::runes, {});
        door = &board.AddCheckpoint(CM::exitDoor, {});
        for (int n = 1; n <= 3; ++n) Character(n, Home(n));
        game->CurrentCheckpoint = 0;
    }

    // Characters are numbered from 1 but columns from 0, so Home(3) is the tile at (2,0,0).
    Waypoint& Home(int n) { return At(static_cast<float>(n - 1), 0, 0); }
    // Dereferences without a check, so n must be 1 to 3 and that character must still exist.
    Player& P(int n) { return *party->GetPlayer(n); }
    // A level start well past the first half second, so selections sound.
    void StartPlaying() {
        // Blue, number 2, ends up selected because the fixture marks no entry tile. The 0.6 s also
        // outlasts the 0.2 s interval between selections, so a test may switch at once without
        // force, and the last call drops the sounds of the start itself.
        party->ResetSettings();
        Run(0.6);
        Started();
    }

    // Set by the constructor from what AddCheckpoint returns. A test that clears the board and
    // builds it again must assign the ones it uses afresh.
    Checkpoint* start = nullptr;
    Checkpoint* runes = nullptr;
    Checkpoint* door = nullptr;
};

// An animClip of 2 on a character's own tile marks it as the entry character. Both move flags are
// cleared beforehand, so the checks show that ResetSettings turns them on again rather than
// leaving them as they were.
TEST_F(PartyTest, ALevelStartSelectsTheEntryCharacterSeatsTheOthersAndSavesTheFirstRestorePoint) {
    G(Home(3)).animClip = 2;
    party->popup_canMovePlayers = false;
    party->checkpoint_canMovePlayers = false;
    party->ResetSettings();
    EXPECT_EQ(party->activePlayer, 3);
    EXPECT_TRUE(party->CanMovePlayers());
    EXPECT_EQ(party->popup_canSwitchPlayers, Players::All);
    EXPECT_EQ(party->playersMoving, 3);
    // This must be an ASSERT: the next line indexes the first restore point and would read past
    // the end of an empty list.
    ASSERT_EQ(start->restorePoints.size(), 1u);
    EXPECT_EQ(start->restorePoints[0].playerStores.size(), 3u);
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(P(n).currentWaypoint.get(), &Home(n)) << n;

    // playersMoving starts at the full party of three and drops by one as each character's first
    // frames finish, so only after some frames does zero mean that nobody walks.
    Run(0.5);
    EXPECT_EQ(party->playersMoving, 0) << "each character's first frame ended a walk of its own";
    EXPECT_EQ(P(3).playerState, PlayerStates::Idle);
    EXPECT_EQ(P(1).playerState, PlayerStates::Sitting);
    EXPECT_EQ(P(2).playerState, PlayerStates::Sitting);
}

// The third character is destroyed immediately, so it is gone when ResetSettings counts the party.
// A count fixed at three would leave playersMoving at 1 for good, since only two characters can
// take one off.
TEST_F(PartyTest, APartyOfTwoCountsTwoWalkersSoItsFirstFramesEndWithNobodyMoving) {
    engine.DestroyImmediate(P(3).gameObject());
    party->ResetSettings();
    EXPECT_EQ(party->playersMoving, 2);
    Run(0.5);
    EXPECT_EQ(party->playersMoving, 0);
}

TEST_F(PartyTest, WithoutAnEntryTileTheBlueCharacterIsSelectedFirst) {
    party->ResetSettings();
    EXPECT_EQ(party->activePlayer, 2);
}

// The input mode is set to normal before each reset, so justBreakables can only come from
// ResetSettings. It is sampled 0.05 s either side of the window's end: at 4.95 s and 5.05 s for a
// fresh start, at 0.45 s and 0.55 s when resuming. Each case runs past its own window, so none is
// still pending when the next begins.
TEST_F(PartyTest, TapsOnlyBreakPotsForFiveSecondsAtTheStartHalfASecondWhenResumingAndTheDoorWaits) {
    struct Case {
        int checkpoint;  // GameManager.CurrentCheckpoint at the scene's start
        float window;
        Mode after;
    };
    const Case cases[] = {
        {0, 5.0f, Mode::normal}, {1, 0.5f, Mode::normal}, {2, 0.5f, Mode::normal}, {3, 0.5f, Mode::door}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checkpoint);
        game->CurrentCheckpoint = c.checkpoint;
        party->inputMode = Mode::normal;
        party->ResetSettings();
        EXPECT_EQ(party->inputMode, Mode::justBreakables);
        Run(c.window - 0.05);
        EXPECT_EQ(party->inputMode, Mode::justBreakables);
        Run(0.1);
        EXPECT_EQ(party->inputMode, c.after);
    }
}

// With CurrentCheckpoint at 2 the runes are current and start is the one before, so the mark on
// green's home tile decides. Were it ignored, blue would be selected, as it is without any entry
// tile.
TEST_F(PartyTest, ResumingAtACheckpointSelectsFromTheEntryTilesOfThePreviousCheckpoint) {
    G(Home(1)).animClip = 2;
    game->CurrentCheckpoint = 2;
    party->ResetSettings();
    EXPECT_EQ(party->activePlayer, 1);
}

// An activePlayer of 0 stands for nobody, as characters are numbered from 1.
TEST_F(PartyTest, CharactersSwitchedOffAtTheStartAreHiddenAndNobodyIsSelected) {
    game->TurnPlayersOffInstantly = true;
    party->ResetSettings();
    EXPECT_EQ(party->activePlayer, 0);
    for (int n = 1; n <= 3; ++n) EXPECT_FALSE(P(n).playerMovement->activeSelf()) << n;
}

// Checkpoint 3 and normal input are set first, so the expected 0 and noInput must come from the
// reset.
TEST_F(PartyTest, CreditsAndOutroSeatThePartyWithTapsOff) {
    for (GameStates state : {GameStates::Credits, GameStates::Outro}) {
        game->gameState = state;
        game->CurrentCheckpoint = 3;
        party->inputMode = Mode::normal;
        party->ResetSettings();
        EXPECT_EQ(party->inputMode, Mode::noInput);
        EXPECT_EQ(game->CurrentCheckpoint, 0);
        EXPECT_EQ(party->activePlayer, 0);
    }
    // The noInput left by the Outro pass must survive a reset in the main menu.
    game->gameState = GameStates::MainMenu;
    party->ResetSettings();
    EXPECT_EQ(party->inputMode, Mode::noInput) << "other scenes change nothing";
}

// The second argument of SwitchPlayer tells a walking character to stop, and the third forces the
// switch past the 0.2 s interval. Force does not get past the check of the number: 0 and 4 are
// refused with it too.
TEST_F(PartyTest, ASecondSelectionWithinTheIntervalIsRefusedUnlessForced) {
    StartPlaying();
    party->SwitchPlayer(1, false, false);
    EXPECT_EQ(party->activePlayer, 1);
    party->SwitchPlayer(3, false, false);
    EXPECT_EQ(party->activePlayer, 1) << "refused within 0.2 s";
    party->SwitchPlayer(3, false, true);
    EXPECT_EQ(party->activePlayer, 3) << "forced";
    Run(0.25);
    party->SwitchPlayer(2, false, false);
    EXPECT_EQ(party->activePlayer, 2);
    party->SwitchPlayer(0, false, true);
    party->SwitchPlayer(4, false, true);
    EXPECT_EQ(party->activePlayer, 2) << "no character has those numbers";
}

TEST_F(PartyTest, ANewSelectionSoundsStandsTheCharacterUpAndSeatsTheOthers) {
    StartPlaying();
    party->SwitchPlayer(1, false, false);
    EXPECT_EQ(Started(), std::vector<std::string>{kSelected});
    // The selected character may not set off until 0.35 s after its selection, which leaves it
    // time to stand up. The animator's Sitting flag drops at once, while playerState is only
    // checked as Idle after 0.3 s.
    EXPECT_NEAR(P(1).canMoveTime, Time::time() + 0.35f, 1e-4f);
    EXPECT_FALSE(P(1).anim->GetBool("Sitting"));
    Run(0.3);
    EXPECT_EQ(P(1).playerState, PlayerStates::Idle);
    EXPECT_EQ(P(2).playerState, PlayerStates::Sitting);
    EXPECT_TRUE(P(2).anim->GetBool("Sitting"));
}

TEST_F(PartyTest, SelectingTheSelectedCharacterGivesFeedbackButNoChange) {
    StartPlaying();
    Player& blue = P(2);
    party->SwitchPlayer(2, false, true);
    EXPECT_EQ(Started(), std::vector<std::string>{kSelected});
    EXPECT_TRUE(blue.anim->GetBool("Reselect")) << "idle: the reselect pulse";
    Run(0.2);
    EXPECT_FALSE(blue.anim->GetBool("Reselect"));

    // The walk is requested and its sounds dropped before blue is selected again. The stop
    // argument is true this time, yet the walk must go on, because selecting the character already
    // selected never reaches the stop.
    blue.PathRequest(&At(2, 0, 2), false);
    Started();
    party->SwitchPlayer(2, true, true);
    EXPECT_EQ(Started(), std::vector<std::string>{kSelected});
    EXPECT_FALSE(blue.anim->GetBool("Reselect")) << "walking: only the sound";
    EXPECT_EQ(blue.TargetWaypoint(), &At(2, 0, 2)) << "the walk goes on";
    EXPECT_EQ(party->activePlayer, 2);
}

// playerPathUsing holds the number of the character whose path has reserved the tile, or 0 for
// none. Green's reservation on orange's tile refuses the selection even though it is forced.
TEST_F(PartyTest, ACharacterWhoseTileAnotherPathReservedRefusesAndTheSelectionStays) {
    StartPlaying();
    G(Home(3)).playerPathUsing = 1;
    party->SwitchPlayer(3, false, true);
    EXPECT_EQ(party->activePlayer, 2);
    EXPECT_EQ(Started(), std::vector<std::string>{kPathFail});
    EXPECT_TRUE(P(3).anim->GetBool("Nope"));
    G(Home(3)).playerPathUsing = 3;
    party->SwitchPlayer(3, false, true);
    EXPECT_EQ(party->activePlayer, 3) << "its own reservation does not refuse it";
}

TEST_F(PartyTest, NoSelectionSoundsInTheFirstHalfSecondOfALevel) {
    // Restarts the level time that the quiet half second is measured from. The first switch comes
    // at 0.3 s and is silent, though it still selects; the second comes at 0.6 s and sounds, also
    // clear of the 0.2 s interval.
    engine.clock().LevelLoaded();
    party->ResetSettings();
    Run(0.3);
    party->SwitchPlayer(1, false, false);
    EXPECT_EQ(party->activePlayer, 1);
    EXPECT_TRUE(Started().empty());
    Run(0.3);
    party->SwitchPlayer(3, false, false);
    EXPECT_EQ(Started(), std::vector<std::string>{kSelected});
}

// Green is sent off, loses the selection to blue while walking, and is then selected again with or
// without the stop. The board is rebuilt for each pass so that both begin from the home tiles with
// no reservations.
TEST_F(PartyTest, ATapSelectionStopsAWalkerAfterItsStepAKeySelectionLetsItWalkOn) {
    for (bool stopMove : {true, false}) {
        SCOPED_TRACE(stopMove);
        ClearBoard();
        Floor(6, 3);
        for (int n = 1; n <= 3; ++n) G(Home(n)).playerSpecificTile = n;
        start = &board.AddCheckpoint(CM::basic, {&Home(1), &Home(2), &Home(3)});
        for (int n = 1; n <= 3; ++n) Character(n, Home(n));
        StartPlaying();

        party->SwitchPlayer(1, false, false);
        Player& green = P(1);
        green.PathRequest(&At(5, 0, 2), false);
        ASSERT_TRUE(RunUntil([&] { return !green.moveComplete; }));
        // Waits out the 0.2 s interval, since neither this switch nor the next is forced.
        Run(0.25);
        party->SwitchPlayer(2, false, false);
        ASSERT_FALSE(green.moveComplete) << "a character that is not selected walks on";
        Run(0.25);
        // More than one step must remain. On its last step green would reach the target either
        // way, and a stop could not be told from walking on.
        ASSERT_GT(green.thePath.size(), 1u);
        party->SwitchPlayer(1, stopMove, false);
        ASSERT_TRUE(RunUntil([&] { return green.moveComplete; }));
        if (stopMove)
            EXPECT_NE(green.currentWaypoint.get(), &At(5, 0, 2)) << "stopped after the step it was on";
        else
            EXPECT_EQ(green.currentWaypoint.get(), &At(5, 0, 2));
    }
}

TEST_F(PartyTest, ACharacterSentBeforeItStoodUpGivesTheWalkUpWhenAnotherIsSelected) {
    struct Case {
        const char* when;
        double after;  // seconds from its selection to the next
        bool force;
    };
    // The times sit around two limits. At 0.1 s the 0.2 s interval still refuses a switch, so that
    // case needs force. At 0.25 s the interval has passed, but the 0.35 s before a walk may start
    // has not.
    const Case cases[] = {
        {"while it still sits", 0.1, true},
        {"standing, before its walk may start", 0.25, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        ClearBoard();
        Floor(6, 3);
        for (int n = 1; n <= 3; ++n) G(Home(n)).playerSpecificTile = n;
        start = &board.AddCheckpoint(CM::basic, {&Home(1), &Home(2), &Home(3)});
        for (int n = 1; n <= 3; ++n) Character(n, Home(n));
        StartPlaying();

        party->SwitchPlayer(1, true, true);
        P(1).PathRequest(&At(0, 0, 2), true);
        // The request reserves its target tile at once, before any step is taken. Giving up the
        // walk must therefore release the tiles as well, or they would stay closed to the others;
        // the loop over all tiles below checks that none is still held.
        ASSERT_EQ(G(At(0, 0, 2)).playerPathUsing, 1);
        Run(c.after);
        party->SwitchPlayer(3, true, c.force);
        ASSERT_EQ(party->activePlayer, 3);
        EXPECT_TRUE(P(1).thePath.empty());
        Run(2);
        EXPECT_EQ(P(1).currentWaypoint.get(), &Home(1)) << "it never set off";
        EXPECT_EQ(P(1).playerState, PlayerStates::Sitting);
        EXPECT_EQ(party->playersMoving, 0);
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>())
            EXPECT_EQ(tile->playerPathUsing, 0) << tile->gameObject().name();
        EXPECT_EQ(FirstBrokenInvariant(engine), "");
    }
}

TEST_F(PartyTest, TheRuneSequenceHoldsMovesAndCountsTheCheckpointReached) {
    game->CurrentCheckpoint = 1;
    // The count goes up only after a short delay: it is still 1 right after the sequence starts
    // and 2 by 0.15 s. No runes land in this test, so nothing gives the moves back.
    party->StartSequence(party->CheckpointReachedRune());
    EXPECT_FALSE(party->checkpoint_canMovePlayers);
    EXPECT_FALSE(party->CanMovePlayers());
    EXPECT_EQ(game->CurrentCheckpoint, 1);
    Run(0.15);
    EXPECT_EQ(game->CurrentCheckpoint, 2);
    Run(1);
    EXPECT_FALSE(party->checkpoint_canMovePlayers) << "the checkpoint lets the party go when its runes land";
}

TEST_F(PartyTest, TheSelectedCharacterFadesInTheOthersFadeOutExceptAtTheDoor) {
    // Slot 0 stays empty so that the index is the character's number.
    MaterialPtr materials[4];
    for (int n = 1; n <= 3; ++n) {
        Engine::Construction construction(engine);
        materials[n] = std::make_shared<Material>("Player" + std::to_string(n));
        PlayerAppearance& look = P(n).gameObject().AddComponent<PlayerAppearance>();
        look.playerMaterial = materials[n];
        P(n).playerAppearance = &look;
    }
    // The fallback of -1 cannot pass for a real blend, so a _Blend that was never written fails
    // the check instead of reading as 0, the value of a selected character.
    auto blend = [&](int n) { return materials[n]->GetFloat("_Blend", -1); };
    party->ResetSettings();
    Run(5);
    EXPECT_TRUE(P(2).playerAppearance->selected);
    EXPECT_FLOAT_EQ(blend(2), 0);
    EXPECT_FLOAT_EQ(blend(1), 0.275f);
    EXPECT_FLOAT_EQ(blend(3), 0.275f);

    party->SwitchPlayer(3, false, false);
    // Half of the 0.1 s fade, so the blend must lie strictly between 0.275 for unselected and 0
    // for selected. A jump to either end would fail one of the two checks.
    Run(0.05);
    EXPECT_GT(blend(3), 0) << "fading in over 0.1 s";
    EXPECT_LT(blend(3), 0.275f);
    Run(0.5);
    EXPECT_FLOAT_EQ(blend(3), 0);
    EXPECT_FLOAT_EQ(blend(2), 0.275f);
    EXPECT_FALSE(P(2).playerAppearance->selected);

    game->CurrentCheckpoint = 3;  // the door's checkpoint is the current one
    Run(0.3);
    party->SwitchPlayer(1, false, false);
    Run(0.5);
    EXPECT_FALSE(P(1).playerAppearance->selected) << "no highlight at the door";
    EXPECT_FLOAT_EQ(blend(1), 0.275f);
    EXPECT_FLOAT_EQ(blend(3), 0.275f);

    game->useCharacterHighlighting = false;
    // Called directly instead of through a selection, which shows that the flag is set while the
    // blend keeps its 0.275.
    P(2).playerAppearance->ToggleSelectionHighlight(true, 0.1f);
    Run(0.5);
    EXPECT_TRUE(P(2).playerAppearance->selected);
    EXPECT_FLOAT_EQ(blend(2), 0.275f) << "with highlighting off only the flag changes";
}

// A body passing through a portal darkens over a quarter second and brightens
// again as it leaves; the darkening adds to the selection fade, at most 1.
TEST_F(PartyTest, APortalDarkensTheBodyOnTopOfItsFade) {
    struct Case {
        const char* name;
        int character;  // 2 is selected at the start
        bool highlighting, fakeLighting;
        float inPortal, afterwards;
    };
    // The full darkening is 0.75 and the fade of an unselected character 0.275. Together they make
    // 1.025, which is capped at 1. With the fake lighting off only the 0.275 remains, and with
    // highlighting off only the 0.75.
    const Case cases[] = {
        {"the selected character: the darkening alone", 2, true, true, 0.75f, 0},
        {"one that is not selected: fade and darkening, capped", 1, true, true, 1, 0.275f},
        {"with the fake lighting off", 1, true, false, 0.275f, 0.275f},
        {"with highlighting off", 1, false, true, 0.75f, 0},
    };
    for (const Case& c : cases) {
        MaterialPtr material = std::make_shared<Material>("Body");
        {
            Engine::Construction construction(engine);
            PlayerAppearance& look = P(c.character).gameObject().AddComponent<PlayerAppearance>();
            look.playerMaterial = material;
            P(c.character).playerAppearance = &look;
        }
        PlayerAppearance& look = *P(c.character).playerAppearance;
        game->useCharacterHighlighting = c.highlighting;
        game->useCharacterFakeLighting = c.fakeLighting;
        party->ResetSettings();
        Run(5);
        look.ToggleFakeLighting(true, 0.25f);
        Run(0.125);
        // After 0.125 s of the 0.25 s the value should be near half of 0.75, about 0.375; the
        // bounds leave room for the length of a frame.
        if (c.fakeLighting) {
            EXPECT_GT(look.current_FakeLightingValue, 0.3f) << c.name << ": half way";
            EXPECT_LT(look.current_FakeLightingValue, 0.45f) << c.name << ": half way";
        }
        Run(0.25);
        EXPECT_FLOAT_EQ(material->GetFloat("_Blend", 0), c.inPortal) << c.name;
        EXPECT_FLOAT_EQ(look.Blend(), c.inPortal) << c.name;
        look.ToggleFakeLighting(false, 0.25f);
        Run(0.4);
        EXPECT_FLOAT_EQ(material->GetFloat("_Blend", 0), c.afterwards) << c.name << ", out of the portal";
        // Destroy does not take effect on the spot, so a step follows to let the component go
        // before the next case adds another to a character.
        engine.Destroy(look);
        Step();
    }
}

// A model shared by the three characters keeps one character's parts, the
// rest of the body drawn in that character's material.
TEST_F(PartyTest, SettingUpACharacterStripsASharedModelToItsOwnParts) {
    // Two distinct materials tell the parts apart: only Body and Belly may take the character's
    // own, while the kept tuft, eyes, armature and shadow hold on to the other one.
    MaterialPtr body = std::make_shared<Material>("Orange");
    MaterialPtr other = std::make_shared<Material>("Other");
    GameObject& owner = GameObject::Create("Character");
    GameObject& model = GameObject::Create("Model", &owner);
    for (const char* part : {"Armature", "Eyes", "Shadow", "Tuft_1", "Tuft_2", "Tuft_3", "Body", "Belly"})
        GameObject::Create(part, &model).AddComponent<MeshRenderer>().SetSharedMaterial(other);
    PlayerAppearance& look = owner.AddComponent<PlayerAppearance>();
    look.playerMaterial = body;
    look.SetUpPlayer(3);
    std::vector<std::string> kept;
    for (int i = 0; i < model.childCount(); ++i) {
        const GameObject& part = *model.GetChild(i);
        kept.push_back(part.name());
        const bool dressed = part.name() == "Body" || part.name() == "Belly";
        EXPECT_EQ(part.GetComponent<MeshRenderer>()->sharedMaterial(), dressed ? body : other) << part.name();
    }
    // The tufts of characters 1 and 2 must be gone as soon as SetUpPlayer returns, as no frame
    // runs in between. The comparison also fixes the order of the remaining parts.
    EXPECT_EQ(kept, (std::vector<std::string>{"Armature", "Eyes", "Shadow", "Tuft_3", "Body", "Belly"}));
}

TEST_F(PartyTest, DetailLevelsSwitchTheBodies) {
    // The first index is the character's number, with row 0 unused; the second is 0 for the low
    // body and 1 for the high one.
    GameObject* bodies[4][2] = {};
    for (int n = 1; n <= 3; ++n) {
        Engine::Construction construction(engine);
        PlayerAppearance& look = P(n).gameObject().AddComponent<PlayerAppearance>();
        bodies[n][0] = &GameObject::Create("Low", &P(n).gameObject());
        bodies[n][1] = &GameObject::Create("High", &P(n).gameObject());
        look.lowRes = bodies[n][0];
        look.highRes = bodies[n][1];
        P(n).playerAppearance = &look;
    }
    // Both bodies are created active, so each switch has to turn one off as well as leave the
    // other on. Going to low and then back to high covers both directions for every character.
    party->UseLowResCharacters();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_TRUE(bodies[n][0]->activeSelf());
        EXPECT_FALSE(bodies[n][1]->activeSelf());
    }
    party->UseHighResCharacters();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_FALSE(bodies[n][0]->activeSelf());
        EXPECT_TRUE(bodies[n][1]->activeSelf());
    }
}

// ResetSettings runs first so that the level is under way with the characters on their tiles when
// it is stopped; a null Master() afterwards means no character hangs from a tile any more.
TEST_F(PartyTest, StopLevelUnhooksEveryCharacterFromItsTile) {
    party->ResetSettings();
    party->StopLevel();
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(P(n).Master(), nullptr) << n;
}

}  // namespace
}  // namespace trio::test
