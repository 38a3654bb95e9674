// Achievements on the game's own path: the global services' achievement
// manager over the local game service, each raiser through what earns it, the
// delay before the report, the banner, the sound, the screen, a signed-out run
// and a damaged achievements file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "board/LevelView.h"
#include "board/Player.h"
#include "board/PlayerManager.h"
#include "board/Waypoint.h"
#include "content/GameContent.h"
#include "content/LevelRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Layers.h"
#include "engine/scene/SceneManager.h"
#include "engine/service/LocalGameService.h"
#include "engine/store/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "interface/CameraUI.h"
#include "interface/InputHelper.h"
#include "interface/ScreenOverlay.h"
#include "mechanisms/Breakable.h"
#include "mechanisms/Checkpoint.h"
#include "services/AchievementIcon.h"
#include "services/AchievementManager.h"
#include "services/AchievementsScreen.h"
#include "services/StringReplace.h"
#include "support/EngineTest.h"
#include "support/TempDataFolder.h"
#include "support/TempFolder.h"

namespace trio::test {
namespace {

using A = AchievementTypes;

// A level of the third world: a start, one rune section and the door's pads,
// and a tile in the far corner of the start that awards AllAboard.
constexpr const char* kLevel = R"({
    "floor": {"rows": ["000000", "000000", "000000"]},
    "tiles": [{"id": "5,0", "triggersAchievement": true, "achievement": "AllAboard", "collectionDelay": 0.75}],
    "checkpoints": [
        {"tiles": ["0,0", "1,0", "2,0"]},
        {"tiles": ["0,1", "1,1", "2,1"], "runeTargets": [[0, 3, 4], [1, 3, 4], [2, 3, 4]]},
        {"tiles": ["3,2", "4,2", "5,2"]}
    ]
})";

// Sounds() compares this path for equality with the entries in the audio log, so a renamed event
// would show up as a count of 0 rather than as an error.
constexpr const char* kSound = "event:/SFX/UI/Achievement";

// The last level of the third world among the content's levels (Level3_1 when it has none), the
// name the level above takes: completing it ends the world.
std::string LastLevelOfWorldThree() {
    int last = 1;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(TRIO_CONTENT_DIR) + "/levels")) {
        const std::string name = entry.path().stem().string();
        // Directory order is unspecified, so the highest number wins. The 7 skips the length of
        // "Level3_", and the rest is compared as a number: "Level3_10" gives 10 and beats 9, which
        // a comparison of text would get wrong. A name with no digits there gives 0 and cannot
        // replace the starting 1.
        if (name.starts_with("Level3_")) last = std::max(last, std::atoi(name.c_str() + 7));
    }
    return "Level3_" + std::to_string(last);
}

// The fixture the tests and the raisers share. The using-declarations make the engine and its
// stepping public, because the lambdas in kRaisers are not members and reach them through a
// reference. A test calls Start() first, which fills game and achievements, and Enter() when it
// needs a board; whatever must exist before the services are made is prepared ahead of Start().
class AchievementGame : public EngineTest {
  public:
    using EngineTest::engine;
    using EngineTest::Run;
    using EngineTest::RunUntil;
    using EngineTest::Step;

    // Layers, the chosen service and the chosen mode are set through static or free functions and
    // not through this object, so they would outlast the test. Without the second call, the
    // signed-out test would leave the next ones running with no service.
    ~AchievementGame() override {
        Layers::Reset();
        ChooseGameService(GameServiceBackend::Local);
        GameManager::ClearChosenMode();
    }

    // The game's start: its content, the level above as the third world's last, the global services.
    void Start() {
        // The content is loaded before the small level is added under the name of the third
        // world's last level. The world keeps its list of levels, while the scene loaded by that
        // name is the board above.
        std::string error;
        ASSERT_TRUE(LoadGameContent(TRIO_CONTENT_DIR, error)) << error;
        engine.System<LevelRegistry>().AddFile(folder.Write(LastLevelOfWorldThree() + ".json", kLevel));
        // The services take up their state here. A test that chooses another service, stores
        // earlier progress or damages the achievements file therefore does so before Start(), as a
        // later change would miss the load.
        game = &CreateGlobalServices();
        achievements = AchievementManager::Instance();
        ASSERT_NE(achievements, nullptr);
    }
    // Into the level, until taps reach the board.
    void Enter() {
        ASSERT_TRUE(engine.scenes().LoadNow(LastLevelOfWorldThree())) << engine.scenes().lastError();
        // Game time, stepped frame by frame. It does not promise that the camera is at rest: the
        // undo raiser waits for that separately.
        Run(6.0);
    }

    // Asks the manager, not the service, so it turns true at the unlock, while the report may
    // still be waiting for its delay.
    bool Unlocked(A type) const { return achievements->AchievementUnlocked(type); }
    std::vector<std::string> UnlockedNames() const {
        std::vector<std::string> names;
        // The names come in the order of the enum's entries, not in the order of unlocking. The
        // enum value is also the index into Achievements, so the array must keep one slot per
        // value in that order.
        for (const auto& [type, name] : EnumNames<A>::entries)
            if (achievements->Achievements[static_cast<size_t>(type)].Unlocked) names.emplace_back(name);
        return names;
    }
    // What the local service keeps in the data folder, read as the next run would.
    static std::vector<ServiceAchievement> Kept() {
        // A second service over the same folder sees what has been written there, and not what the
        // game's own service or manager holds in memory. That lets a test tell an unlock from a
        // stored report.
        LocalGameService service({DataFolder::Current(), {}});
        service.SignInSilently({});
        std::vector<ServiceAchievement> kept;
        // The lambda fills a local variable by reference and the result is returned on the next
        // line, so this relies on the callback running inside the call.
        service.LoadAchievements([&kept](const std::vector<ServiceAchievement>& a) { kept = a; });
        return kept;
    }
    static ScreenOverlay& Overlay() { return *InputHelper::Instance()->overlay; }
    // The "Reporting progress" lines in the on-screen log.
    static int Reports() {
        // Counts over the whole log text on each call and clears nothing, so the number is a
        // running total for the test. Sounds() below works the other way and starts again from
        // zero.
        const std::string& log = Overlay().logText->text;
        int count = 0;
        for (size_t at = log.find("Reporting progress"); at != std::string::npos;
             at = log.find("Reporting progress", at + 1))
            ++count;
        return count;
    }
    // How often the achievement sound started since the last call.
    int Sounds() {
        AudioSystem& audio = engine.System<AudioSystem>();
        const auto& log = audio.eventLog();
        const int count = static_cast<int>(std::count_if(log.begin(), log.end(), [](const AudioLogEntry& e) {
            return e.kind == AudioLogEntry::Kind::Start && e.path == kSound;
        }));
        // Empties the log of other sounds too. Tests call Sounds() and drop the result just before
        // the act they measure, so that earlier starts are not counted with it.
        audio.ClearEventLog();
        return count;
    }
    static bool BannerShown() {
        // Any alpha above 0 counts as shown, so a banner still fading in or out passes. The name
        // and number have to be checked separately to know which unlock it shows.
        return Overlay().achievementAnimator->GetComponent<CanvasGroup>()->alpha > 0;
    }
    static std::string BannerName() { return Overlay().selectedAchievementName->GetComponent<Text>()->text; }

    WaypointGlobals& TileAt(const std::string& id) {
        // The search includes inactive tiles. Ids are "column,row" names as in the level text,
        // such as "5,0" for the last tile of the first row.
        for (WaypointGlobals* tile : engine.FindObjectsOfType<WaypointGlobals>(true))
            if (tile->gameObject().name() == id) return *tile;
        // An ASSERT cannot be used in a function that returns a reference. The failure is recorded
        // instead, and some other tile is returned so that the caller has a valid object to go on
        // with.
        ADD_FAILURE() << "no tile " << id;
        return *engine.FindObjectOfType<WaypointGlobals>(true);
    }
    // Character n sets off for the tile, as a tap sends it.
    void Walk(int n, const char* tile) {
        PlayerManager& party = *PlayerManager::Instance();
        // The character is selected before the path is requested, with half a second between the
        // two, in the order a player would do it. The same n indexes the party's list directly;
        // the raisers pass 1 to 3.
        party.SwitchPlayer(n, true, true);
        Run(0.5);
        party.player[static_cast<size_t>(n)]->PathRequest(TileAt(tile).gameObject().GetComponent<Waypoint>(),
                                                          true);
    }
    Breakable& Pot() {
        // The guard is alive while both the object and its component are created, and ends with
        // the function. The returned reference stays usable afterwards because the guard does not
        // own the pot.
        Engine::Construction construction(engine);
        return GameObject::Create("Pot").AddComponent<Breakable>();
    }

    // Tests reach this folder both through data.path() and through DataFolder::Current(), and the
    // two must mean the same place: the damaged file is written by the first, and Kept() reads by
    // the second.
    TempDataFolder data;
    TempFolder folder;
    // Both pointers are null until Start() and own nothing. The test of platform rides replaces
    // the manager and has to assign achievements again, since the helpers above read it.
    GameManager* game = nullptr;
    AchievementManager* achievements = nullptr;
};

using AchievementTest = AchievementGame;

// Each way an achievement is earned, through what earns it, and the delay its
// report waits from the moment it unlocks.
struct Raiser {
    // Becomes the last part of the generated test's name, so it may hold letters, digits and
    // underscores, and no two rows may share one.
    const char* name;
    A achievement;
    // In seconds of game time. Where the delay is set in the level or on a pot, the row repeats
    // that number and the two must be changed together.
    float delay;
    // Does what earns the achievement and may return before it has unlocked, for example while a
    // character is still walking; the test waits for the unlock itself.
    std::function<void(AchievementGame&)> raise;
};

// Each row runs as a test of its own with a fresh engine and data folder, so no row can count on
// what another one earned. A row must also earn nothing besides its own achievement, or the
// comparison of unlocked names fails.
const Raiser kRaisers[] = {
    {"a_tile_marked_in_the_level", A::AllAboard, 0.75f,
     [](AchievementGame& g) {
         g.Enter();
         // The tile "5,0" carries the award in the level text, with a collectionDelay of 0.75,
         // which is this row's delay.
         g.Walk(3, "5,0");
     }},
    {"a_pot_marked_with_it", A::NearSighted, 0.25f,
     [](AchievementGame& g) {
         g.Enter();
         Breakable& pot = g.Pot();
         // The flag and the delay are set before the pot breaks, since breaking it is what raises
         // the achievement. Which achievement it gives is left to Breakable, and the row expects
         // NearSighted.
         pot.triggersAchievement = true;
         pot.collectionDelay = 0.25f;
         pot.SetBroken(true);
     }},
    {"seven_pots_within_the_window_of_the_first", A::RelicSmasher, 0,
     [](AchievementGame& g) {
         g.Enter();
         InputHelper& input = *InputHelper::Instance();
         for (int i = 0; i < 7; ++i) {
             // No frame passes before the first pot, so the seven breaks span six frames, which
             // keeps them well inside one window.
             if (i > 0) g.Step();
             // Stands in for the tap that would have found the pot: BreakPot() takes no argument
             // and works on breakableHit.
             input.breakableHit = &g.Pot();
             input.BreakPot();
         }
     }},
    {"twelve_undos_within_the_window_of_the_first", A::TryAgain, 0,
     [](AchievementGame& g) {
         g.Enter();
         // Undos wait while the camera moves on to the section.
         ASSERT_TRUE(g.RunUntil([] { return !LevelCamera::Current()->CamInTransition(); }));
         Checkpoint& current = *CheckpointManager::Instance()->CurrentCheckpoint();
         // Twelve restore points are saved first, so that each of the twelve undos below has one
         // to go back to.
         for (int i = 0; i < 12; ++i) current.SaveRestorePoint();
         for (int i = 0; i < 12; ++i) {
             // As with the pots, the first undo comes at once and the twelve span eleven frames.
             // They go through CameraUI, the way the player's undo does, rather than straight to
             // the checkpoint.
             if (i > 0) g.Step();
             CameraUI::Instance()->LoadRestorePoint();
         }
     }},
    {"a_stage_of_world_3_solved_without_an_undo", A::Foresight, 0,
     [](AchievementGame& g) {
         g.Enter();
         // The three walks put characters 1, 2 and 3 on the tiles of the second checkpoint, "0,1",
         // "1,1" and "2,1". Two seconds let each of the first two arrive before the next is
         // selected. The third walk is not waited for here, because the test waits for the unlock.
         g.Walk(1, "0,1");
         g.Run(2.0);
         g.Walk(2, "1,1");
         g.Run(2.0);
         g.Walk(3, "2,1");
     }},
    {"the_last_level_of_world_3_completed", A::Summer, 1.0f,
     [](AchievementGame& g) {
         g.Enter();
         // Completion is called directly instead of solving the door. What makes it Summer is the
         // scene's name, that of the last level of the third world.
         g.game->LevelComplete();
     }},
    {"the_last_collectable_of_the_game_found", A::Scavenger, 1.0f,
     [](AchievementGame& g) {
         g.Enter();
         LevelManager& progress = *LevelManager::Instance();
         progress.CurrentLevel()->collectablesFound = {false};
         // Two different fields share a name: the level's collectablesFound is a list, set to one
         // item not yet found, while the manager's is a count. With a count of 0 the game's total
         // becomes 1, so the pot's item is the last one missing.
         progress.collectablesInGame = progress.collectablesFound + 1;
         Breakable& pot = g.Pot();
         pot.hasCollectable = true;
         pot.SetBroken(true);
     }},
    {"twelve_levels_without_an_undo_at_a_scene_start", A::Pathfinder, 0.5f,
     [](AchievementGame& g) {
         std::vector<LevelManager::Level>& levels = LevelManager::Instance()->WorldList[0].LevelList;
         // Exactly twelve levels, whatever the content holds: resizing drops the surplus or adds
         // new ones. All are then marked complete with both undo counts at 0.
         levels.resize(12);
         for (LevelManager::Level& level : levels) {
             level.complete = true;
             level.undoCount = {0, 0};
         }
         // The scene is loaded directly and not through Enter(). The unlock comes at the scene's
         // start, and Enter() would run six seconds, far past the 0.5 second delay, so the report
         // would be out before the test could see it pending.
         ASSERT_TRUE(g.engine.scenes().LoadNow(LastLevelOfWorldThree()));
     }},
    {"the_thirtieth_weighted_platform_ride", A::ThrillSeeker, 1.5f,
     [](AchievementGame& g) {
         g.Enter();
         // The data folder is new, so the count starts at none and the thirtieth call reaches the
         // goal. No frame passes between the calls.
         for (int i = 0; i < 30; ++i) g.achievements->IncrementPlatformsUsed();
     }},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a
// struct that has no stream operator is printed as raw bytes.
void PrintTo(const Raiser& raiser, std::ostream* out) {
    *out << raiser.name;
}

// The fixture already derives from GoogleTest's Test class, so the parameter comes from
// WithParamInterface; TestWithParam would bring in that base a second time.
class RaiserTest : public AchievementGame, public ::testing::WithParamInterface<Raiser> {};

// Splits an achievement's course in two: the unlock in the manager, then the report with what
// hangs on it, namely the stored entry, the sound and the banner. The waiting time is measured
// between the two on the engine's clock.
TEST_P(RaiserTest, UnlocksItsAchievementAtOnceAndReportsItAfterItsDelay) {
    const Raiser& raiser = GetParam();
    Start();
    raiser.raise(*this);
    ASSERT_TRUE(RunUntil([&] { return Unlocked(raiser.achievement); }));
    EXPECT_EQ(UnlockedNames(), std::vector<std::string>{std::string(EnumName(raiser.achievement))})
        << "nothing else is earned on the way";
    const double unlocked = engine.clock().time();
    // Holds for the rows with a delay of 0 as well: even then the report follows in a later frame
    // than the one in which the unlock is first seen.
    EXPECT_EQ(Reports(), 0);
    // Drops whatever sounded while the achievement was being earned, so that the count below
    // covers the report alone.
    Sounds();

    ASSERT_TRUE(RunUntil([] { return Reports() > 0; }, raiser.delay + 1));
    const double waited = engine.clock().time() - unlocked;
    // The wait is checked from both sides. For a delay of 0.75 it must last at least 0.7499
    // seconds and at most one frame more than 0.7501, because the report can fall only on a frame.
    // The small margin absorbs rounding.
    EXPECT_GE(waited, raiser.delay - 1e-4);
    EXPECT_LE(waited, raiser.delay + kFrame + 1e-4);
    // Comparing the whole list also shows that nothing else was stored, and that the entry is
    // already in the folder when the report line appears.
    EXPECT_EQ(Kept(), (std::vector<ServiceAchievement>{{std::string(EnumName(raiser.achievement)), true}}));
    EXPECT_EQ(Sounds(), 1);
    // The banner is looked at two frames later, as its alpha need not have risen in the frame of
    // the report.
    Step(2);
    EXPECT_TRUE(BannerShown());
    // The number on the banner counts from 1 while the enum counts from 0.
    EXPECT_EQ(Overlay().selectedAchievementNumber->text,
              std::to_string(static_cast<int>(raiser.achievement) + 1));
}

INSTANTIATE_TEST_SUITE_P(Raisers, RaiserTest, ::testing::ValuesIn(kRaisers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AchievementTest, TheDelayIsGameTimeAndASecondRaiseStartsNoSecondReport) {
    Start();
    Enter();
    Sounds();
    achievements->UnlockAchievement(A::Woo);
    // Both raises fall in the same frame, while the first report is still waiting. A second wait
    // started here would show up as a further report in the five seconds at the end.
    achievements->UnlockAchievement(A::Woo);
    EXPECT_TRUE(Unlocked(A::Woo)) << "at once, so that later raisers see it";
    // Together with the 0.15 seconds after the pause this brackets the delay: nothing after 1.9
    // seconds of game time, one report by 2.05. The three paused seconds would carry a wait on
    // real time well past that point.
    Run(1.9);
    game->SetPause(true);
    Run(3.0);
    EXPECT_EQ(Reports(), 0) << "the wait stands still while paused";
    // While the report waits, the unlock exists in the manager alone and the data folder still has
    // nothing.
    EXPECT_TRUE(Kept().empty());
    game->SetPause(false);
    Run(0.15);
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(Kept(), (std::vector<ServiceAchievement>{{"Woo", true}}));
    EXPECT_EQ(Sounds(), 1);
    EXPECT_EQ(BannerName(), "Woo!");
    EXPECT_EQ(Overlay().selectedAchievementInfo->GetComponent<Text>()->text, "Share a moment of joy.");
    Run(5.0);
    EXPECT_EQ(Reports(), 1);
    EXPECT_EQ(Sounds(), 0);
}

TEST_F(AchievementTest, TheBannerShowsEachUnlockInTurn) {
    Start();
    Enter();
    achievements->UnlockAchievement(A::AroundIGo);
    // Raised in the same frame as the first, so the two compete for one banner and the second has
    // to queue.
    achievements->UnlockAchievement(A::Gold);
    Step(3);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(BannerName(), "Around I Go");
    // The reference is kept for the whole test: the same component is expected to draw the second
    // emblem later.
    AchievementEmblem& emblem = *Overlay().selectedAchievementImage->GetComponent<AchievementEmblem>();
    EXPECT_EQ(emblem.drawn(), "AchievementAroundIGo");
    Run(3.5);
    EXPECT_EQ(BannerName(), "Around I Go") << "the first keeps its time on screen";
    // The change must come between 3.5 and 5.5 seconds after the first banner was checked. Waiting
    // on the name avoids tying the test to the exact length of the animation.
    ASSERT_TRUE(RunUntil([] { return BannerName() == "Gold!"; }, 2));
    Step(2);
    EXPECT_TRUE(BannerShown());
    EXPECT_EQ(emblem.drawn(), "AchievementGold");
    EXPECT_EQ(Overlay().selectedAchievementNumber->text, "12");
}

TEST_F(AchievementTest, TheServiceDecidesWhatIsUnlockedAtTheStart) {
    // Plays the part of an earlier run by writing to the same folder. It has to happen before
    // Start(), when the game's own service loads its progress.
    LocalGameService earlier({DataFolder::Current(), {}});
    earlier.SignInSilently({});
    earlier.ReportProgress("Woo", GameService::kComplete, {});
    // Progress short of kComplete is stored but must not count as an unlock.
    earlier.ReportProgress("Scavenger", 40, {});
    // A name that is no achievement of this game must be passed over without disturbing the
    // others.
    earlier.ReportProgress("SomeOtherGame", GameService::kComplete, {});
    Start();
    EXPECT_TRUE(achievements->Authenticated());
    EXPECT_EQ(UnlockedNames(), std::vector<std::string>{"Woo"});
}

TEST_F(AchievementTest, ASignedOutRunStartsLockedAndKeepsItsUnlocksForItself) {
    LocalGameService earlier({DataFolder::Current(), {}});
    earlier.SignInSilently({});
    // Woo is stored as unlocked, so the empty list below shows that the manager goes by its
    // service and does not read the folder on its own.
    earlier.ReportProgress("Woo", GameService::kComplete, {});
    // Must come before Start(), where the services are made. The destructor sets the choice back.
    ChooseGameService(GameServiceBackend::None);
    Start();
    Enter();
    EXPECT_FALSE(achievements->Authenticated());
    EXPECT_TRUE(UnlockedNames().empty());

    LogCapture log;
    achievements->ShowAchievementsUI();
    Step();
    EXPECT_TRUE(log.Contains("User not authenticated to show achievements"));
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr);

    Sounds();
    achievements->UnlockAchievement(A::Gold);
    Run(0.5);
    EXPECT_EQ(UnlockedNames(), std::vector<std::string>{"Gold"});
    // The line is logged for the attempt to report, so it appears although no service confirms it.
    // The sound is what depends on the confirmation.
    EXPECT_EQ(Reports(), 1);
    EXPECT_TRUE(BannerShown()) << "the unlock is shown all the same";
    EXPECT_EQ(Sounds(), 0) << "no sound for a report the service did not confirm";
    // Kept() opens a local service of its own and so can read the folder even in this run. The
    // earlier Woo is untouched and Gold was not written.
    EXPECT_EQ(Kept(), (std::vector<ServiceAchievement>{{"Woo", true}}));
}

TEST_F(AchievementTest, ADamagedAchievementsFileIsKeptAsideAndTheGameGoesOn) {
    // The JSON breaks off in the middle of a value. The stream is a temporary, so the file is
    // flushed and closed at the end of this statement, before the game reads it.
    std::ofstream(data.path() / "Achievements.json") << "{\"progress\": {\"Woo\": ";
    // Opened before Start(), because the message appears while the services load.
    LogCapture log;
    Start();
    const std::string path = (data.path() / "Achievements.json").string();
    EXPECT_TRUE(log.Contains("Achievements file " + path + " is damaged (not valid JSON): kept aside as " +
                             path + ".damaged; achievements start locked"));
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged"));
    // A damaged file costs the stored progress but not the sign-in, so later unlocks can still be
    // reported and stored.
    EXPECT_TRUE(achievements->Authenticated());
    EXPECT_TRUE(UnlockedNames().empty());
    Enter();
    achievements->UnlockAchievement(A::Summer);
    // Just over Summer's delay of one second. The new entry then goes to a fresh file under the
    // usual name.
    Run(1.1);
    EXPECT_EQ(Kept(), (std::vector<ServiceAchievement>{{"Summer", true}}));
}

TEST_F(AchievementTest, WeightedPlatformRidesAreCountedOverRuns) {
    struct Case {
        const char* what;
        bool exhibitor;
        int stored;
        int rides;
        int storedAfter;
        bool unlocked;
    };
    // The 30th ride leaves the stored count alone. From 28, three rides store 29, then unlock
    // without storing, then store 31. In the booth's mode the stored 28 is not taken up, so two
    // rides end at 2.
    const Case cases[] = {
        {"a ride below 30 is stored", false, 5, 1, 6, false},
        {"the 30th ride unlocks ThrillSeeker and is not stored", false, 28, 2, 29, true},
        {"rides after it are stored again", false, 28, 3, 31, true},
        {"a booth starts from none", true, 28, 2, 2, false},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new run: the stored count, the mode, and the manager made again.
        engine.DestroyImmediate(achievements->gameObject());
        // Set after the old manager is gone and before the new one is made, so that the new one
        // starts from this count and from the mode on the next line.
        PlayerPrefs::SetInt("WeightedPlatformsUsed", c.stored);
        game->gameMode = c.exhibitor ? GameModes::Exhibitor : GameModes::Normal;
        {
            Engine::Construction construction(engine);
            achievements = &GameObject::Create("AchievementManager").AddComponent<AchievementManager>();
        }
        for (int i = 0; i < c.rides; ++i) achievements->IncrementPlatformsUsed();
        // Reopening the settings makes the check read what was saved, and not a value still held
        // in memory.
        TempDataFolder::ReopenSettings();
        EXPECT_EQ(PlayerPrefs::GetInt("WeightedPlatformsUsed"), c.storedAfter);
        EXPECT_EQ(Unlocked(A::ThrillSeeker), c.unlocked);
        // Longer than ThrillSeeker's delay of 1.5 seconds, so a report that is due has been stored
        // by the next line.
        Run(2.0);
        EXPECT_EQ(Kept().empty(), !c.unlocked);
        // Keeps this case's stored unlock out of the next one; the booth case expects none. Where
        // nothing was written, removing the missing file simply returns false.
        std::filesystem::remove(data.path() / "Achievements.json");
    }
}

TEST_F(AchievementTest, TheScreenListsEveryAchievementUnlockedOrLocked) {
    Start();
    Enter();
    achievements->UnlockAchievement(A::AroundIGo);
    achievements->UnlockAchievement(A::Summer);
    // Covers Summer's one second delay, so both unlocks have been reported before the screen
    // opens.
    Run(1.5);
    achievements->ShowAchievementsUI();
    Step();
    AchievementsScreen* screen = AchievementsScreen::Instance();
    ASSERT_NE(screen, nullptr);
    // Stops the test on a wrong number of icons, because the rows below index the list by enum
    // value.
    ASSERT_EQ(screen->icons.size(), 17u);
    EXPECT_EQ(screen->summary->text, "Unlocked: 2/17");
    EXPECT_EQ(EventSystem::Current().currentSelectedGameObject(), &screen->closeButton->gameObject());

    // What an icon should show for one achievement. The last two rows separate the two kinds of
    // locked entry: BoostUp still shows its own description, whereas NearSighted hides it behind
    // the shared LockedAchievement text.
    struct Row {
        A achievement;
        bool unlocked;
        const char* emblem;
        float alpha;
        const char* infoKey;
        const char* info;
    };
    const Row rows[] = {
        {A::AroundIGo, true, "AchievementAroundIGo", 1, "achievement_03_info", "Find the way around."},
        {A::Summer, true, "AchievementSummer", 1, "achievement_13_info",
         "Complete the last level of the third world."},
        {A::BoostUp, false, "AchievementLocked", 0.5f, "achievement_00_info",
         "Give a friend a boost up to higher ground."},
        {A::NearSighted, false, "AchievementLocked", 0.5f, "LockedAchievement",
         "Keep playing to discover this achievement."},
    };
    for (const Row& row : rows) {
        const AchievementIcon& icon = *screen->icons[static_cast<size_t>(row.achievement)];
        SCOPED_TRACE(EnumName(row.achievement));
        EXPECT_EQ(icon.checkmark->activeSelf(), row.unlocked);
        EXPECT_EQ(icon.sprite->sprite, row.emblem);
        EXPECT_FLOAT_EQ(icon.sprite->color.a, row.alpha);
        EXPECT_EQ(icon.numberText->text, std::to_string(static_cast<int>(row.achievement) + 1));
        // The key holds the ID with at least two digits: 3 gives "achievement_03_name" and 13
        // gives "achievement_13_name".
        EXPECT_EQ(icon.nameText->key,
                  "achievement_" + std::string(icon.ID < 10 ? "0" : "") + std::to_string(icon.ID) + "_name");
        EXPECT_EQ(icon.descriptionText->key, row.infoKey);
        EXPECT_EQ(icon.descriptionText->GetComponent<Text>()->text, row.info);
        // The emblem is drawn over the image, at the image's alpha.
        const AchievementEmblem& emblem = *icon.sprite->GetComponent<AchievementEmblem>();
        EXPECT_EQ(emblem.drawn(), row.emblem);
        // Checked before the first child is fetched. The emblem is made of child images, and those
        // must follow the alpha of the image they cover, or a locked icon would look half faded.
        ASSERT_GT(icon.sprite->gameObject().childCount(), 1u);
        EXPECT_FLOAT_EQ(icon.sprite->gameObject().GetChild(0)->GetComponent<Image>()->color.a, row.alpha);
    }

    ScriptedInput input(engine.System<InputSystem>());
    ASSERT_TRUE(input.TapAction("UICancel"));
    Step(2);
    // Once the screen is closed, the pointer taken earlier must not be used again, so the second
    // opening asks Instance() anew.
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr) << "the back input closes it";
    achievements->ShowAchievementsUI();
    Step();
    ASSERT_NE(AchievementsScreen::Instance(), nullptr);
    AchievementsScreen::Instance()->closeButton->Press();
    Step();
    EXPECT_EQ(AchievementsScreen::Instance(), nullptr) << "and so does its button";
}

}  // namespace
}  // namespace trio::test
