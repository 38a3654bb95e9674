// The local game service: sign-in over the data folder, progress kept from run to run in its own file,
// a damaged file kept aside, writes that fail, its screen, and the run without a service.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/service/LocalGameService.h"
#include "support/TempFolder.h"

namespace trio {
namespace {

// Runs the local game service over a temporary data folder and checks what it confirms, stores and
// logs. Open plays the part of a new run of the game: it opens a service on the folder and signs
// in, so what a later service knows must come from the file. Loaded and Report turn the callback
// calls into plain return values, which works because the callbacks run before the calls return.
// The fixture captures the log and counts how often the service asks for its screen.
class LocalGameServiceTest : public ::testing::Test {
  protected:
    LocalGameServiceTest() { Log::SetEcho(false); }
    // The chosen backend is shared by the whole process, and one test selects None; Local is put
    // back for the tests after it.
    ~LocalGameServiceTest() override {
        Log::SetEcho(true);
        ChooseGameService(GameServiceBackend::Local);
    }

    // A service over the folder, as a new run of the game opens it, signed in silently.
    std::unique_ptr<GameService> Open(const DataFolder& where,
                                      SignInStatus expected = SignInStatus::Success) {
        std::unique_ptr<GameService> service =
            OpenGameService({where, [this] { ++screens; }});
        // Starts as Canceled, which no caller expects, so a callback that never comes fails the
        // check below.
        SignInStatus status = SignInStatus::Canceled;
        service->SignInSilently([&status](SignInStatus s) { status = s; });
        EXPECT_EQ(status, expected);
        return service;
    }
    // The callback copies the list into a local held by reference, so it has to run before
    // LoadAchievements returns.
    static std::vector<ServiceAchievement> Loaded(GameService& service) {
        std::vector<ServiceAchievement> loaded;
        service.LoadAchievements([&loaded](const std::vector<ServiceAchievement>& a) { loaded = a; });
        return loaded;
    }
    // Stays false unless the callback confirms, so a missing answer counts as a refusal.
    static bool Report(GameService& service, std::string_view id, double progress) {
        bool confirmed = false;
        service.ReportProgress(id, progress, [&confirmed](bool ok) { confirmed = ok; });
        return confirmed;
    }
    // Reads the file directly, past any service. A missing file gives empty text.
    std::string FileText() const {
        std::ifstream in(temp.path() / "data" / "Achievements.json");
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Must stand before folder, whose initializer uses its path; members are built in the order
    // they are declared.
    test::TempFolder temp;
    // One level below temp, so a listing of temp would show anything written beside the data
    // folder.
    DataFolder folder{temp.path() / "data"};
    LogCapture log;
    int screens = 0;
};

TEST_F(LocalGameServiceTest, ReportedAchievementsAreThereInTheNextRun) {
    {
        std::unique_ptr<GameService> service = Open(folder);
        EXPECT_TRUE(service->IsSignedIn());
        EXPECT_TRUE(Loaded(*service).empty()) << "a new player has none";
        EXPECT_TRUE(Report(*service, "Woo", GameService::kComplete));
        EXPECT_TRUE(Report(*service, "Scavenger", 40));
        // The report of 10 is confirmed but does not lower the stored 100, so Woo is still
        // unlocked in the next run.
        EXPECT_TRUE(Report(*service, "Woo", 10)) << "taken, though progress never goes back";
    }
    EXPECT_EQ(temp.Files(), std::vector<std::string>{"data"});
    EXPECT_EQ(test::TempFolder::Files(temp.path() / "data"), std::vector<std::string>{"Achievements.json"})
        << "written whole, no temporary left behind";

    // The first service is gone with its scope, so this one knows just what the file holds.
    // Scavenger at 40 is listed but locked; Woo at 100 is unlocked.
    std::unique_ptr<GameService> next = Open(folder);
    EXPECT_EQ(Loaded(*next), (std::vector<ServiceAchievement>{{"Scavenger", false}, {"Woo", true}}));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(LocalGameServiceTest, WithoutADataFolderThePlayerStaysSignedOut) {
    std::unique_ptr<GameService> service = Open(DataFolder(), SignInStatus::Failed);
    // Starts as Success, so the Failed checked below must come from the callback.
    SignInStatus interactive = SignInStatus::Success;
    service->SignInInteractively([&interactive](SignInStatus s) { interactive = s; });
    EXPECT_EQ(interactive, SignInStatus::Failed);
    EXPECT_FALSE(service->IsSignedIn());
    EXPECT_FALSE(Report(*service, "Woo", GameService::kComplete));
    EXPECT_TRUE(log.Contains("Achievement \"Woo\" not reported: not signed in to the game service"));
    service->ShowAchievementsUI();
    EXPECT_EQ(screens, 0) << "no screen while signed out";
}

TEST_F(LocalGameServiceTest, ADamagedFileIsKeptAsideAndThePlayerStartsWithNone) {
    // Each text breaks a different rule, and why is the reason expected in the log. One unknown
    // key is enough to reject the file, even beside a valid progress object.
    const struct {
        const char* what;
        std::string text;
        const char* why;
    } cases[] = {
        {"not JSON", "{\"progress\": {\"Woo\": 10", "not valid JSON"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"no progress", "{}", "no \"progress\""},
        {"an unknown key", R"({"progress": {}, "extra": 1})", "unknown key \"extra\""},
        {"progress not an object", R"({"progress": [100]})", "\"progress\" is not an object"},
        {"a progress that is text", R"({"progress": {"Woo": "100"}})",
         "the progress of \"Woo\" is not a number"},
        {"a progress over 100", R"({"progress": {"Woo": 101}})",
         "the progress of \"Woo\" is not between 0 and 100"},
    };
    for (const auto& c : cases) {
        // A folder for each case keeps the .damaged file of one case out of the listing of the
        // next.
        test::TempFolder place;
        const DataFolder where(place.path());
        place.Write("Achievements.json", c.text);
        log.Clear();
        // The file is written before this, as it is read on opening or signing in. Sign-in still
        // succeeds: damage costs the progress, not the session.
        std::unique_ptr<GameService> service = Open(where);
        EXPECT_TRUE(Loaded(*service).empty()) << c.what;
        const std::string path = (place.path() / "Achievements.json").string();
        // Comparing all lines, after the Clear above, shows that the damage is reported exactly
        // once.
        EXPECT_EQ(log.lines(), std::vector<std::string>{"Achievements file " + path + " is damaged (" +
                                                        c.why + "): kept aside as " + path +
                                                        ".damaged; achievements start locked"})
            << c.what;
        EXPECT_EQ(place.Files(), std::vector<std::string>{"Achievements.json.damaged"}) << c.what;
        EXPECT_TRUE(Report(*service, "Gold", GameService::kComplete)) << c.what << ": a new file is begun";
        // The new file takes the usual name and leaves the damaged copy beside it untouched.
        EXPECT_EQ(place.Files(), (std::vector<std::string>{"Achievements.json", "Achievements.json.damaged"}))
            << c.what;
    }
}

TEST_F(LocalGameServiceTest, AReportThatCannotBeKeptIsNotConfirmed) {
    // A data folder below a plain file can be neither read nor written.
    const DataFolder blocked(temp.Write("plain", "x") / "data");
    std::unique_ptr<GameService> service = Open(blocked);
    // What cannot be read is treated like a damaged file, but here moving it aside fails too, and
    // the log says so.
    EXPECT_TRUE(log.Contains("could not keep it aside"));
    EXPECT_FALSE(Report(*service, "Woo", GameService::kComplete));
    EXPECT_TRUE(log.Contains("Achievements not saved: "));
    // A report that could not be saved is dropped from memory as well, so this run does not show
    // an unlock the next would lack.
    EXPECT_TRUE(Loaded(*service).empty()) << "what was not kept is not reported back";

    std::unique_ptr<GameService> fine = Open(folder);
    // Clears the messages of the blocked folder, so the count below covers the two refused reports
    // alone.
    log.Clear();
    // Both values lie just outside 0 to 100; each is refused with one message and leaves no entry.
    EXPECT_FALSE(Report(*fine, "Woo", 100.5));
    EXPECT_FALSE(Report(*fine, "Woo", -1));
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_TRUE(Loaded(*fine).empty());
}

TEST_F(LocalGameServiceTest, TheScreenIsTheGamesToDrawOnceSignedIn) {
    std::unique_ptr<GameService> service = Open(folder);
    // The service draws nothing itself: it calls the function given to OpenGameService, which
    // counts here.
    service->ShowAchievementsUI();
    EXPECT_EQ(screens, 1);
}

TEST_F(LocalGameServiceTest, ARunWithoutAServiceIsNeverSignedIn) {
    EXPECT_EQ(GameServiceFromName("None"), GameServiceBackend::None);
    EXPECT_EQ(GameServiceFromName("local"), GameServiceBackend::Local);
    // An unknown name gives nullopt instead of falling back to some backend, so the caller has to
    // decide.
    EXPECT_EQ(GameServiceFromName("cloud"), std::nullopt);

    {
        std::unique_ptr<GameService> service = Open(folder);
        // Leaves a real entry in the file, so that the empty list from the other backend below
        // means something.
        Report(*service, "Woo", GameService::kComplete);
    }
    // Must come before Open, since the choice applies to services opened after it.
    ChooseGameService(GameServiceBackend::None);
    std::unique_ptr<GameService> none = Open(folder, SignInStatus::Failed);
    EXPECT_FALSE(none->IsSignedIn());
    EXPECT_TRUE(Loaded(*none).empty()) << "the local file is not this service's";
    EXPECT_FALSE(Report(*none, "Gold", GameService::kComplete));
    none->ShowAchievementsUI();
    EXPECT_EQ(screens, 0);
    // This service cannot show the file, so its text is searched: Woo is still there and Gold was
    // never written.
    EXPECT_NE(FileText().find("\"Woo\""), std::string::npos);
    EXPECT_EQ(FileText().find("\"Gold\""), std::string::npos);
}

}  // namespace
}  // namespace trio
