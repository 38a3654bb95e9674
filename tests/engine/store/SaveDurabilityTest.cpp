// The save file against a program killed while it saves: a child process saves
// in a loop and is killed at random moments; after each kill the file loads and
// is the last save that finished or the one under way, and opening the folder
// leaves nothing of the interrupted write behind.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

#include "StoreTesting.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveFile.h"

namespace trio {
namespace {

// Save number k: its number in every field, and a size of its own, so that a
// file made of two saves, or a part of one, cannot pass for either.
SavedData Version(int k) {
    SavedData data;
    data.LastLevelOpened = k;
    data.LastWorldOpened = k % 3 + 1;
    data.TimePlayed = static_cast<float>(k);
    for (int w = 0; w <= k % 3; ++w) {
        SavedWorldData& world = data.WorldList.emplace_back().emplace();
        for (int l = 0; l <= (k + w) % 12; ++l) {
            SavedLevelData level;
            level.checkpointReached = k;
            level.collectablesFound = std::vector<bool>(static_cast<size_t>(k % 5), true);
            level.bestMoveCount = std::vector<std::int32_t>(static_cast<size_t>((k + l) % 9), k);
            world.LevelList.emplace_back(level);
        }
    }
    return data;
}

// What the saving child has got to, shared with the parent across the fork.
struct Progress {
    std::atomic<int> started;   // the save it began last
    std::atomic<int> finished;  // the save it finished last
};

TEST(SaveDurability, ASaveKilledAtAnyMomentLeavesTheOldFileOrTheNew) {
    test::TempFolder temp;
    const DataFolder folder(temp.path());
    ASSERT_TRUE(SaveFile::Save(folder, Version(0)));
    void* shared = mmap(nullptr, sizeof(Progress), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(shared, MAP_FAILED);
    auto* progress = new (shared) Progress{};
    const DataFolder previous = DataFolder::Current();

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delay(0, 4000);  // microseconds
    int onDisk = 0;
    int interrupted = 0;
    for (int kill = 0; kill < 300; ++kill) {
        progress->started = onDisk;
        progress->finished = onDisk;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int k = onDisk + 1;; ++k) {
                progress->started = k;
                if (!SaveFile::Save(folder, Version(k))) _exit(1);
                progress->finished = k;
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped saving by itself";
        const int started = progress->started;
        const int finished = progress->finished;
        if (started != finished) ++interrupted;

        SaveFile::LoadResult loaded = SaveFile::Load(folder);
        ASSERT_EQ(loaded.state, SaveFile::State::Loaded) << "kill " << kill;
        const int version = loaded.data.LastLevelOpened;
        ASSERT_TRUE(version == finished || version == started)
            << "kill " << kill << ": save " << version << " on disk, " << finished << " finished, " << started
            << " under way";
        ASSERT_EQ(loaded.data, Version(version)) << "kill " << kill;
        onDisk = version;

        // The game opens its data folder: what the interrupted write left goes.
        DataFolder::Choose(folder);
        DataFolder::Choose(previous);
        ASSERT_EQ(temp.Files(), std::vector<std::string>{"SavedProgress.dat"}) << "kill " << kill;
    }
    EXPECT_GT(interrupted, 0) << "no kill came during a save";
    munmap(shared, sizeof(Progress));
}

}  // namespace
}  // namespace trio
