// The settings store: defaults, typed values that persist at once, damaged files, and the static verbs.
#include <gtest/gtest.h>

#include <cmath>

#include "StoreTesting.h"
#include "engine/core/Log.h"
#include "engine/store/PlayerPrefs.h"

namespace trio {
namespace {

// Gives each test its own temporary folder and log capture. A test opens its stores itself, so it
// can prepare the file first or open a second store to see what is on disk.
class SettingsStoreTest : public ::testing::Test {
  protected:
    // The echo setting is shared by the whole process, so the destructor turns it back on for the
    // tests that follow.
    SettingsStoreTest() { Log::SetEcho(false); }
    ~SettingsStoreTest() override { Log::SetEcho(true); }

    std::filesystem::path File() const { return folder.PathOf(SettingsStore::kFileName); }
    void WriteFile(const std::string& text) {
        // The store's folder need not exist yet, and a file cannot be created in a missing one.
        std::filesystem::create_directories(folder.root());
        test::WriteBytes(File(), std::vector<std::uint8_t>(text.begin(), text.end()));
    }

    test::TempFolder temp;
    // Members are initialised in the order they are declared, so temp has to stand before folder,
    // which takes its path.
    DataFolder folder{temp.path()};
    LogCapture log;
};

TEST_F(SettingsStoreTest, EmptyStoreGivesDefaultsAndWritesNothing) {
    SettingsStore store(folder);
    EXPECT_FALSE(store.HasKey("Music"));
    EXPECT_EQ(store.GetInt("Dialogue", 1), 1);
    EXPECT_EQ(store.GetFloat("CursorSpeed", 1.5f), 1.5f);
    EXPECT_EQ(store.GetString("Name", "none"), "none");
    EXPECT_EQ(store.GetInt("Invert"), 0);
    // Opening a store and reading defaults must not create a file, and a missing file is a normal
    // first start that is not logged.
    EXPECT_TRUE(temp.Files().empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SettingsStoreTest, EverySetterWritesAtOnceAndValuesKeepTheirTypes) {
    SettingsStore store(folder);
    ASSERT_TRUE(store.SetInt("Dialogue", 0));
    ASSERT_TRUE(store.SetFloat("Music", 0.8f));
    ASSERT_TRUE(store.SetFloat("CameraShake", 1.0f));
    ASSERT_TRUE(store.SetString("Profile", "Zoë"));
    ASSERT_TRUE(store.SetInt("Player1_Colors", -3));

    // The first store is still open, so these values can only come from what each setter had
    // already written.
    SettingsStore reopened(folder);  // what the next start sees
    EXPECT_EQ(reopened.GetInt("Dialogue", 1), 0);
    // The file says 0.8, yet the read must give exactly the same float, so the shortened text
    // loses nothing.
    EXPECT_EQ(reopened.GetFloat("Music", 1.0f), 0.8f);
    EXPECT_EQ(reopened.GetFloat("CameraShake", 0.5f), 1.0f);
    // Types convert one way only: an int may be read as a float, but a float read as an int gives
    // the caller's default, even for a whole number such as 1.0.
    EXPECT_EQ(reopened.GetInt("CameraShake", 7), 7) << "a float is not an int";
    EXPECT_EQ(reopened.GetString("Profile"), "Zoë");
    EXPECT_EQ(reopened.GetInt("Profile", 4), 4) << "a string is not an int";
    EXPECT_EQ(reopened.GetFloat("Player1_Colors"), -3.0f) << "an int reads as a float";
    EXPECT_EQ(reopened.GetString("Dialogue", "d"), "d");

    std::string text = test::ReadText(File());
    EXPECT_NE(text.find("\"Music\": 0.8"), std::string::npos) << text;
    // The ".0" is what keeps the type: written as 1, the value would come back as an int and the
    // lookup with default 7 would give 1.
    EXPECT_NE(text.find("\"CameraShake\": 1.0"), std::string::npos) << text;
    EXPECT_NE(text.find("\"Dialogue\": 0"), std::string::npos) << text;
    EXPECT_EQ(temp.Files(), std::vector<std::string>{"settings.json"}) << "no temporary file is left behind";
}

TEST_F(SettingsStoreTest, ASetterReplacesAValueOfAnotherType) {
    SettingsStore store(folder);
    store.SetFloat("Quality", 0.5f);
    store.SetInt("Quality", 1);
    EXPECT_EQ(SettingsStore(folder).GetInt("Quality"), 1);
    // The key holds one value at a time. Had the old float stayed beside the int, this would give
    // 0.5 and not the int 1 read as a float.
    EXPECT_EQ(SettingsStore(folder).GetFloat("Quality"), 1.0f);
}

TEST_F(SettingsStoreTest, DeletesPersist) {
    SettingsStore store(folder);
    store.SetInt("Agree", 1);
    store.SetInt("ViewStats", 1);
    ASSERT_TRUE(store.DeleteKey("Agree"));
    // Each check opens a new store, so it looks at the file and not at the memory of the store
    // that made the change.
    EXPECT_FALSE(SettingsStore(folder).HasKey("Agree"));
    EXPECT_TRUE(SettingsStore(folder).HasKey("ViewStats"));
    ASSERT_TRUE(store.DeleteAll());
    EXPECT_FALSE(SettingsStore(folder).HasKey("ViewStats"));
    // Deleting a missing key counts as success, because the key is gone either way.
    EXPECT_TRUE(store.DeleteKey("NeverThere"));
}

TEST_F(SettingsStoreTest, NonFiniteFloatsAreRefused) {
    SettingsStore store(folder);
    store.SetFloat("Music", 0.5f);
    // JSON has no way to write NaN or infinity. The setter refuses them before changing anything,
    // so the earlier 0.5 stays and no SoundFX key appears.
    EXPECT_FALSE(store.SetFloat("Music", NAN));
    EXPECT_FALSE(store.SetFloat("SoundFX", INFINITY));
    EXPECT_EQ(store.GetFloat("Music"), 0.5f);
    EXPECT_FALSE(store.HasKey("SoundFX"));
    EXPECT_TRUE(log.Contains("\"Music\" not set")) << log.lines().at(0);
}

TEST_F(SettingsStoreTest, ADamagedFileIsKeptAsideAndDefaultsApply) {
    // One bad entry condemns the whole file: in the fourth case Music is a valid 0.5, yet it is
    // dropped because of Invert. The limits are those of the types: 3000000000 is above
    // 2147483647, and 1e300 is far above the largest float, about 3.4e38.
    const std::pair<const char*, const char*> cases[] = {
        {"{\"Music\": 0.5,", "not valid JSON"},
        {"", "not valid JSON"},
        {"[1, 2]", "not a JSON object"},
        {"{\"Music\": 0.5, \"Invert\": true}", "\"Invert\" is not a whole number, a number or a string"},
        {"{\"Dialogue\": 3000000000}", "\"Dialogue\" is a whole number beyond 32 bits"},
        {"{\"Music\": 1e300}", "\"Music\" is a number beyond the range of a float"},
        {"{\"Music\": null}", "\"Music\" is not a whole number"},
    };
    for (auto [text, why] : cases) {
        WriteFile(text);
        // Clearing the log lets each round expect exactly one line for its own damaged file.
        log.Clear();
        SettingsStore store(folder);
        EXPECT_FALSE(store.HasKey("Music")) << text;
        EXPECT_EQ(store.GetFloat("Music", 1.0f), 1.0f) << text;
        ASSERT_EQ(log.lines().size(), 1u) << text;
        EXPECT_NE(log.lines()[0].find("settings.json is damaged (" + std::string(why)), std::string::npos)
            << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("kept aside as " + folder.PathOf(SettingsStore::kDamagedName).string()),
                  std::string::npos)
            << log.lines()[0];
        // The text is kept unchanged. All rounds use the same name, so a newer damaged file must
        // replace the copy from the round before.
        EXPECT_EQ(test::ReadText(folder.PathOf(SettingsStore::kDamagedName)), text);
        // The file is moved and not copied, which leaves its name free for the next save.
        EXPECT_FALSE(std::filesystem::exists(File()));
        // The game goes on: the next change writes a good file.
        ASSERT_TRUE(store.SetInt("Dialogue", 1));
        EXPECT_EQ(SettingsStore(folder).GetInt("Dialogue"), 1);
        std::filesystem::remove(File());
    }
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsKeptAside) {
    // A folder under the settings file's name stands in for a file that exists but cannot be read.
    std::filesystem::create_directories(File());
    SettingsStore store(folder);
    EXPECT_TRUE(log.Contains("not a regular file")) << log.lines().at(0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf(SettingsStore::kDamagedName)));
    // Saving works only because the folder was moved out of the way; left in place, it would block
    // the file's name.
    EXPECT_TRUE(store.SetInt("Invert", 1));
}

TEST_F(SettingsStoreTest, AFailedWriteKeepsTheValueForThisRun) {
    // Below "file", which is made a regular file here, no folder can be created, so each attempt
    // to save must fail.
    DataFolder nowhere(temp.path() / "file" / "below");
    std::filesystem::create_directories(temp.path());
    test::WriteBytes(temp.path() / "file", {'x'});
    SettingsStore store(nowhere);
    EXPECT_FALSE(store.SetInt("Invert", 1));
    // The setter reports the failed save but keeps the new value in memory, so the choice holds
    // until the store is closed.
    EXPECT_EQ(store.GetInt("Invert"), 1);
    EXPECT_TRUE(log.Contains("Settings not saved: ")) << log.lines().at(0);
}

TEST_F(SettingsStoreTest, AHeldStoreWritesItsChangesOnceTheLastHoldEnds) {
    SettingsStore store(folder);
    store.Hold();
    store.Hold();
    ASSERT_TRUE(store.SetInt("Dialogue", 0));
    ASSERT_TRUE(store.SetFloat("Music", 0.5f));
    // Holds are counted: after two calls of Hold the first Release leaves one, and the changes
    // stay in memory.
    store.Release();
    EXPECT_TRUE(temp.Files().empty()) << "one hold is left";
    store.Release();
    EXPECT_EQ(SettingsStore(folder).GetInt("Dialogue", 1), 0);
    EXPECT_EQ(SettingsStore(folder).GetFloat("Music"), 0.5f);

    // With the file gone, a needless write would bring it back and be seen.
    std::filesystem::remove(File());
    store.Hold();
    store.Release();
    EXPECT_TRUE(temp.Files().empty()) << "no change, no write";

    {
        // The inner scope destroys the store with its hold still in place, so the write can only
        // come from its closing.
        SettingsStore closing(folder);
        closing.Hold();
        closing.SetInt("Invert", 1);
    }
    EXPECT_EQ(SettingsStore(folder).GetInt("Invert"), 1) << "closed while held, its changes are written";
}

TEST_F(SettingsStoreTest, APlayerPrefsBatchWritesOnceAtItsEnd) {
    PlayerPrefs::Open(folder);
    {
        // The batch holds the static store until its scope ends, so both changes go out in one
        // write.
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetFloat("SoundFX", 0.25f);
        PlayerPrefs::SetFloat("Voices", 0.25f);
        EXPECT_TRUE(temp.Files().empty());
        EXPECT_EQ(PlayerPrefs::GetFloat("SoundFX"), 0.25f) << "the values hold at once";
    }
    EXPECT_EQ(SettingsStore(folder).GetFloat("Voices"), 0.25f);

    test::TempFolder other;
    {
        PlayerPrefs::Batch batch;
        PlayerPrefs::SetInt("Language", 2);
        // Opening another folder replaces the store while the batch is alive. The old store must
        // write its pending 2 as it closes, and the batch's end must cope with the store it held
        // being gone.
        PlayerPrefs::Open(DataFolder(other.path()));
        EXPECT_EQ(SettingsStore(folder).GetInt("Language"), 2) << "the store closed has written its change";
        PlayerPrefs::SetInt("Language", 4);
    }
    EXPECT_EQ(SettingsStore(DataFolder(other.path())).GetInt("Language"), 4) << "the new store is not held";
    // Moves the static store off the second folder, whose object goes out of scope here.
    PlayerPrefs::Open(folder);
}

TEST_F(SettingsStoreTest, PlayerPrefsUsesTheStoreOfTheChosenFolder) {
    PlayerPrefs::Open(folder);
    PlayerPrefs::SetFloat("SoundFX", 0.25f);
    PlayerPrefs::SetInt("Language", 3);
    PlayerPrefs::SetString("Note", "hi");
    EXPECT_TRUE(PlayerPrefs::HasKey("SoundFX"));
    // The inner call supplies the default of the outer one: Voices was not set in this folder, so
    // the stored 0.25 of SoundFX comes back and not 1.0.
    EXPECT_EQ(PlayerPrefs::GetFloat("Voices", PlayerPrefs::GetFloat("SoundFX", 1.0f)), 0.25f);
    EXPECT_EQ(PlayerPrefs::GetInt("Language"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("Note"), "hi");
    PlayerPrefs::DeleteKey("Note");
    EXPECT_FALSE(PlayerPrefs::HasKey("Note"));
    // A separate store on the same folder shows that the static calls reach the file and not just
    // memory.
    EXPECT_EQ(SettingsStore(folder).GetInt("Language"), 3);
    PlayerPrefs::DeleteAll();
    EXPECT_FALSE(SettingsStore(folder).HasKey("Language"));
    EXPECT_EQ(PlayerPrefs::Store().folder().root(), folder.root());

    test::TempFolder other;
    DataFolder::Choose(DataFolder(other.path()));
    // Choosing a folder and opening the store are two steps: Current gives the folder just chosen,
    // and Open puts a new store there in place of the old one.
    PlayerPrefs::Open(DataFolder::Current());
    EXPECT_FALSE(PlayerPrefs::HasKey("SoundFX"));
}

}  // namespace
}  // namespace trio
