// The data folder: where it is, the names it takes, file operations and atomic writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "StoreTesting.h"
#include "engine/store/DataFolder.h"

namespace trio {
namespace {

// Sets or clears an environment variable while it lives.
class EnvVar {
  public:
    // The old value is copied into a string, because setenv may invalidate the pointer from
    // getenv. A null value removes the variable for the guard's lifetime.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // A variable that did not exist before is removed again rather than left set to nothing.
    ~EnvVar() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Kept as a bare pointer, so the name must outlive the guard; the callers pass literals.
    const char* name_;
    // Holds no value when the variable was not set, which is different from being set to an empty
    // text.
    std::optional<std::string> old_;
};

TEST(DataFolder, LocatesTheFolderByTheUsualPrecedence) {
    struct Case {
        const char* flag;
        const char* trioDataDir;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // The flag comes first, then TRIO_DATA_DIR, then trio below XDG_DATA_HOME, then
    // .local/share/trio below HOME. A relative XDG_DATA_HOME is passed over for HOME, while a
    // relative flag is taken as it stands.
    const Case cases[] = {
        {"/flag", "/env", "/xdg", "/home/u", "/flag"},
        {"", "/env", "/xdg", "/home/u", "/env"},
        {"", nullptr, "/xdg", "/home/u", "/xdg/trio"},
        {"", "", "/xdg", "/home/u", "/xdg/trio"},
        {"", nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/trio"},
        {"", nullptr, nullptr, "/home/u", "/home/u/.local/share/trio"},
        {"relative/dir", nullptr, nullptr, "/home/u", "relative/dir"},
    };
    for (const Case& c : cases) {
        // The guards live for one turn of the loop, so each case starts again from the real
        // environment.
        EnvVar a("TRIO_DATA_DIR", c.trioDataDir), b("XDG_DATA_HOME", c.xdgDataHome), h("HOME", c.home);
        std::string error;
        EXPECT_EQ(DataFolder::Locate(c.flag, error), std::filesystem::path(c.expected)) << c.expected;
        EXPECT_TRUE(error.empty());
    }
}

TEST(DataFolder, RefusesNamesThatAreNotPlainFileNames) {
    test::TempFolder temp;
    DataFolder folder(temp.path() / "data");
    const std::vector<std::uint8_t> bytes{'x'};
    // The length of 3 keeps the zero byte inside the last name; without it the string would end
    // after a, which is a plain name.
    for (std::string name : {std::string(""), std::string("."), std::string(".."), std::string("a/b"),
                             std::string("../escape"), std::string("/etc/passwd"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(DataFolder::IsPlainName(name)) << name;
        FileStatus written = folder.Write(name, bytes);
        EXPECT_FALSE(written) << name;
        EXPECT_NE(written.error.find("not a plain file name"), std::string::npos) << written.error;
        EXPECT_FALSE(folder.Exists(name)) << name;
        // A bad name reads as Failed and not as Missing, so it cannot be mistaken for a file that
        // is not there yet.
        EXPECT_EQ(folder.Read(name).state, FileRead::State::Failed) << name;
        EXPECT_FALSE(folder.Delete(name)) << name;
    }
    // Not even the data folder was made, and ../escape would have shown up right here in temp.
    EXPECT_TRUE(temp.Files().empty()) << "nothing was written anywhere";
    EXPECT_TRUE(DataFolder::IsPlainName("SavedProgress.dat"));
    EXPECT_TRUE(DataFolder::IsPlainName(".hidden"));
}

TEST(DataFolder, ExistsCreateOpenDeleteInside) {
    test::TempFolder temp;
    // Neither level exists yet. Looking, reading and deleting cope with that, and the first Write
    // creates both.
    DataFolder folder(temp.path() / "nested" / "data");
    EXPECT_FALSE(folder.Exists("a.dat"));
    EXPECT_EQ(folder.Read("a.dat").state, FileRead::State::Missing);
    EXPECT_TRUE(folder.Delete("a.dat")) << "deleting nothing is no failure";

    ASSERT_TRUE(folder.Write("a.dat", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(folder.Exists("a.dat"));
    FileRead read = folder.Read("a.dat");
    EXPECT_EQ(read.state, FileRead::State::Read);
    EXPECT_EQ(read.bytes, (std::vector<std::uint8_t>{1, 2, 3}));
    // Writing no bytes is a valid write: it replaces the three old ones and leaves an empty file.
    ASSERT_TRUE(folder.Write("a.dat", std::vector<std::uint8_t>{}));
    EXPECT_TRUE(folder.Read("a.dat").bytes.empty());

    ASSERT_TRUE(folder.Rename("a.dat", "b.dat"));
    EXPECT_FALSE(folder.Exists("a.dat"));
    EXPECT_TRUE(folder.Exists("b.dat"));
    ASSERT_TRUE(folder.Delete("b.dat"));
    EXPECT_FALSE(folder.Exists("b.dat"));
    // PathOf just joins the names; the file was deleted above and still has a path.
    EXPECT_EQ(folder.PathOf("b.dat"), temp.path() / "nested" / "data" / "b.dat");
}

TEST(DataFolder, OpeningItClearsWhatInterruptedWritesOfTheGamesFilesLeftBehind) {
    test::TempFolder temp;
    // A second folder, so that the target of the link below lies outside the one being cleared.
    test::TempFolder elsewhere;
    const std::filesystem::path outside = elsewhere.Write("precious.txt", "keep");
    for (const char* name :
         {"SavedProgress.dat", "SavedProgress.dat.tmp-Ab12Cd", "SavedProgress.dat.tmp-000000",
          "settings.json.tmp-zz99ZZ", "Achievements.json.tmp-Qq7Rr8", "SavedProgress.dat.tmp-held00", "SavedProgress.dat.tmp-ab",
          "SavedProgress.dat.tmp-a.b-cd", "notes.txt.tmp-abcdef", "SavedProgress.dat.damaged"})
        temp.Write(name, "x");
    // The link and the directory below carry names that match a leftover, but they are not regular
    // files, so both stay.
    std::filesystem::create_symlink(outside, temp / "SavedProgress.dat.tmp-link00");
    std::filesystem::create_directory(temp / "settings.json.tmp-dir000");
    // A write under way holds its temporary locked.
    const int held = ::open((temp / "SavedProgress.dat.tmp-held00").c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // flock belongs to the opened file, so a second open within this same process meets the lock
    // too.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    const DataFolder previous = DataFolder::Current();
    // Choosing a folder is what starts the clearing, so it must happen while held is still open.
    // The earlier choice is put back at once, as it is shared by the whole process.
    DataFolder::Choose(DataFolder(temp.path()));
    DataFolder::Choose(previous);
    ::close(held);
    // Four leftovers are gone: a game file's name, .tmp- and six letters or digits. The others
    // stay: ab is too short, a.b-cd has other characters, notes.txt is not one of the game's
    // files, and held00 was locked.
    EXPECT_EQ(temp.Files(),
              (std::vector<std::string>{"SavedProgress.dat", "SavedProgress.dat.damaged",
                                        "SavedProgress.dat.tmp-a.b-cd", "SavedProgress.dat.tmp-ab",
                                        "SavedProgress.dat.tmp-held00", "SavedProgress.dat.tmp-link00",
                                        "notes.txt.tmp-abcdef", "settings.json.tmp-dir000"}));
    // Neither the link nor the file it points to was touched.
    EXPECT_EQ(test::ReadText(outside), "keep");
    // Closing held released its lock, so held00 now counts as left behind; the link is passed over
    // again.
    EXPECT_EQ(DataFolder(temp.path()).RemoveInterruptedWrites("SavedProgress.dat"), 1) << "the one let go";
}

TEST(DataFolder, WithoutARootNothingExistsAndWritesFail) {
    DataFolder none;
    EXPECT_FALSE(none.Exists("a"));
    // Without a root a read gives Missing, as for a file never written, while a write fails with a
    // reason.
    EXPECT_EQ(none.Read("a").state, FileRead::State::Missing);
    FileStatus written = none.Write("a", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(written);
    EXPECT_EQ(written.error, "no data folder");
}

TEST(ReadWholeFile, RefusesFilesLargerThanAsked) {
    test::TempFolder temp;
    test::WriteBytes(temp.path() / "big", std::vector<std::uint8_t>(100, 7));
    // The limit is inclusive: 100 bytes pass at 100 and are refused at 99.
    EXPECT_EQ(ReadWholeFile(temp.path() / "big", 100).state, FileRead::State::Read);
    FileRead read = ReadWholeFile(temp.path() / "big", 99);
    EXPECT_EQ(read.state, FileRead::State::Failed);
    EXPECT_NE(read.error.find("larger than 99 bytes"), std::string::npos) << read.error;
    // A refused file hands back no bytes, not even the part that would fit.
    EXPECT_TRUE(read.bytes.empty());
}

TEST(WriteFileAtomically, AWriteThatFailsMidwayLeavesTheOldFile) {
    test::TempFolder temp;
    std::filesystem::path path = temp.path() / "file.dat";
    ASSERT_TRUE(WriteFileAtomically(path, std::vector<std::uint8_t>(1000, 1)));
    FileStatus status;
    {
        // 5000 lies between the old 1000 bytes and the new 10000, so the write starts and breaks
        // off partway. The scope lifts the limit again before the checks.
        test::FileSizeLimit limit(5000);
        status = WriteFileAtomically(path, std::vector<std::uint8_t>(10000, 2));
    }
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("file.dat: File too large"), std::string::npos) << status.error;
    EXPECT_EQ(test::ReadBytes(path), std::vector<std::uint8_t>(1000, 1));
    // The unfinished temporary file is removed as well, so the old file stands alone.
    EXPECT_EQ(temp.Files(), std::vector<std::string>{"file.dat"});
}

TEST(WriteFileAtomically, FailsCleanlyWhenTheFolderIsMissing) {
    test::TempFolder temp;
    // The function does not create the folder, unlike DataFolder::Write, which makes its missing
    // levels.
    FileStatus status =
        WriteFileAtomically(temp.path() / "missing" / "file.dat", std::vector<std::uint8_t>{1});
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("No such file or directory"), std::string::npos) << status.error;
}

}  // namespace
}  // namespace trio
