// The progress file: missing, saved and loaded, damaged and kept aside, and saves that fail midway.
#include <gtest/gtest.h>

#include "StoreTesting.h"
#include "engine/core/Log.h"
#include "engine/store/SaveFile.h"

namespace trio {
namespace {

// Runs SaveFile::Save and SaveFile::Load on a real folder and checks the result they return, what
// they leave on disk and what they log. Progress builds the records to save; the tests of damage
// put bytes or a directory under the save's name instead, after creating the folder themselves. A
// missing file and a damaged one give different states, and a damaged one is moved to a second
// name. Messages are read from the captured log, with echoing off while a test runs.
class SaveFileTest : public ::testing::Test {
  protected:
    SaveFileTest() { Log::SetEcho(false); }
    ~SaveFileTest() override { Log::SetEcho(true); }

    // The argument sets the file's size as well as its content: Progress(2) has two levels with
    // checkpoints 0 and 1, the first complete, while Progress(40) serializes to far more bytes,
    // which the failing save relies on.
    SavedData Progress(int levels) {
        SavedData data;
        data.LastLevelOpened = levels;
        data.LastWorldOpened = 1;
        data.TimePlayed = 12.5f;
        SavedWorldData& world = data.WorldList.emplace_back().emplace();
        for (int i = 0; i < levels; ++i)
            world.LevelList.push_back(SavedLevelData{i % 2 == 0, i, std::vector<bool>{true, false},
                                                     std::vector<float>{1.5f}, std::vector<std::int32_t>{3},
                                                     std::vector<std::int32_t>{0}});
        return data;
    }

    test::TempFolder temp;
    // Built from temp's path, so temp has to stay declared above it; members are initialised in
    // that order.
    DataFolder folder{temp.path() / "data"};
    LogCapture log;
};

TEST_F(SaveFileTest, NoFileIsNormal) {
    SaveFile::LoadResult loaded = SaveFile::Load(folder);
    EXPECT_EQ(loaded.state, SaveFile::State::Missing);
    EXPECT_EQ(loaded.data, SavedData{});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"No files to be found"});
}

TEST_F(SaveFileTest, SavesIntoANewFolderAndLoadsBack) {
    SavedData data = Progress(5);
    ASSERT_TRUE(SaveFile::Save(folder, data));
    SaveFile::LoadResult loaded = SaveFile::Load(folder);
    EXPECT_EQ(loaded.state, SaveFile::State::Loaded);
    EXPECT_EQ(loaded.data, data);
    EXPECT_EQ(temp.Files(), std::vector<std::string>{"data"});
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SaveFileTest, ADamagedFileIsKeptAsideAndTheNewestDamageWins) {
    std::vector<std::uint8_t> fixture = test::ReadBytes(test::SaveFixture("basic.dat"));
    std::filesystem::create_directories(folder.root());
    // Both rounds cut a good file short, at 100 and then at 200 bytes. The second meets the copy
    // kept by the first, so finding the 200 bytes there shows that the copy was replaced.
    for (std::size_t cut : {std::size_t{100}, std::size_t{200}}) {
        std::vector<std::uint8_t> damaged(fixture.begin(), fixture.begin() + cut);
        test::WriteBytes(folder.PathOf(SaveFile::kName), damaged);
        // Without this the second round would count the first round's line too, and the size check
        // below would see 2.
        log.Clear();
        SaveFile::LoadResult loaded = SaveFile::Load(folder);
        EXPECT_EQ(loaded.state, SaveFile::State::Damaged);
        EXPECT_EQ(loaded.data, SavedData{});
        EXPECT_FALSE(folder.Exists(SaveFile::kName));
        EXPECT_EQ(test::ReadBytes(folder.PathOf(SaveFile::kDamagedName)), damaged)
            << "the newest damaged file";
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        EXPECT_NE(line.find("SavedProgress.dat is damaged (byte "), std::string::npos) << line;
        EXPECT_NE(line.find("kept aside as " + folder.PathOf(SaveFile::kDamagedName).string()),
                  std::string::npos)
            << line;
    }
    // The next start finds no file, and a save makes a good one again.
    EXPECT_EQ(SaveFile::Load(folder).state, SaveFile::State::Missing);
    ASSERT_TRUE(SaveFile::Save(folder, Progress(2)));
    EXPECT_EQ(SaveFile::Load(folder).state, SaveFile::State::Loaded);
}

TEST_F(SaveFileTest, AStreamOfAnotherGraphIsDamaged) {
    std::filesystem::create_directories(folder.root());
    // This stream can be read as far as the class of its root, so the refusal comes from the class
    // check and not from broken bytes.
    test::WriteBytes(folder.PathOf(SaveFile::kName), test::SampleStream());
    EXPECT_EQ(SaveFile::Load(folder).state, SaveFile::State::Damaged);
    EXPECT_TRUE(log.Contains("the root: expected a SavedData, found a Sample")) << log.lines().at(0);
}

TEST_F(SaveFileTest, AnUnreadableFileIsDamaged) {
    // A directory under the file's name is there but can't be read as a file, so it counts as
    // damaged, not missing, and is moved aside as it is.
    std::filesystem::create_directories(folder.PathOf(SaveFile::kName));
    EXPECT_EQ(SaveFile::Load(folder).state, SaveFile::State::Damaged);
    EXPECT_TRUE(log.Contains("not a regular file")) << log.lines().at(0);
    EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf(SaveFile::kDamagedName)));
}

TEST_F(SaveFileTest, ASaveThatFailsMidwayLeavesThePreviousFile) {
    SavedData before = Progress(2);
    ASSERT_TRUE(SaveFile::Save(folder, before));
    std::vector<std::uint8_t> previous = test::ReadBytes(folder.PathOf(SaveFile::kName));
    SavedData after = Progress(40);
    // Guards the setup: unless the new save is more than 1024 bytes larger than the old, it would
    // fit under the limit below and nothing would fail.
    ASSERT_GT(SerializeSavedData(after).size(), previous.size() + 1024);
    {
        test::FileSizeLimit limit(previous.size() + 1024);
        EXPECT_FALSE(SaveFile::Save(folder, after));
    }
    EXPECT_TRUE(log.Contains("Could not save progress: ")) << (log.lines().empty() ? "" : log.lines()[0]);
    EXPECT_EQ(test::ReadBytes(folder.PathOf(SaveFile::kName)), previous);
    EXPECT_EQ(test::TempFolder::Files(folder.root()), std::vector<std::string>{"SavedProgress.dat"})
        << "no temporary file is left behind";
    EXPECT_EQ(SaveFile::Load(folder).data, before);
}

}  // namespace
}  // namespace trio
